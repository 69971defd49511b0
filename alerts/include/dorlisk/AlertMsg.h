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
// An alert is known by its name and message. A call with the error flag for an alert still on
// screen or in line and not yet marked (as the program makes when a send fails after the alert
// went up) switches that alert's error marks on, and only that alert's; when the alert was already
// closed, it comes again, marked. Error marks are switched on, never off.

#include "platform/Component.h"
#include "platform/ComponentActivation.h"
#include "platform/ComponentErrorInfo.h"

#include <QString>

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

} // namespace dorlisk
