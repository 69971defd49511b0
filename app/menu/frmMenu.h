#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace menu {

class MenuHost;

// The tray menu: mnuPopUp with its items, in the Verdana window font. It is never shown as a
// window; the tray icon pops mnuPopUp up at the pointer.
class frmMenu : public QObject
{
    Q_OBJECT

public:
    explicit frmMenu(MenuHost& host, QObject* parent = nullptr);
    ~frmMenu() override;

    QMenu* popUp() const { return mnuPopUp; }
    QAction* item(const QString& name) const;

    // The item handlers.
    void mnuViewReminders_Click();
    void mnuCloseReminder_Click();

private:
    QAction* addItem(const QString& name, const QString& caption);

    MenuHost& m_host;
    QMenu* mnuPopUp;
};

} // namespace menu
