/*
 * Implements a COM-style automation object whose one method, ShowAlert, hands a reminder to the
 * shared AlertDisplay on the program's user-interface thread. Calls arrive directly or through
 * Invoke, after GetIDsOfNames has mapped names to dispatch ids. ShowAlert turns each failure into
 * an HResult plus error info instead of letting an exception escape. The alerts it shows hold its
 * EventConnection only weakly, so Advise, Unadvise and destruction each refresh whether the alert
 * on screen offers Snooze. AddRef and Release count the object's references, and construction and
 * destruction are reported to the lifetime counter.
 */
#include "alerts/AlertMsg.h"

#include "alerts/AlertDisplay.h"
#include "alerts/EventConnection.h"
#include "alerts/RaisedError.h"
#include "alerts/ServerLifetime.h"

#include <QApplication>
#include <QThread>
#include <new>

namespace dorlisk {

using namespace platform::com;

namespace {

// The alert is a window: it needs the program's widget application and its thread.
void requireUserInterfaceThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    // A core-only application, or none at all, cannot show widgets.
    if (!qobject_cast<QApplication*>(application))
        raiseError(result::Unexpected,
                   QStringLiteral("The alert can only be shown by a program with a user interface."));
    if (QThread::currentThread() != application->thread())
        raiseError(result::WrongThread,
                   QStringLiteral("The alert can only be shown from the program's user-interface thread."));
}

// The object belongs to the thread of the program's application object, where there is one.
bool onOwningThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // With no application object there is no thread to compare, so any thread counts as the owning
    // one.
    return !application || QThread::currentThread() == application->thread();
}

// The alert on screen follows a change of sinks, where there can be one.
void refreshSnoozeOffer()
{
    // The display is touched only where widgets exist and only on the owning thread; otherwise
    // nothing is refreshed.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && onOwningThread())
        AlertDisplay::instance().refreshSnoozeOffer();
}

} // namespace

AlertMsg::AlertMsg() : m_events(std::make_shared<EventConnection>())
{
    // Each object made is counted here, and the destructor reports it gone.
    lifetime::objectCreated();
}

AlertMsg::~AlertMsg()
{
    // The alerts this object showed stay; their snooze has no one to go to any more.
    const bool hadSink = m_events->isConnected();
    m_events->disconnect();
    // Alerts in line hold only weak references, so dropping this one leaves them no events once no
    // other owner remains.
    m_events.reset();
    if (hadSink)
        refreshSnoozeOffer();
    lifetime::objectDestroyed();
}

HResult AlertMsg::QueryInterface(const Guid& iid, void** object)
{
    if (!object)
        return result::Pointer;
    // IUnknown and IDispatch both come back as the _AlertMsg pointer, so queries for any of the
    // three give the same address.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__AlertMsg) {
        *object = static_cast<_AlertMsg*>(this);
    } else if (iid == IID__AlertMsgEventSource) {
        *object = static_cast<_AlertMsgEventSource*>(this);
    } else if (iid == IID_ISupportErrorInfo) {
        *object = static_cast<ISupportErrorInfo*>(this);
    } else {
        *object = nullptr;
        return result::NoInterface;
    }
    // A returned interface carries its own reference, which the caller must release.
    AddRef();
    return result::Ok;
}

std::uint32_t AlertMsg::AddRef()
{
    return ++m_references;
}

std::uint32_t AlertMsg::Release()
{
    const std::uint32_t left = --m_references;
    // The local count is returned because the object may be gone by then.
    if (left == 0)
        delete this;
    return left;
}

HResult AlertMsg::GetTypeInfoCount(std::uint32_t* count)
{
    // A null pointer is refused; otherwise the count is zero, so no type information is offered,
    // in line with GetTypeInfo's NotImplemented.
    if (!count)
        return result::Pointer;
    *count = 0;
    return result::Ok;
}

HResult AlertMsg::GetTypeInfo(std::uint32_t, std::uint32_t, void** typeInfo)
{
    if (typeInfo)
        *typeInfo = nullptr;
    return result::NotImplemented;
}

