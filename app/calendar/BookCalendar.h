#pragma once

#include "app/store/ReminderBook.h"
#include "app/store/ReminderId.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// Calendar files in and out of the reminder book: what the menus, the main window and the command
// line call.
namespace calendar {

struct BookImportOutcome
{
    int imported = 0; // reminders added to the book (and saved)
    QString text;     // the one message for the user, plain text
};

// Imports the calendar files at `paths` into `book` as one step: every reminder they give is added
// and the book saved once, or, when the save fails, none is. Names the book already holds get
// " (2)", " (3)"…
BookImportOutcome importFiles(store::ReminderBook& book, const QStringList& paths,
                              const QDateTime& now = QDateTime::currentDateTime());

struct BookExportOutcome
{
    bool written = false;
    QString text; // the one message for the user, plain text
};

// Writes the reminders of `book` with the identities `ids` (all of them when empty) to the calendar
// file at `path`, each event's UID made from the reminder's identity.
BookExportOutcome exportToFile(const store::ReminderBook& book, const QString& path,
                               const std::vector<store::ReminderId>& ids = {},
                               const QDateTime& now = QDateTime::currentDateTime());

// The UID of the event for the reminder with that identity: the same at every export, through
// renames and restarts.
QString uidForId(store::ReminderId id);

} // namespace calendar
