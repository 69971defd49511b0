#include "app/menu/frmMenu.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/WindowLook.h"
#include "app/dialogs/frmAbout.h"
#include "app/menu/MenuHost.h"
#include "app/menu/UpdateFeed.h"
#include "app/menu/WebBrowser.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

namespace menu {

frmMenu::frmMenu(MenuHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_feed(new UpdateFeed(this))
{
    setObjectName(QStringLiteral("frmMenu"));
    connect(m_feed, &UpdateFeed::answered, this, &frmMenu::feedAnswered);
}

QMenu* frmMenu::popUp()
{
    if (!mnuPopUp)
        makePopUp();
    return mnuPopUp;
}

void frmMenu::makePopUp()
{
    mnuPopUp = new QMenu;
    mnuPopUp->setObjectName(QStringLiteral("mnuPopUp"));
    mnuPopUp->setFont(dialogs::WindowLook::windowFont());

    QAction* create = addItem(QStringLiteral("mnuCreateReminder"), QStringLiteral("&Create Reminder"));
    create->setIcon(dialogs::Artwork::icon(kCreatePicture));
    connect(create, &QAction::triggered, this, &frmMenu::mnuCreateReminder_Click);
    QAction* view = addItem(QStringLiteral("mnuViewReminders"), QStringLiteral("&View Reminders"));
    connect(view, &QAction::triggered, this, &frmMenu::mnuViewReminders_Click);
    QAction* import = addItem(QStringLiteral("mnuImportReminders"), QStringLiteral("&Import Reminders…"));
    connect(import, &QAction::triggered, this, &frmMenu::mnuImportReminders_Click);
    QAction* exportAll = addItem(QStringLiteral("mnuExportReminders"), QStringLiteral("&Export Reminders…"));
    connect(exportAll, &QAction::triggered, this, &frmMenu::mnuExportReminders_Click);
    mnuPopUp->addSeparator()->setObjectName(QStringLiteral("mnuPopSep1"));
    QAction* help = addItem(QStringLiteral("mnuOnlineHelp"), QStringLiteral("View Online &Help"));
    help->setIcon(dialogs::Artwork::icon(kHelpPicture));
    connect(help, &QAction::triggered, this, &frmMenu::mnuOnlineHelp_Click);
    QAction* updates = addItem(QStringLiteral("mnuCheckUpdates"), QStringLiteral("Check For &Updates"));
    connect(updates, &QAction::triggered, this, &frmMenu::mnuCheckUpdates_Click);
    QAction* about = addItem(QStringLiteral("mnuAboutReminder"), QStringLiteral("&About Keldro Reminder"));
    connect(about, &QAction::triggered, this, &frmMenu::mnuAboutReminder_Click);
    mnuPopUp->addSeparator()->setObjectName(QStringLiteral("mnuPopSep2"));
    QAction* close = addItem(QStringLiteral("mnuCloseReminder"), QStringLiteral("&Close Keldro Reminder"));
    connect(close, &QAction::triggered, this, &frmMenu::mnuCloseReminder_Click);
}

frmMenu::~frmMenu()
{
    delete m_about.data();
    if (m_checking && m_feed->isReading())
        QGuiApplication::restoreOverrideCursor();
    delete mnuPopUp;
}

QAction* frmMenu::addItem(const QString& name, const QString& caption)
{
    QAction* action = mnuPopUp->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction* frmMenu::item(const QString& name)
{
    for (QAction* action : popUp()->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void frmMenu::mnuCreateReminder_Click()
{
    m_host.createReminder();
}

void frmMenu::mnuViewReminders_Click()
{
    m_host.viewReminders();
}

void frmMenu::mnuImportReminders_Click()
{
    if (!m_host.hasExited())
        m_host.importReminders();
}

void frmMenu::mnuExportReminders_Click()
{
    if (!m_host.hasExited())
        m_host.exportReminders();
}

void frmMenu::mnuOnlineHelp_Click()
{
    if (m_host.hasExited())
        return;
    GetHelp();
}

void frmMenu::mnuCheckUpdates_Click()
{
    // One check at a time: a second request while one runs starts nothing.
    if (m_checking || m_host.hasExited())
        return;
    if (!m_feed->ReadUpdateFeed(updateFeedAddress(), kApplicationName, ownVersionText()))
        return;
    m_checking = true;
    // The program stays usable while it waits: the busy pointer, not a frozen one.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

void frmMenu::feedAnswered(const QString& answer)
{
    QGuiApplication::restoreOverrideCursor();
    // Once the program's end has begun, the check tells nothing and opens nothing.
    if (!m_host.hasExited())
        tellUpdateAnswer(answer.trimmed());
    m_checking = false;
    emit updateCheckFinished();
}

void frmMenu::tellUpdateAnswer(const QString& download)
{
    if (download == kConnectError) {
        dialogs::showMessage(kUnableToConnect);
    } else if (download.isEmpty()) {
        dialogs::showMessage(kNewestVersion);
    } else {
        dialogs::showMessage(kNewerVersion);
        // The end may have come while the message waited for the user (a log-out, a request to
        // stop, the close command): its loop has ended, and the download page stays closed.
        if (!m_host.hasExited())
            LaunchBrowser(download);
    }
}

void frmMenu::mnuAboutReminder_Click()
{
    // Asked for again while it is open, the same window comes to the front.
    if (!m_about) {
        m_about = new dialogs::frmAbout(homePageAddress());
        connect(m_about, &dialogs::frmAbout::linkClicked, m_about,
                [this, about = m_about](const QString& address) {
                    if (!m_host.hasExited())
                        LaunchBrowser(address, about);
                });
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void frmMenu::mnuCloseReminder_Click()
{
    // Yes ends the program; No, or closing the question, leaves everything as it was.
    if (dialogs::askQuestion())
        m_host.exitSequence();
}

} // namespace menu
