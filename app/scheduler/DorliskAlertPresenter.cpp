#include "app/scheduler/DorliskAlertPresenter.h"

namespace scheduler {

DorliskAlertPresenter::~DorliskAlertPresenter() = default;

bool DorliskAlertPresenter::showAlert(const QString& title, const QString& message, bool sendFailed)
{
    if (!m_alert) {
        m_alert = dorlisk::createAlertMsg(&m_lastResult);
        if (!m_alert) {
            platform::com::takeErrorInfo(); // the failure is this alert's alone
            return false;
        }
    }
    m_lastResult = dorlisk::showAlert(m_alert.get(), title, message, sendFailed);
    if (platform::com::failed(m_lastResult)) {
        platform::com::takeErrorInfo();
        return false;
    }
    return true;
}

} // namespace scheduler
