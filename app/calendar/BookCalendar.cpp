/*
 * Bridges the reminder book and the calendar code. importFiles reads the files into an import
 * batch and adds all its alarms to the book in one addAll call, turning the batch result into a
 * single message for the user. exportToFile gathers alarms by identity, has exportCalendar build
 * the text and writes it with CalendarFile. Event UIDs come from uidForId, so a reminder keeps the
 * same UID across exports.
 */
#include "app/calendar/BookCalendar.h"

#include "app/calendar/CalendarExport.h"
#include "app/calendar/CalendarFile.h"
#include "app/calendar/ImportBatch.h"

#include <QCoreApplication>

namespace calendar {

BookImportOutcome importFiles(store::ReminderBook& book, const QStringList& paths, const QDateTime& now)
{
    // The lambda tells the batch which names the book already holds, so clashing names can be
    // changed before anything is added.
    ImportBatch batch = ImportBatch::fromFiles(
        paths, now, [&book](const QString& name) { return !book.idOfName(name).isNull(); });
    std::vector<store::Alarm> records;
    records.reserve(batch.reminders.size());
    for (ImportedReminder& reminder : batch.reminders)
        records.push_back(std::move(reminder.alarm));
    BookImportOutcome outcome;
    // The count and summary are filled in only on Saved; the other results leave imported at 0.
    switch (book.addAll(std::move(records))) {
    case store::ReminderBook::BatchResult::Saved:
        outcome.imported = batch.summary.importedCount();
        outcome.text = batch.summary.text();
        break;
    // A name that was free when the batch checked it was taken by the time addAll ran.
    case store::ReminderBook::BatchResult::NameTaken:
        outcome.text = QCoreApplication::translate(
            "calendar", "The reminders changed while the files were read. Nothing was imported.");
        break;
    case store::ReminderBook::BatchResult::SaveFailed:
        outcome.text =
            QCoreApplication::translate("calendar", "Unable to save Reminders. Nothing was imported.");
        break;
    }
    return outcome;
}

BookExportOutcome exportToFile(const store::ReminderBook& book, const QString& path,
                               const std::vector<store::ReminderId>& ids, const QDateTime& now)
{
    std::vector<ExportItem> items;
    if (ids.empty()) {
        // All of them, by position: no look-up per reminder.
        items.reserve(size_t(book.count()));
        // Book positions run from 1 to count().
        for (qsizetype position = 1; position <= book.count(); ++position)
            items.push_back(ExportItem{*book.alarms().Item(position), uidForId(book.idAt(position))});
    } else {
        for (store::ReminderId id : ids) {
            // An identity the book no longer holds is skipped, with no count and no message.
            if (const auto alarm = book.find(id))
                items.push_back(ExportItem{*alarm, uidForId(id)});
        }
    }
    const ExportResult result = exportCalendar(items, now);
    BookExportOutcome outcome;
    QString error;
    outcome.written = CalendarFile::write(path, result.data, &error);
    outcome.text = outcome.written ? result.summary() : error;
    return outcome;
}

QString uidForId(store::ReminderId id)
{
    return id.toString() + QStringLiteral("@keldro-reminder");
}

} // namespace calendar
