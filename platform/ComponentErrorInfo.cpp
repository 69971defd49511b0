#include "platform/ComponentErrorInfo.h"

#include <QThread>
#include <QVariantMap>

namespace platform::com {
namespace {

// The slot lives on the thread's own object. Every module of the process (the program and any
// library it loads) shares that object through the one Qt runtime, so an error a library leaves
// is the error its caller finds, even though each module has its own copy of this code.
constexpr char kSlotName[] = "_keldro_com_errorInfo";

constexpr char kNumber[] = "number";
constexpr char kSource[] = "source";
constexpr char kDescription[] = "description";

} // namespace

void setErrorInfo(const ErrorInfo& info)
{
    QVariantMap stored;
    stored.insert(QLatin1String(kNumber), info.number);
    stored.insert(QLatin1String(kSource), info.source);
    stored.insert(QLatin1String(kDescription), info.description);
    QThread::currentThread()->setProperty(kSlotName, stored);
}

std::optional<ErrorInfo> takeErrorInfo()
{
    QThread* thread = QThread::currentThread();
    const QVariant stored = thread->property(kSlotName);
    if (!stored.isValid())
        return std::nullopt;
    thread->setProperty(kSlotName, QVariant());
    const QVariantMap map = stored.toMap();
    ErrorInfo info;
    info.number = map.value(QLatin1String(kNumber)).toInt();
    info.source = map.value(QLatin1String(kSource)).toString();
    info.description = map.value(QLatin1String(kDescription)).toString();
    return info;
}

bool hasErrorInfo()
{
    return QThread::currentThread()->property(kSlotName).isValid();
}

void clearErrorInfo()
{
    QThread::currentThread()->setProperty(kSlotName, QVariant());
}

} // namespace platform::com
