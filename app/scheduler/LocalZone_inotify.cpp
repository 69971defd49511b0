#include "app/scheduler/LocalZone.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/inotify.h>
#include <unistd.h>

// The C library reads the zone again on each tzset() (a stat of the zone's file, at least), and
// converts without reading it in localtime_r(). The zone's file and the folder it is named in are
// watched through inotify: a change of the file, or of the name in the folder (the way the system
// settings replace it), makes the next conversion read the zone again.
namespace scheduler {
namespace {

// Of the folder: names made, removed or moved (a change of the content of any file in it, which
// would wake the program for every file written there, is left to the watch of the zone's file).
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Of the file the name leads to (through a link): a change of its content, or its removal, which
// shows as a change of its link count.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

} // namespace

struct LocalZone::Private
{
    QByteArray zoneFile = QByteArrayLiteral("/etc/localtime");
    QByteArray name; // of the zone's file in its folder
    int fd = -1;
    int folderWatch = -1;
    int fileWatch = -1;
    QSocketNotifier* notifier = nullptr;
    // The zone may have changed since the C library last read it.
    bool readAgain = true;

    ~Private() { stop(); }

    bool watching() const { return fd >= 0; }

    // From the notifier's own signal the notifier is deleted later.
    void stop(bool fromNotifier = false)
    {
        if (notifier) {
            notifier->setEnabled(false);
            if (fromNotifier)
                notifier->deleteLater();
            else
                delete notifier;
            notifier = nullptr;
        }
        if (fd >= 0)
            ::close(fd);
        fd = folderWatch = fileWatch = -1;
        readAgain = true;
    }

    void watchFile() { fileWatch = inotify_add_watch(fd, zoneFile.constData(), kFileEvents); }

    // True when the zone's file changed.
    bool onEvents()
    {
        alignas(inotify_event) char buffer[4096];
        bool changed = false;
        bool folderGone = false;
        for (;;) {
            const ssize_t size = ::read(fd, buffer, sizeof buffer);
            if (size < 0 && errno == EINTR)
                continue;
            if (size <= 0)
                break;
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= size;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* eventName = buffer + at + sizeof(inotify_event);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
                if (event.mask & IN_Q_OVERFLOW) {
                    changed = true;
                } else if (event.wd == folderWatch) {
                    if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
                        folderGone = true;
                    else if (event.len > 0 && name == eventName)
                        changed = true;
                } else if (event.wd == fileWatch) {
                    changed = true;
                    if (event.mask & IN_IGNORED)
                        fileWatch = -1;
                }
            }
        }
        if (folderGone) {
            // Nothing tells of changes any more: every conversion checks the zone again.
            stop(true);
            return true;
        }
        if (changed) {
            readAgain = true;
            // The name may lead to another file now, or to none until it is made again.
            if (fileWatch >= 0)
                inotify_rm_watch(fd, fileWatch);
            watchFile();
        }
        return changed;
    }
};

LocalZone::LocalZone(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

LocalZone::~LocalZone() = default;

void LocalZone::setZoneFile(const QString& path)
{
    d->zoneFile = QFile::encodeName(path);
}

bool LocalZone::isWatching() const
{
    return d->watching();
}

void LocalZone::watch()
{
    if (d->watching())
        return;
    const QFileInfo file(QFile::decodeName(d->zoneFile));
    const QByteArray folder = QFile::encodeName(file.absolutePath());
    d->name = QFile::encodeName(file.fileName());
    d->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (d->fd < 0)
        return;
    d->folderWatch = inotify_add_watch(d->fd, folder.constData(), kFolderEvents);
    if (d->folderWatch < 0) {
        d->stop();
        return;
    }
    d->watchFile(); // there may be no such file: the zone is then UTC until one is made
    d->notifier = new QSocketNotifier(d->fd, QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, [this] {
        if (d->onEvents())
            emit changed();
    });
    // A change may have come between the last reading and the start of the watch.
    d->readAgain = true;
}

LocalZone::Minute LocalZone::minuteOf(qint64 msecsSinceEpoch)
{
    if (d->readAgain) {
        ::tzset();
        d->readAgain = !d->watching();
    }
    const qint64 secs = floorDiv(msecsSinceEpoch, 1000);
    const time_t asTimeT = static_cast<time_t>(secs);
    std::tm local{};
    if (static_cast<qint64>(asTimeT) != secs || !localtime_r(&asTimeT, &local) || local.tm_sec > 59)
        return checkedMinuteOf(msecsSinceEpoch); // out of the C library's range, or a leap second
    Minute minute;
    minute.startMSecs = msecsSinceEpoch - (local.tm_sec * 1000 + (msecsSinceEpoch - secs * 1000));
    minute.julianDay = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).toJulianDay();
    minute.clockMinute = local.tm_hour * 60 + local.tm_min;
    return minute;
}

} // namespace scheduler
