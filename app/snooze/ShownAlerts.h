#pragma once

#include "app/store/ReminderId.h"

#include <QDateTime>
#include <QString>
#include <deque>
#include <optional>

namespace snooze {

// The alerts handed to the alert window, by the texts they show: the alert library tells of a
// snooze by an alert's name and message only, and this finds whose alert it was. An alert's entry
// goes when it is snoozed; since the library does not tell of alerts closed, only the last kKept
// alerts are remembered.
class ShownAlerts
{
public:
    static constexpr size_t kKept = 1000;

    struct Alert
    {
        store::ReminderId id;
        QDateTime dueMinute; // the minute its reminder was due in
    };

    // An alert with these texts was handed over.
    void note(const QString& title, const QString& message, const Alert& alert);
    // The alert with these texts, handed over first among those still remembered; it is forgotten.
    std::optional<Alert> take(const QString& title, const QString& message);
    // Forgets the alerts of a reminder.
    void forget(store::ReminderId id);
    size_t size() const { return m_alerts.size(); }

private:
    struct Entry
    {
        QString title;
        QString message;
        Alert alert;
    };
    std::deque<Entry> m_alerts;
};

} // namespace snooze
