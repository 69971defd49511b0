#pragma once

#include "platform/Component.h"

#include <QString>
#include <optional>

namespace platform::com {

// What a failing call leaves behind for its caller: the error's number, the trail of where it came
// from, and its text. One slot per thread, as calls and their errors stay on one thread.
struct ErrorInfo
{
    HResult number = 0;
    QString source;
    QString description;
};

// Leaves the error information for the current thread, replacing what was there.
void setErrorInfo(const ErrorInfo& info);
// Takes the current thread's error information; the slot is empty afterwards.
std::optional<ErrorInfo> takeErrorInfo();
void clearErrorInfo();
bool hasErrorInfo();

} // namespace platform::com
