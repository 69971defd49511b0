#include "alerts/AlertDisplay.h"

#include "alerts/RaisedError.h"
#include "alerts/frmAlert.h"
#include "alerts/modAPIs.h"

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

frmAlert* AlertDisplay::show(const QString& name, const QString& message, bool error)
{
    frmAlert* window = frmAlert::current();
    const AlertLine::Placed placed = m_line.take(name, message, error);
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
    QObject::connect(window, &frmAlert::closed, window, [] { instance().onWindowClosed(); });
    return window;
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
