/*
 * Owns the platform tray icon as a child object and turns its activations into the doubleClicked
 * and used signals, using the caller's menu maker for the menu. The tray kind is asked for in the
 * initializer list, before the QSystemTrayIcon is made. After remove deletes the icon, the
 * QPointer is null and add, remove and isAdded do nothing.
 */
#include "app/shell/TrayIcon.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/WindowLook.h"
#include "app/shell/TrayKind.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace shell {

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), m_statusNotifier(TrayKind::isStatusNotifierTray()), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setObjectName(QStringLiteral("KeldroReminderTrayIcon"));
    m_icon->setIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
    m_icon->setToolTip(kToolTip);
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::handleActivation);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setMenu(MenuMaker makeMenu)
{
    m_makeMenu = std::move(makeMenu);
}

void TrayIcon::add()
{
    if (!m_icon)
        return;
    // Only a D-Bus tray gets its menu up front; an XEmbed tray's menu waits for Context.
    if (m_statusNotifier && m_makeMenu)
        m_icon->setContextMenu(m_makeMenu());
    m_icon->show();
}

void TrayIcon::handleActivation(QSystemTrayIcon::ActivationReason reason)
{
    // used is emitted for every reason, before any other signal.
    emit used();
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        emit doubleClicked();
        break;
    case QSystemTrayIcon::Trigger:
        // A single click does nothing where the tray reports clicks; a D-Bus tray's host reports
        // only this one activation, which stands for the double-click.
        if (m_statusNotifier)
            emit doubleClicked();
        break;
    case QSystemTrayIcon::Context:
        // The maker runs on each right-click; a null menu pops nothing up.
        if (m_makeMenu) {
            if (QMenu* menu = m_makeMenu())
                menu->popup(QCursor::pos());
        }
        break;
    default:
        break;
    }
}

void TrayIcon::remove()
{
    if (!m_icon)
        return;
    m_icon->hide();
    // Deleting the icon nulls m_icon, so a second remove returns at once.
    delete m_icon.data();
}

bool TrayIcon::isAdded() const
{
    return m_icon && m_icon->isVisible();
}

} // namespace shell
