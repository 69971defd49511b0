/*
 * Checks LocalZone, which turns UTC milliseconds into local minutes, against Qt's conversion;
 * checks how it watches a zone file; and checks how a ReminderClock using it reacts when the zone
 * changes between ticks. The process zone is switched through TZ. useZone also calls tzset, while
 * setZoneVariable does not, so a test can tell whether LocalZone read the zone again by itself.
 * init saves TZ and cleanup restores it, so every row starts from the environment's zone. Zone
 * files in temporary folders are replaced, appended to, removed or relinked to make LocalZone emit
 * changed.
 */
#include "app/scheduler/LocalZone.h"
#include "app/scheduler/ReminderClock.h"
#include "app/scheduler/WallClock.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <ctime>

using namespace scheduler;

namespace {

// The zone the process converts in, as TZ names it; tzset() is left to the zone under test.
void setZoneVariable(const char* zone)
{
    qputenv("TZ", zone);
}

void useZone(const char* zone)
{
    setZoneVariable(zone);
    // tzset makes the C library read TZ now, so Qt's conversions and any LocalZone built
    // afterwards start from the new zone.
    tzset();
}

qint64 utc(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0)
{
    // Qt::UTC makes the result independent of TZ; for example, utc(2025, 1, 1, 0, 0) is the
    // instant of midnight UTC on that day.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC).toMSecsSinceEpoch();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    // QSaveFile writes a temporary file and renames it over path on commit, so the file is
    // replaced under its name, not written in place. A short write or any failing step returns
    // false.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush() &&
           file.commit();
}

// A clock that stands where the test puts it.
class StandingClock : public WallClock
{
public:
    QDateTime now() const override { return m_now; }
    // Public so a test can move the clock directly; it is an invalid QDateTime until set.
    QDateTime m_now;
};

} // namespace

class TestLocalZone : public QObject
{
    Q_OBJECT

    testsupport::TestEnvironment m_environment;
    // The TZ value read in init, so cleanup can put it back after each row.
    QByteArray m_zone;

private slots:
    void init() { m_zone = qgetenv("TZ"); }
    // Restores TZ with tzset, so no later test inherits the zone a row switched to.
    void cleanup() { useZone(m_zone.constData()); }

