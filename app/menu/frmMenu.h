#pragma once

#include "app/dialogs/frmAbout.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace menu {

class MenuHost;
class UpdateFeed;

// The tray menu: mnuPopUp with its items, their access letters and icons, in the Verdana window
// font. It is never shown as a window; the tray icon pops mnuPopUp up at the pointer. One menu
// lives for the whole run; mnuPopUp itself is made when it is first asked for (where the tray
// pops it up only on a right-click, a program that is never right-clicked makes none).
class frmMenu : public QObject
{
    Q_OBJECT

public:
    static inline const QString kCreatePicture = QStringLiteral(":/views/new.svg");
    static inline const QString kHelpPicture = QStringLiteral(":/views/help.svg");

    static inline const QString kNewestVersion =
        QStringLiteral("You have the newest version of Keldro Reminder installed.");
    static inline const QString kNewerVersion =
        QStringLiteral("There is a newer version of the Keldro Reminder available.");
    static inline const QString kUnableToConnect =
        QStringLiteral("Unable to connect to server, please try again later.");

    explicit frmMenu(MenuHost& host, QObject* parent = nullptr);
    ~frmMenu() override;

    // mnuPopUp, made on the first call.
    QMenu* popUp();
    bool hasPopUp() const { return mnuPopUp != nullptr; }
    QAction* item(const QString& name);

    // The update check's fetch, and whether the command is still running (fetching, or telling
    // the user what it found).
    UpdateFeed* updateFeed() const { return m_feed; }
    bool checkingForUpdates() const { return m_checking; }
    // The About window while it is open.
    dialogs::frmAbout* aboutWindow() const { return m_about.data(); }

    // The item handlers.
    void mnuCreateReminder_Click();
    void mnuViewReminders_Click();
    void mnuImportReminders_Click();
    void mnuExportReminders_Click();
    void mnuOnlineHelp_Click();
    void mnuCheckUpdates_Click();
    void mnuAboutReminder_Click();
    void mnuCloseReminder_Click();

signals:
    // The update check has told the user what it found.
    void updateCheckFinished();

private:
    void makePopUp();
    QAction* addItem(const QString& name, const QString& caption);
    void feedAnswered(const QString& answer);
    // The message for the feed's answer, then the download page when it names one.
    void tellUpdateAnswer(const QString& download);

    MenuHost& m_host;
    QMenu* mnuPopUp = nullptr;
    UpdateFeed* m_feed;
    bool m_checking = false;
    QPointer<dialogs::frmAbout> m_about;
};

} // namespace menu