HResult AlertMsg::GetIDsOfNames(const Guid&, const QString* names, std::uint32_t count, std::uint32_t,
                                DispId* ids)
{
    if (!names || !ids || count == 0)
        return result::Pointer;
    // The member, then (optionally) its parameters by name.
    static const QStringList kParameters{QStringLiteral("AlertTitle"), QStringLiteral("AlertMsg"),
                                         QStringLiteral("AlertError")};
    HResult hr = result::Ok;
    const bool known = names[0].compare(QLatin1String("ShowAlert"), Qt::CaseInsensitive) == 0;
    // An unknown member gets -1 and DispUnknownName. Every parameter name then gets -1 too,
    // because the inner loop runs only while known is true.
    ids[0] = known ? DISPID_ShowAlert : -1;
    if (!known)
        hr = result::DispUnknownName;
    for (std::uint32_t i = 1; i < count; ++i) {
        int index = -1;
        for (int p = 0; known && p < kParameters.size(); ++p) {
            if (names[i].compare(kParameters[p], Qt::CaseInsensitive) == 0)
                index = p;
        }
        // Parameter ids are positions in kParameters, matched case-insensitively; for example,
        // "alerterror" gets 2.
        ids[i] = index;
        if (index < 0)
            hr = result::DispUnknownName;
    }
    return hr;
}

HResult AlertMsg::Invoke(DispId member, const Guid&, std::uint32_t, QVariantList* arguments,
                         QVariant* returned)
{
    if (returned)
        *returned = QVariant();
    if (member != DISPID_ShowAlert)
        return result::DispMemberNotFound;
    if (!arguments || arguments->size() != 3)
        return result::DispBadParamCount;
    const QVariant& title = arguments->at(0);
    const QVariant& message = arguments->at(1);
    const QVariant& error = arguments->at(2);
    // The arguments come in the order title, message, error. The error flag need only convert to
    // int, and toBool below makes any non-zero value true.
    if (!title.canConvert<QString>() || !message.canConvert<QString>() || !error.canConvert<int>())
        return result::DispTypeMismatch;
    // The values are copied into locals because ShowAlert takes non-const references.
    QString titleText = title.toString();
    QString messageText = message.toString();
    VariantBool flag = error.toBool() ? VariantTrue : VariantFalse;
    return ShowAlert(titleText, messageText, flag);
}

HResult AlertMsg::ShowAlert(QString& alertTitle, QString& alertMsg, VariantBool& alertError)
{
    // Error info is cleared first, so a caller never sees an earlier failure's info after this
    // call succeeds.
    clearErrorInfo();
    try {
        requireUserInterfaceThread();
        AlertDisplay::instance().show(alertTitle, alertMsg, alertError != 0, m_events);
        return result::Ok;
    } catch (const RaisedError& error) {
        // The raised error's own number, source and text are passed on unchanged.
        setErrorInfo({error.number, error.source, error.description});
        return error.number;
    } catch (const std::bad_alloc&) {
        setErrorInfo({result::OutOfMemory, librarySource(), QStringLiteral("Out of memory.")});
        return result::OutOfMemory;
    } catch (...) {
        setErrorInfo({result::Unexpected, librarySource(), QStringLiteral("Unexpected error.")});
        return result::Unexpected;
    }
}

HResult AlertMsg::Advise(IUnknown* sink, std::uint32_t* cookie)
{
    if (!onOwningThread()) {
        // The cookie is zeroed so the caller is not left holding a value that was never issued.
        if (cookie)
            *cookie = 0;
        return result::WrongThread;
    }
    const HResult hr = m_events->advise(sink, cookie);
    // Only a successful change of sinks can change the Snooze offer.
    if (succeeded(hr))
        refreshSnoozeOffer();
    return hr;
}

HResult AlertMsg::Unadvise(std::uint32_t cookie)
{
    if (!onOwningThread())
        return result::WrongThread;
    const HResult hr = m_events->unadvise(cookie);
    if (succeeded(hr))
        refreshSnoozeOffer();
    return hr;
}

HResult AlertMsg::InterfaceSupportsErrorInfo(const Guid& iid)
{
    // Only _AlertMsg reports rich error info; for any other interface the answer is False, not a
    // failure.
    return iid == IID__AlertMsg ? result::Ok : result::False;
}

} // namespace dorlisk
