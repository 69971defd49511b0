#pragma once

#include "alerts/AlertLine.h"

#include <memory>

namespace dorlisk {

class EventConnection;
class frmAlert;

// Keeps the one alert window in step with the line of alerts (AlertLine): the first alert in line
// is on screen, and a call never takes the window from it. When the user closes the window, the
// next alert in line opens in a fresh window at the centre of the screen, shown as ShowAlert shows
// one. The window offers Snooze while the object that showed its alert has a sink for the event;
// a snooze the sink takes closes the window as Close does, one it does not take leaves the alert
// on screen. One per program, on its user-interface thread.
class AlertDisplay
{
public:
    static AlertDisplay& instance();

    // One ShowAlert call: the alert joins the line (or marks its own alert in it) and the window on
    // screen is shown, top-most and slightly see-through. Returns that window. Errors of the window
    // routines are raised (RaisedError); the line keeps the alert all the same.
    frmAlert* show(const QString& name, const QString& message, bool error,
                   std::weak_ptr<EventConnection> events = {});

    // The sinks of events changed: the alert on screen offers Snooze or not as its object now can.
    void refreshSnoozeOffer();

    const AlertLine& line() const { return m_line; }

private:
    AlertDisplay() = default;

    frmAlert* openHeadOfLine();
    void onWindowClosed();
    void onSnoozeChosen(int minutes);
    bool canSnoozeOnScreen() const;
    static void present(frmAlert* window, bool alreadyShown);

    AlertLine m_line;
};

} // namespace dorlisk
