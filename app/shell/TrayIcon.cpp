#include "app/shell/TrayIcon.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/WindowLook.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace shell {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setObjectName(QStringLiteral("KeldroReminderTrayIcon"));
    m_icon->setIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
    m_icon->setToolTip(kToolTip);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        emit used();
        if (reason == QSystemTrayIcon::DoubleClick)
            emit doubleClicked();
    });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setMenu(QMenu* menu)
{
    if (m_icon)
        m_icon->setContextMenu(menu);
}

void TrayIcon::add()
{
    if (m_icon)
        m_icon->show();
}

void TrayIcon::remove()
{
    if (!m_icon)
        return;
    m_icon->hide();
    delete m_icon.data();
}

bool TrayIcon::isAdded() const
{
    return m_icon && m_icon->isVisible();
}

} // namespace shell
