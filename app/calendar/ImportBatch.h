#pragma once

#include "app/calendar/CalendarImport.h"
#include "app/calendar/ImportSummary.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace calendar {

// One import of one or more calendar files, as the user asks for it: every file read and its items
// taken in, each reminder given a name no other has (NameAllocator), and the one message that tells
// how it went. Adding the reminders to the collection, all of them or none, and saving once is the
// caller's part.
struct ImportBatch
{
    std::vector<ImportedReminder> reminders; // in the order of the files and of each file
    ImportSummary summary;

    // Reads the files at `paths` at the moment `now`. `nameTaken` tells whether a name is taken in
    // the collection the reminders are for (compared as its keys are, without regard to case).
    static ImportBatch fromFiles(const QStringList& paths, const QDateTime& now,
                                 const std::function<bool(const QString& name)>& nameTaken,
                                 const ImportOptions& options = {});
};

} // namespace calendar
