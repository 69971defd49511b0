#pragma once

#include "app/remote/CellServers.h"
#include "app/store/Alarm.h"
#include "app/wizard/NotifyPlacement.h"
#include "app/wizard/Refusal.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace controls {
class HoverButton;
}
namespace remote {
class RemoteSender;
}
namespace scheduler {
class SoundSlot;
}

namespace wizard {

// The wizard's last page: what happens besides the alert when the reminder goes off. A custom MP3
// file (with a preview), an e-mail address and an SMS text message to a cell number at a provider's
// gateway, each with the entries used before; a test message goes out at once.
class NotifyPage : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kBrowseEntry = QStringLiteral("[Browse for MP3 file]");
    static inline const QString kChooseEmail = QStringLiteral("[Choose or enter an Email Address]");
    static inline const QString kMp3Filter = QStringLiteral("MP3 File (*.mp3)");

    static inline const QString kNeedMp3 =
        QStringLiteral("You must provide a proper path to a custom MP3 file.");
    static inline const QString kNeedEmail =
        QStringLiteral("You must provide a valid email you want to send the reminder to.");
    // A ";" would cut the entry in two in the reminder's notification list.
    static inline const QString kMp3HoldsSeparator =
        QStringLiteral("The path of the MP3 file must not contain \";\". Please rename the file or its "
                       "folder, or choose another file.");
    static inline const QString kEmailHoldsSeparator =
        QStringLiteral("The email address must not contain \";\". Please enter one address only.");
    static inline const QString kNeedService =
        QStringLiteral("You must select your service provider from the available list.");
    static inline const QString kNeedCell = QStringLiteral("You must enter your cell phone or pager number.");
    static inline const QString kPlayerFailed =
        QStringLiteral("Unable to connect to Media Player ActiveX control (WMPlayer.ocx).");
    static inline const QString kTestFailed = QStringLiteral(
        "Unable to send message, our servers could be down or you might be behind a firewall.  "
        "Visit our knowledge base for more info.");
    static inline const QString kTestSent =
        QStringLiteral("Message has been sent, depending on your service provider it may take a few minutes "
                       "before you receive it.");

    explicit NotifyPage(QWidget* parent);
    ~NotifyPage() override;

    // Where the test message goes and what the preview plays through (the program's by default).
    void setRemoteSender(remote::RemoteSender* sender);
    void setMediaPlayer(scheduler::SoundSlot* media);
    // Where a chosen MP3 file comes from; by default a file dialog with the MP3 filter.
    using BrowseForFile = std::function<QString(QWidget* owner)>;
    void setBrowseForFile(BrowseForFile browse);
    // The text the test message carries: the reminder's message.
    void setMessageSource(std::function<QString()> message);

    // The first state of a run: the provider list read from the file (a list that cannot be read
    // is said in a message box over `messageOwner`), then the entries used before.
    void load(const QString& cellServicesPath, QWidget* messageOwner);
    // The options of a stored reminder's notification list. Entries no option can show are kept,
    // in their places, for read().
    void fill(const store::Alarm& alarm);
    // The options chosen can be stored; the first that cannot refuses. An MP3 file must exist and
    // neither its path nor the e-mail address may hold ";". The sound file of the edited reminder,
    // left as it was, is kept as it stands.
    std::optional<Refusal> check() const;
    // The notification list: the options chosen, and the entries of the edited list kept.
    void read(store::Alarm& alarm) const;
    // The entries used, kept for the next run.
    void saveRecentEntries() const;

    void cmdPreview_Click();
    void cmdTestCell_Click();
    void browseForMp3();

    bool testInFlight() const { return m_testInFlight; }
    bool providersLoaded() const { return m_providersLoaded; }
    const remote::CellServers& providers() const { return m_servers; }

    QCheckBox* mp3Check() const { return chkMP3; }
    QComboBox* mp3List() const { return cboMP3; }
    controls::HoverButton* previewButton() const { return cmdPreview; }
    QCheckBox* emailCheck() const { return chkEmail; }
    QComboBox* emailList() const { return cboEmail; }
    QCheckBox* smsCheck() const { return chkSMS; }
    QLabel* serviceLabel() const { return lblSelectService; }
    QComboBox* serviceList() const { return cboService; }
    QLabel* cellLabel() const { return lblCellNo; }
    QLineEdit* cellBox() const { return txtCellNo; }
    controls::HoverButton* testButton() const { return cmdTestCell; }
    QLabel* onlineWarning() const { return lblOnlineWarning; }

signals:
    // A test message was answered (after its message was shown).
    void testAnswered(bool sent);

private:
    void LoadCellServices(const QString& path, QWidget* messageOwner);
    void restoreRecentEntries();

    void chkMP3_Click();
    void chkEmail_Click();
    void chkSMS_Click();
    void updateOnlineWarning();
    void cboMP3_Click(int index);
    void tell(const QString& message, QWidget* focus);
    void onTestAnswered(bool sent);
    void endTestCursor();

    // The position in the list of the first provider with this gateway, or -1.
    int providerAt(const QString& gateway) const;
    // The provider listed at a position (by its name), or null.
    const remote::CellServer* providerOf(int position) const;
    // The provider chosen in the list, or null.
    const remote::CellServer* chosenProvider() const;
    bool mp3Selected() const;
    // The sound file as it goes into the list: the edited reminder's own entry when it is left as it
    // was, otherwise the absolute path of the file named.
    QString mp3Entry() const;
    bool mp3Unchanged() const;

    QCheckBox* chkMP3;
    QComboBox* cboMP3;
    controls::HoverButton* cmdPreview;
    QCheckBox* chkEmail;
    QComboBox* cboEmail;
    QCheckBox* chkSMS;
    QLabel* lblSelectService;
    QComboBox* cboService;
    QLabel* lblCellNo;
    QLineEdit* txtCellNo;
    controls::HoverButton* cmdTestCell;
    QLabel* lblOnlineWarning;

    // Where the entries of the reminder being edited went; empty for a new reminder.
    NotifyPlacement m_placement;
    remote::CellServers m_servers;
    bool m_providersLoaded = false;
    BrowseForFile m_browse;
    std::function<QString()> m_message;
    QPointer<remote::RemoteSender> m_sender;
    QPointer<scheduler::SoundSlot> m_media;
    bool m_testInFlight = false;
    bool m_cursorOverridden = false;
};

} // namespace wizard
