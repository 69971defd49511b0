#include "app/store/RemindersFile.h"

#include "app/store/FreedMemory.h"
#include "app/store/LargeBuffer.h"
#include "app/store/RemindersXml.h"
#include "app/store/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace store {

namespace {

// Reads the reminders from the whole of an open file. A large file's bytes go straight into one
// block of its size, without a copy; a file that grew since its size was taken is read as it now is.
RemindersXml::ReadResult readWhole(QFile& file)
{
    const qint64 size = file.size();
    if (size < RemindersFile::kLargeFileBytes)
        return RemindersXml::read(file.readAll());
    LargeBuffer buffer(size_t(std::max<qint64>(size, 0)) + 1);
    if (!buffer.data())
        return RemindersXml::read(file.readAll());
    qint64 got = 0;
    while (got <= size) {
        const qint64 n = file.read(buffer.data() + got, size + 1 - got);
        if (n <= 0)
            break;
        got += n;
    }
    if (got > size) {
        file.seek(0);
        return RemindersXml::read(file.readAll());
    }
    return RemindersXml::read(buffer.data(), size_t(got));
}

} // namespace

RemindersFile::RemindersFile(QString path) : m_path(std::move(path)) {}

void RemindersFile::setSaveFailedHandler(std::function<void(const QString&)> handler)
{
    m_saveFailed = std::move(handler);
}

RemindersFile::Signature RemindersFile::currentSignature() const
{
    const QFileInfo info(m_path);
    Signature signature;
    signature.exists = info.exists();
    if (signature.exists) {
        signature.size = info.size();
        signature.modified = info.lastModified();
        signature.changed = info.fileTime(QFileDevice::FileMetadataChangeTime);
    }
    return signature;
}

bool RemindersFile::changedOutside() const
{
    return currentSignature() != m_lastSeen;
}

RemindersFile::LoadResult RemindersFile::load()
{
    LoadResult result;
    const Signature signature = currentSignature();
    m_lastSeen = signature;
    m_lastSeenIsOurs = false;
    if (!signature.exists || signature.size == 0)
        return result;
    result.status = LoadStatus::Unreadable;
    if (signature.size > kMaxFileBytes)
        return result;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return result;
    RemindersXml::ReadResult read = readWhole(file);
    // The file's bytes and the parsed document are gone; a large one leaves much freed memory.
    if (signature.size >= kLargeFileBytes)
        returnFreedMemory();
    if (!read.recognised)
        return result;
    result.status = LoadStatus::Loaded;
    result.alarms = std::move(read.alarms);
    m_lastSeenIsOurs = true;
    return result;
}

QString RemindersFile::setAsidePath(const QDateTime& when) const
{
    const QFileInfo info(m_path);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".unreadable-") +
                                             when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = stem + suffix;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + QLatin1Char('-') + QString::number(n) + suffix;
    return candidate;
}

bool RemindersFile::setAsideIfUnreadable()
{
    const Signature signature = currentSignature();
    if (!signature.exists || signature.size == 0 || (m_lastSeenIsOurs && signature == m_lastSeen))
        return true;
    // The file changed since it was last read or written here: keep it unless it is ours.
    if (signature.size <= kMaxFileBytes) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly) && RemindersXml::read(file.readAll()).recognised)
            return true;
    }
    return QFile::copy(m_path, setAsidePath(QDateTime::currentDateTime()));
}

void RemindersFile::failed()
{
    if (m_saveFailed)
        m_saveFailed(saveFailedMessage());
}

bool RemindersFile::save(const Alarms& alarms)
{
    if (!setAsideIfUnreadable() || !SafeSave::writeAtomically(m_path, RemindersXml::write(alarms))) {
        failed();
        return false;
    }
    m_lastSeen = currentSignature();
    m_lastSeenIsOurs = true;
    // The declaration and the root, with which every document of ours begins.
    SafeSave::clearLeftoverTemporaries(m_path, RemindersXml::write(Alarms()).left(60));
    return true;
}

} // namespace store
