#pragma once

#include "app/snooze/PendingSnooze.h"

#include <vector>

namespace snooze {

// The snoozes still to come back, in the order they were made.
class SnoozeList
{
public:
    const std::vector<PendingSnooze>& all() const { return m_snoozes; }
    bool isEmpty() const { return m_snoozes.empty(); }
    void assign(std::vector<PendingSnooze> snoozes) { m_snoozes = std::move(snoozes); }

    // Puts off an alert; an earlier snooze of the same alert (its reminder and due minute) gives way.
    void add(const PendingSnooze& snooze);
    // Removes every snooze of a reminder; false when it had none.
    bool removeReminder(store::ReminderId id);
    // Takes out the snoozes that come back at `now` or before, the earliest first.
    std::vector<PendingSnooze> takeDue(const QDateTime& now);
    // When the first of them comes back; invalid when there is none.
    QDateTime next() const;
    // When the first snooze of a reminder comes back; invalid when it has none.
    QDateTime untilOf(store::ReminderId id) const;

private:
    std::vector<PendingSnooze> m_snoozes;
};

} // namespace snooze
