#pragma once

#include "app/scheduler/AlertPresenter.h"
#include "dorlisk/AlertMsg.h"

#include <QObject>
#include <functional>

namespace scheduler {

// The alert of the library Dorlisk: the AlertMsg object is created by its class identifier at the
// first alert and kept for the rest of the run (if it cannot be created, the next alert tries
// again). The alerts offer Snooze only once the program says it brings snoozed alerts back
// (setOffersSnooze); the user's snooze then arrives as snoozed(). Until then, and after, they offer
// Close only, so that no alert goes without someone to bring it back. Runs on the user-interface
// thread only.
class DorliskAlertPresenter : public QObject, public AlertPresenter
{
    Q_OBJECT

public:
    explicit DorliskAlertPresenter(QObject* parent = nullptr);
    ~DorliskAlertPresenter() override;
    DorliskAlertPresenter(const DorliskAlertPresenter&) = delete;
    DorliskAlertPresenter& operator=(const DorliskAlertPresenter&) = delete;

    bool showAlert(const QString& title, const QString& message, bool sendFailed) override;

    bool hasAlertObject() const { return static_cast<bool>(m_alert); }
    // The result of the last creation or ShowAlert call (0 when it succeeded).
    platform::com::HResult lastResult() const { return m_lastResult; }
    // The program brings snoozed alerts back: the alerts offer Snooze, also the one on screen (from
    // the first alert on, when the alert object is made). False takes the offer away again.
    void setOffersSnooze(bool offers);
    bool offersSnooze() const { return m_offersSnooze; }
    // True while the alert object tells this presenter of snoozes.
    bool hearsSnoozes() const { return m_cookie != 0; }
    // Who keeps the snoozes: told of each before snoozed() is; when it answers false, the snooze is
    // refused and the alert stays on screen.
    using SnoozeTaker = std::function<bool(const QString& title, const QString& message, int minutes)>;
    void setSnoozeTaker(SnoozeTaker taker) { m_snoozeTaker = std::move(taker); }

signals:
    // The user snoozed the alert shown with this title and message for so many minutes; it has
    // closed and is the program's to show again when the time is up.
    void snoozed(const QString& title, const QString& message, int minutes);

private:
    void followSnoozeOffer();
    void stopHearingSnoozes();

    platform::com::ComPtr<dorlisk::_AlertMsg> m_alert;
    platform::com::ComPtr<dorlisk::AlertMsgEventSink> m_sink;
    std::uint32_t m_cookie = 0;
    SnoozeTaker m_snoozeTaker;
    bool m_offersSnooze = false;
    platform::com::HResult m_lastResult = 0;
};

} // namespace scheduler
