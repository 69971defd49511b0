#include "alerts/AlertDisplay.h"

#include "alerts/EventConnection.h"
#include "alerts/RaisedError.h"
#include "alerts/SnoozeLengths.h"
#include "alerts/frmAlert.h"
#include "alerts/modAPIs.h"

#include <QPointer>
#include <new>

namespace dorlisk {
namespace {

constexpr quint8 kAlertAlpha = 220;

} // namespace

AlertDisplay& AlertDisplay::instance()
{
    static AlertDisplay display;
    return display;
}

frmAlert* AlertDisplay::show(const QString& name, const QString& message, bool error,
                             std::weak_ptr<EventConnection> events)
{
    frmAlert* window = frmAlert::current();
    const AlertLine::Placed placed = m_line.take(name, message, error, std::move(events));
    const bool alreadyShown = window != nullptr;
    if (!window) {
        // Nothing on screen: the head of the line opens (this alert, or one whose window went
        // without the user closing it).
        window = openHeadOfLine();
    } else {
        if (placed.position == 0 && !placed.added)
            window->showErrorMarks();
        window->setWaitingCount(m_line.waitingCount());
    }
    present(window, alreadyShown);
    return window;
}

frmAlert* AlertDisplay::openHeadOfLine()
{
    frmAlert* window = frmAlert::create();
    const AlertContent& alert = m_line.onScreen();
    window->setReminderName(alert.name);
    window->setReminderMessage(alert.message);
    if (alert.errorMarked)
        window->showErrorMarks();
    window->setWaitingCount(m_line.waitingCount());
    window->setSnoozeOffered(canSnoozeOnScreen());
    QObject::connect(window, &frmAlert::closed, window, [] { instance().onWindowClosed(); });
    QObject::connect(window, &frmAlert::snoozeChosen, window,
                     [](int minutes) { instance().onSnoozeChosen(minutes); });
    return window;
}

bool AlertDisplay::canSnoozeOnScreen() const
{
    if (m_line.isEmpty())
        return false;
    const std::shared_ptr<EventConnection> events = m_line.onScreen().events.lock();
    return events && events->isConnected();
}

void AlertDisplay::refreshSnoozeOffer()
{
    if (frmAlert* window = frmAlert::current())
        window->setSnoozeOffered(canSnoozeOnScreen());
}

void AlertDisplay::onSnoozeChosen(int minutes)
{
    QPointer<frmAlert> window = frmAlert::current();
    if (!window || m_line.isEmpty())
        return;
    // A copy: the sink may show further alerts while it runs, and the line grows.
    const AlertContent alert = m_line.onScreen();
    const std::shared_ptr<EventConnection> events = alert.events.lock();
    const bool taken = events && events->reportSnoozed(alert.name, alert.message, minutes);
    if (!window || window != frmAlert::current())
        return;
    if (!taken) {
        // Nothing is lost: the alert stays; the button stays only while someone can take a snooze.
        window->setSnoozeOffered(canSnoozeOnScreen());
        return;
    }
    snooze::rememberChosen(minutes);
    // The snoozed alert is the program's now: it goes as if closed, and the next in line comes.
    window->close();
}

void AlertDisplay::onWindowClosed()
{
    if (!m_line.closeOnScreen())
        return;
    // The next alert comes up as the closed one goes; a failure of the window routines here has
    // no caller to report to, and the alert is on screen all the same.
    try {
        present(openHeadOfLine(), false);
    } catch (const RaisedError&) {
    } catch (const std::bad_alloc&) {
    }
}

void AlertDisplay::present(frmAlert* window, bool alreadyShown)
{
    window->show();
    if (alreadyShown)
        window->raise(); // the same window again: bring it to the front
    modAPIs::SetTopMostWindow(window, true);
    modAPIs::SetWindowTransparency(window, kAlertAlpha);
}

} // namespace dorlisk
