/*
 * Keeps pending snoozes in a vector in the order they were added: add replaces a snooze of the
 * same reminder and due minute, takeDue pulls out the due ones, and next and untilOf scan every
 * entry for the earliest return time.
 */
#include "app/snooze/SnoozeList.h"

#include <algorithm>

namespace snooze {

void SnoozeList::add(const PendingSnooze& snooze)
{
    // At most one snooze per reminder and due minute: the older one goes, so the new one sits at
    // the end.
    std::erase_if(m_snoozes, [&snooze](const PendingSnooze& other) {
        return other.id == snooze.id && other.dueMinute == snooze.dueMinute;
    });
    m_snoozes.push_back(snooze);
}

bool SnoozeList::removeReminder(store::ReminderId id)
{
    return std::erase_if(m_snoozes, [id](const PendingSnooze& snooze) { return snooze.id == id; }) > 0;
}

std::vector<PendingSnooze> SnoozeList::takeDue(const QDateTime& now)
{
    std::vector<PendingSnooze> due;
    std::erase_if(m_snoozes, [&](const PendingSnooze& snooze) {
        if (snooze.until > now)
            return false;
        due.push_back(snooze);
        return true;
    });
    // Stable, so snoozes with the same return time keep the order they were added in.
    std::stable_sort(due.begin(), due.end(),
                     [](const PendingSnooze& a, const PendingSnooze& b) { return a.until < b.until; });
    return due;
}

QDateTime SnoozeList::next() const
{
    QDateTime first;
    for (const PendingSnooze& snooze : m_snoozes) {
        if (!first.isValid() || snooze.until < first)
            first = snooze.until;
    }
    return first;
}

QDateTime SnoozeList::untilOf(store::ReminderId id) const
{
    QDateTime first;
    for (const PendingSnooze& snooze : m_snoozes) {
        if (snooze.id == id && (!first.isValid() || snooze.until < first))
            first = snooze.until;
    }
    return first;
}

} // namespace snooze
