#pragma once

// The alert component of the library Dorlisk, as the program sees it. Include this header; do not
// link the library: the object is created by its class identifier and the library is loaded then.
//
//     #include "dorlisk/AlertMsg.h"
//
//     // once, on the user-interface thread, then kept for the whole run:
//     platform::com::HResult hr = 0;
//     platform::com::ComPtr<dorlisk::_AlertMsg> alert = dorlisk::createAlertMsg(&hr);
//
//     // for every reminder that comes due, on the same thread:
//     hr = dorlisk::showAlert(alert.get(), name, message, anySendFailed);
//     if (platform::com::failed(hr))
//         auto error = platform::com::takeErrorInfo(); // number, source and description
//
// ShowAlert puts the alert on the screen and returns at once, while the window stays open. There is
// one alert window, and no alert replaces one the user has not closed: a call while an alert is on
// screen puts the new one in line (the window says how many wait), and each comes up in turn, in a
// fresh window, as the user closes the one before. The user closes the window; the program never
// hears of it.
//
// Snooze. A program that can bring an alert back later gives the object a sink of its events
// (_AlertMsgEvents, advised through _AlertMsgEventSource); only then do its alerts offer their
// Snooze button, which offers 5, 10, 15, 30 minutes and 1 hour, the length chosen last first. The
// user's choice closes the alert (the next in line comes, as with Close) and is told to the sink:
// the alert is then the program's to show again, by another ShowAlert call, when the time is up.
//
//     ComPtr<dorlisk::AlertMsgEventSink> sink = dorlisk::AlertMsgEventSink::create(
//         [](const QString& title, const QString& message, int minutes) {
//             // keep the snooze; a failure result leaves the alert on screen
//             return platform::com::result::Ok;
//         });
//     std::uint32_t cookie = 0;
//     hr = dorlisk::adviseEvents(alert.get(), sink.get(), &cookie);
//     ...
//     dorlisk::unadviseEvents(alert.get(), cookie); // before the program lets the sink go
//     sink->detach();
//
// An alert is known by its name and message. A call with the error flag for an alert still on
// screen or in line and not yet marked (as the program makes when a send fails after the alert
// went up) switches that alert's error marks on, and only that alert's; when the alert was already
// closed, it comes again, marked. Error marks are switched on, never off.

#include "platform/Component.h"
#include "platform/ComponentActivation.h"
#include "platform/ComponentErrorInfo.h"

#include <QString>
#include <atomic>
#include <functional>
#include <utility>

namespace dorlisk {

// The type library: identity and version.
inline constexpr platform::com::Guid LIBID_Dorlisk =
    platform::com::Guid::fromText("{04E133A0-C544-4639-B3DF-CF8717A8400E}");
inline constexpr int kTypeLibraryMajorVersion = 1;
inline constexpr int kTypeLibraryMinorVersion = 0;

// The class AlertMsg, its programmatic name and its default interface _AlertMsg.
inline constexpr platform::com::Guid CLSID_AlertMsg =
    platform::com::Guid::fromText("{D402C7EF-9359-469B-9E01-C66643ABD378}");
inline constexpr platform::com::Guid IID__AlertMsg =
    platform::com::Guid::fromText("{7DF2A659-3859-413C-A1B8-A4B25AE94C4E}");
inline constexpr char kProgId[] = "Dorlisk.AlertMsg";

// The library's base name: libDorlisk.so, Dorlisk.dll, found beside the program's executable when
// the class is not registered.
inline constexpr char kLibraryName[] = "Dorlisk";

// The dispatch identifier of ShowAlert, for late-bound calls through IDispatch::Invoke with the
// arguments (title text, message text, error flag).
inline constexpr platform::com::DispId DISPID_ShowAlert = 0x60030000;

// A Boolean as the interface passes it: true is -1, false is 0.
using VariantBool = std::int16_t;
inline constexpr VariantBool VariantTrue = -1;
inline constexpr VariantBool VariantFalse = 0;

// The default interface of AlertMsg: IUnknown, IDispatch, then ShowAlert.
class _AlertMsg : public platform::com::IDispatch
{
public:
    // Shows the alert with the reminder's name as heading and its description as message (both as
    // written, never as markup), or puts it in line behind the alert on screen; a nonzero
    // alertError switches on that alert's error marks ("Unable to send message online."). The
    // arguments are only read. Returns at once; fails only when the window cannot be shown,
    // leaving error information for the calling thread.
    virtual platform::com::HResult KELDRO_COM_CALL ShowAlert(QString& alertTitle, QString& alertMsg,
                                                             VariantBool& alertError) = 0;

protected:
    ~_AlertMsg() = default;
};

// The events of AlertMsg: what the user does with an alert that the program has to hear of. The
// program implements it and advises it on the alert object (_AlertMsgEventSource).
inline constexpr platform::com::Guid IID__AlertMsgEvents =
    platform::com::Guid::fromText("{47C6BD22-2577-42AB-9CFC-6C7EFE50F6C9}");
// The alert object's source of events, handed out by its QueryInterface beside _AlertMsg.
inline constexpr platform::com::Guid IID__AlertMsgEventSource =
    platform::com::Guid::fromText("{40AF4368-3F3A-4E74-AACE-4A6B1C1060BE}");

// Results of Advise and Unadvise, with the platform's values for connections of events.
inline constexpr platform::com::HResult ConnectNoConnection = platform::com::fromCode(0x80040200u);
inline constexpr platform::com::HResult ConnectAdviseLimit = platform::com::fromCode(0x80040201u);
inline constexpr platform::com::HResult ConnectCannotConnect = platform::com::fromCode(0x80040202u);

class _AlertMsgEvents : public platform::com::IUnknown
{
public:
    // The user snoozed the alert that ShowAlert was given these texts for, for so many minutes (5,
    // 10, 15, 30 or 60). On success the alert has closed and the next in line comes; the program
    // shows it again when the time is up. A failure result says the program cannot keep the snooze:
    // the alert then stays on screen. Called on the user-interface thread, from the window's event
    // handling; the program may call ShowAlert from here.
    virtual platform::com::HResult KELDRO_COM_CALL Snoozed(const QString& alertTitle, const QString& alertMsg,
                                                           std::int32_t minutes) = 0;

protected:
    ~_AlertMsgEvents() = default;
};

class _AlertMsgEventSource : public platform::com::IUnknown
{
public:
    // Connects a sink (any object that answers QueryInterface for _AlertMsgEvents; the object keeps
    // a reference to it) and hands out the cookie that disconnects it. One sink per object: a
    // second fails with ConnectAdviseLimit; a sink without the interface, ConnectCannotConnect.
    // From then on the alerts this object shows offer Snooze, and the sink hears of each snooze.
    virtual platform::com::HResult KELDRO_COM_CALL Advise(platform::com::IUnknown* sink,
                                                          std::uint32_t* cookie) = 0;
    // Disconnects the sink and lets it go; ConnectNoConnection for a cookie not in use. The alerts
    // of this object then offer Snooze no more (also the one on screen). Releasing the object
    // disconnects its sink too.
    virtual platform::com::HResult KELDRO_COM_CALL Unadvise(std::uint32_t cookie) = 0;

protected:
    ~_AlertMsgEventSource() = default;
};

// A ready-made sink that hands each event to a function of the program. detach() lets go of the
// function (for a program part that ends before the alert object lets the sink go): a snooze that
// still arrives then fails, and its alert stays on screen.
class AlertMsgEventSink final : public _AlertMsgEvents
{
public:
    using SnoozedHandler =
        std::function<platform::com::HResult(const QString& title, const QString& message, int minutes)>;

