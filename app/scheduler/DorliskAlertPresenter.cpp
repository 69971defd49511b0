#include "app/scheduler/DorliskAlertPresenter.h"

namespace scheduler {

DorliskAlertPresenter::DorliskAlertPresenter(QObject* parent) : QObject(parent) {}

DorliskAlertPresenter::~DorliskAlertPresenter()
{
    // The object may live on in the library's alerts: it must not call back into this one.
    stopHearingSnoozes();
}

bool DorliskAlertPresenter::showAlert(const QString& title, const QString& message, bool sendFailed)
{
    if (!m_alert) {
        m_alert = dorlisk::createAlertMsg(&m_lastResult);
        if (!m_alert) {
            platform::com::takeErrorInfo(); // the failure is this alert's alone
            return false;
        }
        followSnoozeOffer();
    }
    m_lastResult = dorlisk::showAlert(m_alert.get(), title, message, sendFailed);
    if (platform::com::failed(m_lastResult)) {
        platform::com::takeErrorInfo();
        return false;
    }
    return true;
}

void DorliskAlertPresenter::setOffersSnooze(bool offers)
{
    m_offersSnooze = offers;
    followSnoozeOffer();
}

void DorliskAlertPresenter::followSnoozeOffer()
{
    if (!m_alert)
        return; // the object is made at the first alert, and hears snoozes from then on
    if (!m_offersSnooze) {
        stopHearingSnoozes();
        return;
    }
    if (m_cookie != 0)
        return;
    m_sink =
        dorlisk::AlertMsgEventSink::create([this](const QString& title, const QString& message, int minutes) {
            if (m_snoozeTaker && !m_snoozeTaker(title, message, minutes))
                return platform::com::result::Fail;
            emit snoozed(title, message, minutes);
            return platform::com::result::Ok;
        });
    if (platform::com::failed(dorlisk::adviseEvents(m_alert.get(), m_sink.get(), &m_cookie))) {
        // An older library without events: its alerts offer Close only.
        m_cookie = 0;
        m_sink->detach();
        m_sink.reset();
    }
}

void DorliskAlertPresenter::stopHearingSnoozes()
{
    if (m_cookie != 0 && m_alert)
        dorlisk::unadviseEvents(m_alert.get(), m_cookie);
    m_cookie = 0;
    if (m_sink) {
        m_sink->detach();
        m_sink.reset();
    }
}

} // namespace scheduler
