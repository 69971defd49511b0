/*
 * Reads each file in turn, adds its outcome to the summary under the bare file name, and passes
 * every reminder's name through one NameAllocator shared by all the files, so names are handed out
 * across the whole batch rather than per file.
 */
#include "app/calendar/ImportBatch.h"

#include "app/calendar/CalendarFile.h"
#include "app/calendar/NameAllocator.h"

#include <QFileInfo>

namespace calendar {

ImportBatch ImportBatch::fromFiles(const QStringList& paths, const QDateTime& now,
                                   const std::function<bool(const QString& name)>& nameTaken,
                                   const ImportOptions& options)
{
    ImportBatch batch;
    NameAllocator names(nameTaken);
    int renamed = 0;
    for (const QString& path : paths) {
        ImportResult result = CalendarFile::import(path, now, options);
        batch.summary.add(QFileInfo(path).fileName(), result);
        for (ImportedReminder& reminder : result.reminders) {
            const QString wanted = reminder.alarm.AlarmName();
            const QString name = names.take(wanted);
            // Only a reminder whose name the allocator changed counts as renamed; the total
            // reaches the summary once, after the last file.
            if (name != wanted) {
                reminder.alarm.setAlarmName(name);
                ++renamed;
            }
            batch.reminders.push_back(std::move(reminder));
        }
    }
    batch.summary.addRenamed(renamed);
    return batch;
}

} // namespace calendar
