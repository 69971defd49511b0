#pragma once

#include <QString>

class QWidget;

namespace wizard {

// A page's answer to a check that fails: the message to show and the control that takes the focus.
struct Refusal
{
    QString message;
    QWidget* focus = nullptr;
};

} // namespace wizard
