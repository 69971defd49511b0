/*
 * Keeps alerts in arrival order. take either puts a late error mark on the latest matching
 * unmarked alert or appends a new alert at the end. closeOnScreen drops the first alert.
 */
#include "alerts/AlertLine.h"

namespace dorlisk {

AlertLine::Placed AlertLine::take(const QString& name, const QString& message, bool error,
                                  std::weak_ptr<EventConnection> events)
{
    if (error) {
        // The search walks backwards, so when two unmarked alerts match, say at positions 0 and 2,
        // the one at 2 takes the mark.
        for (qsizetype i = m_alerts.size() - 1; i >= 0; --i) {
            AlertContent& alert = m_alerts[i];
            if (!alert.errorMarked && alert.name == name && alert.message == message) {
                alert.errorMarked = true;
                return {i, false};
            }
        }
    }
    m_alerts.append({name, message, error, std::move(events)});
    return {m_alerts.size() - 1, true};
}

bool AlertLine::closeOnScreen()
{
    if (!m_alerts.isEmpty())
        m_alerts.removeFirst();
    return !m_alerts.isEmpty();
}

} // namespace dorlisk
