#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>

class QMenu;

namespace shell {

// The bell in the notification area with the tool tip "Keldro Reminder". Added once by the
// start-up sequence and removed at once by the exit sequence. A double-click and a right-click
// are passed on; a single click does nothing.
//
// On trays of the D-Bus kind (StatusNotifierItem) the host reports one activation and never a
// double-click: there the activation counts as the double-click. On either kind the right-click
// (or the host's request for the context menu) pops up the program's menu. A D-Bus tray is given
// the menu when the icon is added, so that a host that draws the menu itself has it; an XEmbed
// tray's menu is made at the first right-click.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    static inline const QString kToolTip = QStringLiteral("Keldro Reminder");

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // The tray menu, popped up by a right-click: what makes it (or hands back the one made before).
    using MenuMaker = std::function<QMenu*()>;
    void setMenu(MenuMaker makeMenu);

    void add();
    // Takes the icon out of the notification area at once.
    void remove();
    bool isAdded() const;
    // Whether the icon lives on a tray of the D-Bus kind.
    bool onStatusNotifierTray() const { return m_statusNotifier; }

    // The platform's icon object (null once removed).
    QSystemTrayIcon* platformIcon() const { return m_icon; }

    // What the tray reported, as it reaches the program.
    void handleActivation(QSystemTrayIcon::ActivationReason reason);
    // Sets the tray's kind instead of asking the desktop (the tests try both kinds).
    void setStatusNotifierTray(bool statusNotifierTray) { m_statusNotifier = statusNotifierTray; }

signals:
    void doubleClicked();
    // Any notification of the icon (a click, the menu): the window resets its hover decorations.
    void used();

private:
    bool m_statusNotifier; // decided before the platform's icon is made, as the platform decides
    QPointer<QSystemTrayIcon> m_icon;
    MenuMaker m_makeMenu;
};

} // namespace shell
