/*
 * Reads a calendar file for an import and writes an export to disk. read refuses anything but a
 * regular file, and any file larger than kMaxCalendarBytes, before it reads, and checks the size
 * again after reading. import passes the bytes to importCalendar, or hands back a read error in an
 * otherwise empty ImportResult. write goes through QSaveFile, so the file at the path is replaced
 * only by a complete new one.
 */
#include "app/calendar/CalendarFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace calendar::CalendarFile {

ReadOutcome read(const QString& path)
{
    ReadOutcome outcome;
    const QFileInfo info(path);
    if (!info.isFile()) {
        outcome.error = ImportError::NotAFile;
        return outcome;
    }
    // The size is checked here so that a large file is refused without being opened. The read
    // below checks again, because the file can change in between.
    if (info.size() > kMaxCalendarBytes) {
        outcome.error = ImportError::TooLarge;
        return outcome;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        outcome.error = ImportError::Unreadable;
        return outcome;
    }
    // One byte more than the most an import takes tells a file that grew meanwhile.
    outcome.data = file.read(kMaxCalendarBytes + 1);
    // The data is emptied whenever an error is set, so a caller never gets part of a file together
    // with an error.
    if (file.error() != QFileDevice::NoError) {
        outcome.data.clear();
        outcome.error = ImportError::Unreadable;
    } else if (outcome.data.size() > kMaxCalendarBytes) {
        outcome.data.clear();
        outcome.error = ImportError::TooLarge;
    }
    return outcome;
}

ImportResult import(const QString& path, const QDateTime& now, const ImportOptions& options)
{
    const ReadOutcome file = read(path);
    // Any read error comes back with no reminders and nothing skipped, so callers of import handle
    // a single result type.
    if (file.error != ImportError::None) {
        ImportResult result;
        result.error = file.error;
        return result;
    }
    return importCalendar(file.data, now, options);
}

bool write(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("\"%1\" could not be written: %2.")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    // A short write or a failed flush cancels writing, so commit is never reached and any file
    // already at the path stays as it was.
    if (file.write(data) != data.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("\"%1\" could not be written: %2.")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        file.cancelWriting();
        return false;
    }
    // Commit is the step that puts the new file in place. Its failure is reported like the others,
    // naming only the file, not its folder.
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("\"%1\" could not be written: %2.")
                         .arg(QFileInfo(path).fileName(), file.errorString());
        return false;
    }
    return true;
}

} // namespace calendar::CalendarFile
