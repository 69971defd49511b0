#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace dorlisk {

class EventConnection;

// What the alert window shows for one reminder, and where the user's snooze of it is told: the
// events of the object that showed it (none when it has none, or is gone).
struct AlertContent
{
    QString name;
    QString message;
    bool errorMarked = false;
    std::weak_ptr<EventConnection> events;
};

// The alerts the user has not closed yet, in the order they came: the first is on screen, the
// others wait in line until the ones before them are closed. No alert takes another's place.
//
// A reminder's alert is known by its name and message. A call with the error flag that finds an
// alert of the same name and message still open or waiting, and not yet marked, is that alert's
// late error mark: a send of the reminder failed after its alert went up. The mark goes to the
// latest such alert. Every other call is a new alert at the end of the line, so a late mark for an
// alert the user has already closed brings it back, marked.
class AlertLine
{
public:
    struct Placed
    {
        qsizetype position = 0; // 0: the alert on screen; 1 and on: its place among those waiting
        bool added = false;     // false: an alert already in line took the error mark
    };

    // A late error mark leaves the marked alert's events as they were.
    Placed take(const QString& name, const QString& message, bool error,
                std::weak_ptr<EventConnection> events = {});

    bool isEmpty() const { return m_alerts.isEmpty(); }
    // Alerts in line, the one on screen first.
    qsizetype size() const { return m_alerts.size(); }
    const AlertContent& at(qsizetype position) const { return m_alerts.at(position); }
    const AlertContent& onScreen() const { return m_alerts.first(); }
    qsizetype waitingCount() const { return m_alerts.isEmpty() ? 0 : m_alerts.size() - 1; }

    // The user closed the alert on screen: the next in line, if any, is on screen now. Returns
    // false when none is left.
    bool closeOnScreen();

private:
    QList<AlertContent> m_alerts;
};

} // namespace dorlisk
