#pragma once

#include <QString>

namespace scheduler {

// Puts the alert of a fired reminder on the screen: its name, its description and whether any of
// its remote sends failed. Returns false when the alert could not be shown.
class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    virtual bool showAlert(const QString& title, const QString& message, bool sendFailed) = 0;
};

} // namespace scheduler