    void minutesAreThoseOfQt_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("London") << QByteArray("Europe/London");
        QTest::newRow("half-hour offset") << QByteArray("Asia/Kolkata");
        QTest::newRow("three-quarter offset") << QByteArray("Asia/Kathmandu");
        QTest::newRow("half-hour daylight saving") << QByteArray("Australia/Lord_Howe");
        QTest::newRow("south, daylight saving over the new year") << QByteArray("Pacific/Auckland");
        // A POSIX TZ string whose offset includes seconds, so local minute starts fall between
        // UTC's.
        QTest::newRow("seconds in the offset") << QByteArray("XST-0:19:32");
        QTest::newRow("UTC") << QByteArray("UTC");
    }

    void minutesAreThoseOfQt()
    {
        // Across two years, at instants that fall at every second and millisecond of a minute and
        // on both sides of each change of daylight saving.
        QFETCH(QByteArray, zone);
        useZone(zone.constData());
        LocalZone local;
        local.watch();
        // The step is 3,661,007 ms, which is 61 min 1 s 7 ms. Each instant lands 1,007 ms later
        // within its minute than the one before and an hour and a minute later in the day, so the
        // instants spread over seconds, milliseconds and hours.
        const qint64 step = ((61 * 60 + 1) * 1000) + 7;
        for (qint64 at = utc(2025, 1, 1, 0, 0); at < utc(2027, 1, 1, 0, 0); at += step) {
            const LocalZone::Minute mine = local.minuteOf(at);
            // The static checkedMinuteOf is the reference. The watched conversion must match it in
            // the start, the Julian day and the clock minute.
            const LocalZone::Minute qts = LocalZone::checkedMinuteOf(at);
            QCOMPARE(mine.startMSecs, qts.startMSecs);
            QCOMPARE(mine.julianDay, qts.julianDay);
            QCOMPARE(mine.clockMinute, qts.clockMinute);
        }
        // The hour New York repeats in autumn: the same clock minute twice, an hour apart.
        if (zone == "America/New_York") {
            // 5:30:15 UTC on 1 November 2026 is 1:30 EDT (UTC-4), and 6:30:15 UTC is 1:30 EST
            // (UTC-5). Both are clock minute 90 (1 × 60 + 30), and their starts lie 3,600,000 ms
            // apart.
            const LocalZone::Minute first = local.minuteOf(utc(2026, 11, 1, 5, 30, 15));
            const LocalZone::Minute second = local.minuteOf(utc(2026, 11, 1, 6, 30, 15));
            QCOMPARE(first.clockMinute, 90);
            QCOMPARE(second.wallMinute(), first.wallMinute());
            QCOMPARE(second.startMSecs - first.startMSecs, qint64(3600000));
        }
    }

    void aChangeOfTheZoneFileIsFollowed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("replaced under its name") << QStringLiteral("replace");
        QTest::newRow("written over in place") << QStringLiteral("write");
        QTest::newRow("removed") << QStringLiteral("remove");
        QTest::newRow("link turned to another zone") << QStringLiteral("relink");
        QTest::newRow("the linked zone written over") << QStringLiteral("write target");
    }

    void aChangeOfTheZoneFileIsFollowed()
    {
        QFETCH(QString, change);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString zoneFile = folder.filePath(QStringLiteral("localtime"));
        const QString target = folder.filePath(QStringLiteral("zoneinfo-a"));
        QVERIFY(writeFile(target, "a"));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("zoneinfo-b")), "b"));
        // The link rows need localtime to be a symlink to zoneinfo-a, so that both the link itself
        // and the file it points at can be changed.
        if (change == QLatin1String("relink") || change == QLatin1String("write target"))
            QVERIFY(QFile::link(target, zoneFile));
        else
            QVERIFY(writeFile(zoneFile, "zone"));

        // The zone is read as UTC at the start, so noon UTC is clock minute 720.
        useZone("UTC");
        LocalZone local;
        local.setZoneFile(zoneFile);
        local.watch();
        QVERIFY(local.isWatching());
        const qint64 noon = utc(2026, 6, 1, 12, 0);
        QCOMPARE(local.minuteOf(noon).clockMinute, 12 * 60);

        // The system's zone changes; until its file does, the zone is not read again.
        setZoneVariable("XST-3");
        // TZ now says three hours east, but while the watch runs, the cached UTC still gives 720.
        QCOMPARE(local.minuteOf(noon).clockMinute, 12 * 60);
        // The spy is made before the change, so a changed signal emitted at once is not lost.
        QSignalSpy changed(&local, &LocalZone::changed);
        if (change == QLatin1String("replace")) {
            QVERIFY(writeFile(zoneFile, "new zone"));
        } else if (change == QLatin1String("write")) {
            QFile file(zoneFile);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write("more") == 4 && file.flush());
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(zoneFile));
        } else if (change == QLatin1String("relink")) {
            const QString link = folder.filePath(QStringLiteral("localtime.new"));
            QVERIFY(QFile::link(folder.filePath(QStringLiteral("zoneinfo-b")), link));
            // rename swaps the new link over localtime in one step, so localtime now points at
            // zoneinfo-b.
            QVERIFY(std::rename(QFile::encodeName(link).constData(),
                                QFile::encodeName(zoneFile).constData()) == 0);
        } else {
            // Only the file the link points at changes; the link itself stays as it was.
            QFile file(target);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write("more") == 4 && file.flush());
        }
        QVERIFY(changed.wait(5000));
        // After changed, the zone is read again: noon UTC in XST-3 is 12 × 60 + 3 × 60 = 900.
        QCOMPARE(local.minuteOf(noon).clockMinute, 15 * 60);
        QVERIFY(local.isWatching());

        // And the watch goes on: a second change is followed as well.
        setZoneVariable("XST-5");
        // In the remove row this creates the file again, so the watch must outlast the file's
        // absence.
        QVERIFY(writeFile(zoneFile, "third zone"));
        QVERIFY(changed.wait(5000));
        // XST-5 gives 12 × 60 + 5 × 60 = 1020 minutes.
        QCOMPARE(local.minuteOf(noon).clockMinute, 17 * 60);
    }

    void withoutAWatchEveryConversionChecksTheZone()
    {
        useZone("UTC");
        const qint64 noon = utc(2026, 6, 1, 12, 0);
        // A folder that cannot be watched: the watch does not start.
        LocalZone unwatched;
        // The folder does not exist, so the watch cannot be set up.
        unwatched.setZoneFile(QStringLiteral("/nonexistent-folder/localtime"));
        unwatched.watch();
        QVERIFY(!unwatched.isWatching());
        QCOMPARE(unwatched.minuteOf(noon).clockMinute, 12 * 60);
        setZoneVariable("XST-3");
        // Without a watch, the conversion reads TZ again: XST-3 gives 900, with no file event
        // needed.
        QCOMPARE(unwatched.minuteOf(noon).clockMinute, 15 * 60);

        // A watched folder that goes away: the watch ends, and conversions check again.
        auto folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        LocalZone gone;
        // The folder exists but localtime does not; the watch still starts.
        gone.setZoneFile(folder->filePath(QStringLiteral("localtime")));
        gone.watch();
        QVERIFY(gone.isWatching());
        QCOMPARE(gone.minuteOf(noon).clockMinute, 15 * 60);
        QSignalSpy changed(&gone, &LocalZone::changed);
        // Deleting the QTemporaryDir removes the watched folder, which ends the watch and emits
        // changed.
        folder.reset();
        QVERIFY(changed.wait(5000));
        QVERIFY(!gone.isWatching());
        setZoneVariable("XST-4");
        // Each conversion now reads TZ: XST-4 gives 960 and, below, XST-6 gives 1080.
        QCOMPARE(gone.minuteOf(noon).clockMinute, 16 * 60);
        setZoneVariable("XST-6");
        QCOMPARE(gone.minuteOf(noon).clockMinute, 18 * 60);
    }

    void remindersFollowAZoneChangedWhileRunning()
    {
        // The system's zone goes from New York to Paris while the clock runs, between two ticks
        // with no minute skipped: a daily reminder at 9:05 AM comes at 9:05 in Paris.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString zoneFile = folder.filePath(QStringLiteral("localtime"));
        // The text written does not set the zone, which comes from TZ; the file only gives the
        // watch a change to notice.
        QVERIFY(writeFile(zoneFile, "New York"));
        useZone("America/New_York");
        store::ReminderBook book(folder.filePath(QStringLiteral("Reminders.xml")));
        // Kind 2 fires every day, so only the time of 9:05 AM matters here.
        QCOMPARE(book.add(store::Alarm(QStringLiteral("Croissant"), QStringLiteral("msg"),
                                       QStringLiteral("2"), QStringLiteral("06-1-2026 9:05 AM"), {})),
                 store::ReminderBook::Result::Saved);
        StandingClock wallClock;
        ReminderClock clock(wallClock, book);
        std::vector<DueTime> fired;
        clock.setFireCallback(
            [&fired](store::ReminderId, const store::Alarm&, const DueTime& due) { fired.push_back(due); });
        // ReminderClock owns its LocalZone as a child named zone, and the test redirects that
        // child's zone file.
        LocalZone* local = clock.findChild<LocalZone*>(QStringLiteral("zone"));
        QVERIFY(local);
        // This is set before start, and after the first tick the test confirms the watch is
        // running.
        local->setZoneFile(zoneFile);
        QTimer* timer = clock.findChild<QTimer*>(QStringLiteral("tmrClock"));
        // The clock is given in UTC, so that nothing but the tick reads the zone.
        const auto utcTime = [](int hour, int minute, int msec) {
            return QDateTime(QDate(2026, 6, 1), QTime(hour, minute, 0, msec), Qt::UTC);
        };
        wallClock.m_now = utcTime(7, 4, 100); // 3:04 AM in New York
        clock.start();
        // Invoking timeout runs a tick at once, at the time StandingClock gives, without waiting
        // for the real timer.
        QMetaObject::invokeMethod(timer, "timeout");
        QVERIFY(local->isWatching());
        QVERIFY(fired.empty());

        QSignalSpy changed(local, &LocalZone::changed);
        setZoneVariable("Europe/Paris");
        QVERIFY(writeFile(zoneFile, "Paris"));
        QVERIFY(changed.wait(5000));
        // 7:05 UTC is 9:05 in Paris (UTC+2). The reminder fires only if the tick uses the zone
        // read after changed.
        wallClock.m_now = utcTime(7, 5, 100); // 9:05 AM in Paris, 3:05 AM in New York
        QMetaObject::invokeMethod(timer, "timeout");
        QCOMPARE(fired.size(), size_t(1));
        // The due minute is the tick's minute with its 100 ms dropped: 7:05:00 UTC.
        QCOMPARE(fired.front().minute, utcTime(7, 5, 0));
        QVERIFY(!fired.front().isLate());
    }
};

KELDRO_TEST_GUILESS_MAIN(TestLocalZone)
#include "tst_localzone.moc"
