#pragma once

#include "app/calendar/CalendarImport.h"

#include <QString>
#include <QStringList>
#include <array>

namespace calendar {

// The one message that tells the user how an import of one or more files went: how many
// reminders came in, how many items were left out and why, which files could not be read at all,
// and what was renamed or dropped on the way. For example:
//   Imported 3 reminders. Left out 2: 1 with a yearly rule, 1 in the past.
class ImportSummary
{
public:
    // The outcome of one file, named as the user knows it (its file name).
    void add(const QString& fileName, const ImportResult& result);
    // Reminders that came in under another name, since theirs was taken.
    void addRenamed(int count) { m_renamed += count; }

    int importedCount() const { return m_imported; }
    int leftOutCount() const;
    // True when no file could be read at all.
    bool allFailed() const { return m_readFiles == 0 && !m_failures.isEmpty(); }

    QString text() const;

    // The words for a reason, after the number of items left out for it ("1 in the past").
    static QString reasonText(SkipReason reason);
    static QString errorText(ImportError error);

private:
    static constexpr size_t kReasons = size_t(SkipReason::OutOfRange) + 1;
    int m_imported = 0;
    int m_readFiles = 0;
    int m_renamed = 0;
    int m_soundsLeftOut = 0;
    int m_addressesLeftOut = 0;
    std::array<int, kReasons> m_skipped{};
    QStringList m_failures;
};

} // namespace calendar
