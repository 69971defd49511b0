#pragma once

#include "app/store/ReminderId.h"

#include <QDateTime>
#include <vector>

namespace snooze {

// An alert the user put off: whose it is, the minute its reminder was due in (what the alert says
// it was snoozed from), and when it comes back.
struct PendingSnooze
{
    store::ReminderId id;
    QDateTime dueMinute;
    QDateTime until;

    friend bool operator==(const PendingSnooze& a, const PendingSnooze& b)
    {
        return a.id == b.id && a.dueMinute == b.dueMinute && a.until == b.until;
    }
};

// What a run leaves for the next: the last minute the clock tested (invalid: none known) and the
// snoozes still to come back.
struct SnoozeState
{
    QDateTime lastChecked;
    std::vector<PendingSnooze> snoozes;
};

} // namespace snooze