    static platform::com::ComPtr<AlertMsgEventSink> create(SnoozedHandler onSnoozed)
    {
        return platform::com::ComPtr<AlertMsgEventSink>::adopt(new AlertMsgEventSink(std::move(onSnoozed)));
    }

    void detach() { m_onSnoozed = nullptr; }

    platform::com::HResult KELDRO_COM_CALL QueryInterface(const platform::com::Guid& iid,
                                                          void** object) override
    {
        if (!object)
            return platform::com::result::Pointer;
        if (iid == platform::com::IID_IUnknown || iid == IID__AlertMsgEvents) {
            *object = static_cast<_AlertMsgEvents*>(this);
            AddRef();
            return platform::com::result::Ok;
        }
        *object = nullptr;
        return platform::com::result::NoInterface;
    }
    std::uint32_t KELDRO_COM_CALL AddRef() override { return ++m_references; }
    std::uint32_t KELDRO_COM_CALL Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    platform::com::HResult KELDRO_COM_CALL Snoozed(const QString& alertTitle, const QString& alertMsg,
                                                   std::int32_t minutes) override
    {
        // The handler may detach this sink while it runs.
        const SnoozedHandler handler = m_onSnoozed;
        return handler ? handler(alertTitle, alertMsg, minutes) : platform::com::result::Fail;
    }

private:
    explicit AlertMsgEventSink(SnoozedHandler onSnoozed) : m_onSnoozed(std::move(onSnoozed)) {}
    ~AlertMsgEventSink() = default;

    SnoozedHandler m_onSnoozed;
    std::atomic<std::uint32_t> m_references{1};
};

// Creates the alert object: from the registered library, else from Dorlisk beside the executable.
// Empty on failure; the result code goes to *hr when asked for.
inline platform::com::ComPtr<_AlertMsg> createAlertMsg(platform::com::HResult* hr = nullptr)
{
    return platform::com::createInstance<_AlertMsg>(CLSID_AlertMsg, IID__AlertMsg,
                                                    QString::fromLatin1(kLibraryName), hr);
}

// One ShowAlert call with plain arguments.
inline platform::com::HResult showAlert(_AlertMsg* alert, QString title, QString message, bool error)
{
    if (!alert)
        return platform::com::result::Pointer;
    VariantBool flag = error ? VariantTrue : VariantFalse;
    return alert->ShowAlert(title, message, flag);
}

// Connects a sink of the alert object's events; the cookie disconnects it.
inline platform::com::HResult adviseEvents(_AlertMsg* alert, _AlertMsgEvents* sink, std::uint32_t* cookie)
{
    if (!alert)
        return platform::com::result::Pointer;
    platform::com::ComPtr<_AlertMsgEventSource> source;
    const platform::com::HResult hr = alert->QueryInterface(IID__AlertMsgEventSource, source.put());
    if (platform::com::failed(hr) || !source)
        return platform::com::failed(hr) ? hr : platform::com::result::NoInterface;
    return source->Advise(sink, cookie);
}

// Disconnects the sink that adviseEvents connected under this cookie.
inline platform::com::HResult unadviseEvents(_AlertMsg* alert, std::uint32_t cookie)
{
    if (!alert)
        return platform::com::result::Pointer;
    platform::com::ComPtr<_AlertMsgEventSource> source;
    const platform::com::HResult hr = alert->QueryInterface(IID__AlertMsgEventSource, source.put());
    if (platform::com::failed(hr) || !source)
        return platform::com::failed(hr) ? hr : platform::com::result::NoInterface;
    return source->Unadvise(cookie);
}

} // namespace dorlisk
