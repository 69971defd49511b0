#pragma once

#include "app/scheduler/AlertPresenter.h"
#include "dorlisk/AlertMsg.h"

namespace scheduler {

// The alert of the library Dorlisk: the AlertMsg object is created by its class identifier at the
// first alert and kept for the rest of the run (if it cannot be created, the next alert tries
// again). Runs on the user-interface thread only.
class DorliskAlertPresenter : public AlertPresenter
{
public:
    DorliskAlertPresenter() = default;
    ~DorliskAlertPresenter() override;
    DorliskAlertPresenter(const DorliskAlertPresenter&) = delete;
    DorliskAlertPresenter& operator=(const DorliskAlertPresenter&) = delete;

    bool showAlert(const QString& title, const QString& message, bool sendFailed) override;

    bool hasAlertObject() const { return static_cast<bool>(m_alert); }
    // The result of the last creation or ShowAlert call (0 when it succeeded).
    platform::com::HResult lastResult() const { return m_lastResult; }

private:
    platform::com::ComPtr<dorlisk::_AlertMsg> m_alert;
    platform::com::HResult m_lastResult = 0;
};

} // namespace scheduler
