#include "app/menu/WebBrowser.h"

#include "app/dialogs/MessageBoxes.h"
#include "app/remote/ServiceSettings.h"
#include "app/settings/Settings.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>

namespace menu {
namespace {

constexpr qsizetype kShownAddressLength = 80;

bool isWebScheme(const QString& scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

QString shownAddress(const QString& address)
{
    const QString simple = address.simplified();
    if (simple.size() <= kShownAddressLength)
        return simple;
    // White space runs collapse first; a 100-character address then shows its first 80 characters
    // and an ellipsis.
    return simple.left(kShownAddressLength) + QChar(0x2026);
}

QString machineSetting(const QString& keyPath)
{
    return settings::GetSetting(settings::Hive::LocalMachine, keyPath, QString());
}

} // namespace

std::optional<QUrl> webAddress(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A scheme is letters first, then letters, digits, "+", "-" or "."; "host:8080" names a port.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(?:[/?#]|$))"));
    const bool hasScheme = scheme.match(text).hasMatch();
    const QUrl url(hasScheme ? text : QStringLiteral("http://") + text, QUrl::TolerantMode);
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString registeredBrowser()
{
    // Compared in upper case. Two pairs of names map to a path held in another setting; any other
    // value is taken as the program to start.
    const QString application = machineSetting(kBrowserDdeKey).toUpper();
    if (application == QLatin1String("IEXPLORER") || application == QLatin1String("IEXPLORE"))
        return machineSetting(kIexplorePathKey);
    if (application == QLatin1String("NETSCAPE") || application == QLatin1String("NSSHELL"))
        return machineSetting(kNetscapePathKey);
    return application;
}

LaunchOutcome LaunchBrowser(const QString& address, QWidget* owner)
{
    const std::optional<QUrl> url = webAddress(address);
    if (!url) {
        dialogs::showMessage(kNotWebAddress.arg(shownAddress(address)), dialogs::MessageIcon::Error, owner);
        return LaunchOutcome::Refused;
    }
    // The address is the browser's one argument: no shell and no command line made of text, so
    // nothing in the address can be taken for a switch or a second command.
    const QString browser = registeredBrowser();
    if (!browser.trimmed().isEmpty() && QProcess::startDetached(browser, {url->toString(QUrl::FullyEncoded)}))
        return LaunchOutcome::Browser;
    // Reached when no browser is set or it fails to start. The address is checked again before it
    // is opened.
    return OpenUrlWithShell(address) ? LaunchOutcome::Shell : LaunchOutcome::Failed;
}

bool OpenUrlWithShell(const QString& address)
{
    const std::optional<QUrl> url = webAddress(address);
    return url && QDesktopServices::openUrl(*url);
}

QString helpAddress()
{
    return QStringLiteral("https://") + remote::webHost() + QStringLiteral("/ReminderHelp.html");
}

QString homePageAddress()
{
    return QStringLiteral("https://") + remote::webHost();
}

void GetHelp()
{
    // The outcome is dropped; a refused address has already been reported to the user.
    LaunchBrowser(helpAddress());
}

} // namespace menu
