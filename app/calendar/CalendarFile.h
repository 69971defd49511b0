#pragma once

#include "app/calendar/CalendarImport.h"

#include <QByteArray>
#include <QString>

// Calendar files on disk: reading one whole for an import, never more than the size an import
// takes, and writing an export in one step, so that a failed write leaves the old file as it was.
namespace calendar::CalendarFile {

struct ReadOutcome
{
    QByteArray data;
    ImportError error = ImportError::None;
};

// Reads the regular file at `path`. A folder, a device, a pipe or a missing file gives NotAFile
// (nothing is opened), a file over kMaxCalendarBytes TooLarge (nothing is read), a file that cannot
// be read Unreadable.
ReadOutcome read(const QString& path);

// Reads and imports the file at `path`.
ImportResult import(const QString& path, const QDateTime& now, const ImportOptions& options = {});

// Writes `data` to `path` whole, replacing any file there only once the new one is complete.
// False, with `error` set to a sentence for the user, when it could not be written.
bool write(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace calendar::CalendarFile
