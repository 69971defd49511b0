#pragma once

#include <QString>
#include <QUrl>
#include <optional>

class QWidget;

// The one way the program opens a web page: the help page, the maker's home page and the download
// page of a newer version all come here. The browser registered in the machine-wide settings is
// started as a process of its own with the address as its only argument; when there is none, or
// it cannot be started, the address goes to the desktop's default handler. Only web addresses
// (http and https) are ever opened.
namespace menu {

// The machine-wide keys that name the registered browser (default values).
inline const QString kBrowserDdeKey =
    QStringLiteral("SOFTWARE\\Classes\\http\\shell\\open\\ddeexec\\application");
inline const QString kIexplorePathKey =
    QStringLiteral("software\\microsoft\\windows\\currentversion\\app paths\\iexplore.exe");
inline const QString kNetscapePathKey =
    QStringLiteral("software\\microsoft\\windows\\currentversion\\app paths\\netscape.exe");

// Told when an address is refused; %1 is the address (shortened when long).
inline const QString kNotWebAddress =
    QStringLiteral("The address \"%1\" is not a web page address, so it was not opened.");

enum class LaunchOutcome
{
    Browser, // the registered browser was started
    Shell,   // handed to the desktop's default handler
    Failed,  // the default handler refused it too (silent, as every fallback failure)
    Refused, // not a web address: nothing was opened and the user was told
};

// The address as it is opened: an http or https address with a host, or a bare host name, which
// gets "http://" in front. Nothing for any other scheme (a local file, a program, a script).
std::optional<QUrl> webAddress(const QString& address);

// The program the machine's settings name as the web browser, or the empty text: the path from the
// iexplore.exe key for "IEXPLORE" and "IEXPLORER", from the netscape.exe key for "NETSCAPE" and
// "NSSHELL", else the application name itself, upper-cased.
QString registeredBrowser();

// Opens the address in the registered browser, else through OpenUrlWithShell. An address that is
// not a web address is refused with a message (owned by `owner` when given).
LaunchOutcome LaunchBrowser(const QString& address, QWidget* owner = nullptr);

// The desktop's default handler for the address; true when it accepted it. A bare host name gets
// "http://" in front; anything but a web address is refused (false) without a word.
bool OpenUrlWithShell(const QString& address);

// "https://" + the maker's web host + "/ReminderHelp.html"
QString helpAddress();
// "https://" + the maker's web host: the home page that the About window links to.
QString homePageAddress();

// Opens the online help page. Callable from anywhere: the tray menu, the toolbar, the wizard.
void GetHelp();

} // namespace menu
