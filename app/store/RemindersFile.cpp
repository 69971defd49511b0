#include "app/store/RemindersFile.h"

#include "app/store/FreedMemory.h"
#include "app/store/LargeBuffer.h"
#include "app/store/RemindersXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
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

std::optional<RemindersFile::Signature> RemindersFile::currentSignature() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return std::nullopt;
    return Signature{info.size(), info.lastModified()};
}

RemindersFile::LoadResult RemindersFile::load()
{
    LoadResult result;
    m_knownGood.reset();
    const auto signature = currentSignature();
    if (!signature || signature->size == 0)
        return result;
    result.status = LoadStatus::Unreadable;
    if (signature->size > kMaxFileBytes)
        return result;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return result;
    RemindersXml::ReadResult read = readWhole(file);
    // The file's bytes and the parsed document are gone; a large one leaves much freed memory.
    if (signature->size >= kLargeFileBytes)
        returnFreedMemory();
    if (!read.recognised)
        return result;
    result.status = LoadStatus::Loaded;
    result.alarms = std::move(read.alarms);
    m_knownGood = signature;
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
    const auto signature = currentSignature();
    if (!signature || signature->size == 0 || signature == m_knownGood)
        return true;
    // The file changed since it was last read or written here: keep it unless it is ours.
    if (signature->size <= kMaxFileBytes) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly) && RemindersXml::read(file.readAll()).recognised)
            return true;
    }
    return QFile::copy(m_path, setAsidePath(QDateTime::currentDateTime()));
}

bool RemindersFile::writeAtomically(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A save writes the new document to a temporary file beside the old one and renames it over the
// old one once it is complete; where the system offers unnamed temporary files, the complete file
// is given a temporary name just before the rename. A save that was killed on the way (or lost
// power) can leave that temporary behind, named "Reminders.xml" followed by a dot and six random
// letters or digits. Such a leftover is removed when it holds nothing or a document as this
// program writes them, whole or cut short. Anything else is kept, and so is a file whose six
// characters make a lower-case word ("Reminders.xml.backup"): a name a person gives a copy.
void RemindersFile::clearLeftoverTemporaries() const
{
    const QFileInfo info(m_path);
    const QRegularExpression leftover(QLatin1Char('^') + QRegularExpression::escape(info.fileName()) +
                                      QStringLiteral("\\.([A-Za-z0-9]{6})$"));
    const QRegularExpression word(QStringLiteral("^[a-z]+$"));
    const QByteArray ours = RemindersXml::write(Alarms()).left(60); // the declaration and the root
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList({info.fileName() + QStringLiteral(".??????")}, QDir::Files)) {
        const QRegularExpressionMatch match = leftover.match(name);
        if (!match.hasMatch() || word.match(match.captured(1)).hasMatch())
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray start = file.read(ours.size());
        file.close();
        if (ours.startsWith(start)) // nothing, or our document's beginning
            QFile::remove(folder.filePath(name));
    }
}

void RemindersFile::failed()
{
    if (m_saveFailed)
        m_saveFailed(saveFailedMessage());
}

bool RemindersFile::save(const Alarms& alarms)
{
    if (!setAsideIfUnreadable() || !writeAtomically(RemindersXml::write(alarms))) {
        failed();
        return false;
    }
    m_knownGood = currentSignature();
    clearLeftoverTemporaries();
    return true;
}

} // namespace store
