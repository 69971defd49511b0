#include "app/menu/frmMenu.h"

#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/WindowLook.h"
#include "app/menu/MenuHost.h"

#include <QAction>
#include <QMenu>

namespace menu {

frmMenu::frmMenu(MenuHost& host, QObject* parent) : QObject(parent), m_host(host), mnuPopUp(new QMenu)
{
    setObjectName(QStringLiteral("frmMenu"));
    mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    mnuPopUp->setFont(dialogs::WindowLook::windowFont());

    QAction* view = addItem(QStringLiteral("mnuViewReminders"), QStringLiteral("&View Reminders"));
    connect(view, &QAction::triggered, this, &frmMenu::mnuViewReminders_Click);
    mnuPopUp->addSeparator()->setObjectName(QStringLiteral("mnuPopSep2"));
    QAction* close = addItem(QStringLiteral("mnuCloseReminder"), QStringLiteral("&Close Keldro Reminder"));
    connect(close, &QAction::triggered, this, &frmMenu::mnuCloseReminder_Click);
}

frmMenu::~frmMenu()
{
    delete mnuPopUp;
}

QAction* frmMenu::addItem(const QString& name, const QString& caption)
{
    QAction* action = mnuPopUp->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction* frmMenu::item(const QString& name) const
{
    for (QAction* action : mnuPopUp->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void frmMenu::mnuViewReminders_Click()
{
    m_host.viewReminders();
}

void frmMenu::mnuCloseReminder_Click()
{
    // Yes ends the program; No, or closing the question, leaves everything as it was.
    if (dialogs::askQuestion())
        m_host.exitSequence();
}

} // namespace menu
