#pragma once

#include "platform/Registry.h"

#include <QString>
#include <functional>

// The two routines through which the program reads and writes every setting it keeps.
namespace settings {

using platform::Hive;

// The key under which the program keeps its own values.
inline const QString kReminderKey = QStringLiteral("Software\\Keldro\\Reminder");

// Reads one text value. The empty text when the key or the value is missing or the store cannot be
// read; a value that holds no data at all is reported to the user (see setErrorReporter) and reads
// as the empty text.
QString GetSetting(Hive hive, const QString& keyPath, const QString& valueName);

// Writes one text value, creating every missing key on the path. The empty text is stored as one
// space. A value that cannot be written is dropped silently; the result says whether it was
// written, for the few callers that care.
bool SaveSetting(Hive hive, const QString& keyPath, const QString& valueName, const QString& value);

// Shorthands for the program's own key in the current user's hive.
QString GetSetting(const QString& valueName);
bool SaveSetting(const QString& valueName, const QString& value);

// Where GetSetting's error report goes. By default a warning message box with the application's
// name as its caption, which holds up no other window while it is open; tests install their own.
using ErrorReporter = std::function<void(const QString& text)>;
void setErrorReporter(ErrorReporter reporter);

// The text of the error report for a failed read.
QString errorReportText(int number, const QString& description);

} // namespace settings
