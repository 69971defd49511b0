/*
 * Keeps the alerts handed over oldest first, in a deque capped at kKept. take() removes the oldest
 * entry whose texts are equal, so alerts with identical texts are matched first in, first out.
 */
#include "app/snooze/ShownAlerts.h"

#include <algorithm>

namespace snooze {

void ShownAlerts::note(const QString& title, const QString& message, const Alert& alert)
{
    m_alerts.push_back({title, message, alert});
    // Entries are added one at a time, so a single pop holds the size at kKept.
    if (m_alerts.size() > kKept)
        m_alerts.pop_front();
}

std::optional<ShownAlerts::Alert> ShownAlerts::take(const QString& title, const QString& message)
{
    const auto it = std::find_if(m_alerts.begin(), m_alerts.end(), [&](const Entry& entry) {
        return entry.title == title && entry.message == message;
    });
    if (it == m_alerts.end())
        return std::nullopt;
    const Alert alert = it->alert;
    m_alerts.erase(it);
    return alert;
}

void ShownAlerts::forget(store::ReminderId id)
{
    std::erase_if(m_alerts, [id](const Entry& entry) { return entry.alert.id == id; });
}

} // namespace snooze
