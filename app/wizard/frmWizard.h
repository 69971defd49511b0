#pragma once

#include "app/remote/CellServers.h"
#include "app/store/Alarm.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace controls {
class HoverButton;
}
namespace dialogs {
class PictureLabel;
}
namespace remote {
class RemoteSender;
}
namespace scheduler {
class SoundSlot;
}

namespace wizard {

// The reminder wizard: three pages in one window (name and message; schedule; extra notifications)
// with Next (Finish on the last page), Back and Cancel. It neither files nor saves anything: Finish
// checks the pages, builds one reminder record and closes; the command that opened it reads the
// record from result(). Cancel, the close box and Escape close it without a result.
//
// Creating the window is its load: the first page, "AM", today on the calendar, the provider list
// read afresh from the cell services file, and the recent entries restored from the settings.
class frmWizard : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Reminder Wizard");
    static inline const QString kTitle = QStringLiteral("Create a Reminder");
    static inline const QString kNext = QStringLiteral("&Next");
    static inline const QString kFinish = QStringLiteral("&Finish");
    static inline const QString kBrowseEntry = QStringLiteral("[Browse for MP3 file]");
    static inline const QString kChooseEmail = QStringLiteral("[Choose or enter an Email Address]");
    static inline const QString kMp3Filter = QStringLiteral("MP3 File (*.mp3)");

    // The messages of the checks and of the page's commands.
    static inline const QString kNeedName = QStringLiteral("You must give your reminder a name.");
    static inline const QString kNeedMessage =
        QStringLiteral("You must give your reminder a message to display.");
    static inline const QString kNeedMp3 =
        QStringLiteral("You must provide a proper path to a custom MP3 file.");
    static inline const QString kNeedEmail =
        QStringLiteral("You must provide a valid email you want to send the reminder to.");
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

    // The page descriptions.
    static QString pageDescription(int page);

    // With the program's provider list file, send thread and media player slot. The provider list
    // may be named explicitly (tests); the empty text means the shipped one.
    explicit frmWizard(QWidget* owner = nullptr, const QString& cellServicesPath = QString());
    ~frmWizard() override;

    // Where the test message goes and what the preview plays through (the program's by default).
    void setRemoteSender(remote::RemoteSender* sender);
    void setMediaPlayer(scheduler::SoundSlot* media);
    // Where a chosen MP3 file comes from; by default a file dialog with the MP3 filter.
    using BrowseForFile = std::function<QString(QWidget* owner)>;
    void setBrowseForFile(BrowseForFile browse);
    // A further check of the name, run on leaving the first page and on Finish: the message that
    // refuses the name, or the empty text.
    using NameCheck = std::function<QString(const QString& name)>;
    void setNameCheck(NameCheck check);

    // Sets the controls from a stored reminder, as the edit command does before showing the
    // wizard. Ticking a box or choosing an option has the effect of the user's click.
    void fillFrom(const store::Alarm& alarm);

    // The record Finish built; nothing while the wizard has not finished.
    const std::optional<store::Alarm>& result() const { return m_result; }

    // The window's navigation, as its buttons run it.
    void cmdNext_Click();
    void cmdBack_Click();
    void cmbClose_Click();
    // The commands of the last page.
    void cmdPreview_Click();
    void cmdTestCell_Click();
    void browseForMp3();

    int currentPage() const { return m_page; }
    QString nextCaption() const;
    bool testInFlight() const { return m_testInFlight; }
    bool providersLoaded() const { return m_providersLoaded; }
    const remote::CellServers& providers() const { return m_servers; }

    // The controls, for the commands and the tests.
    QWidget* frame(int page) const { return fraReminder[static_cast<size_t>(page)]; }
    QLabel* titleLabel() const { return lblWizardTitle; }
    QLabel* descriptionLabel() const { return lblWizardDesc; }
    controls::HoverButton* nextButton() const { return cmdNext; }
    controls::HoverButton* backButton() const { return cmdBack; }
    controls::HoverButton* cancelButton() const { return cmbClose; }
    QLineEdit* nameBox() const { return txtReminderName; }
    QPlainTextEdit* messageBox() const { return txtDescMessage; }
    QRadioButton* oneTimeOption() const { return optOneTime; }
    QRadioButton* dailyOption() const { return optDaily; }
    QRadioButton* weeklyOption() const { return optWeekly; }
    QRadioButton* monthlyOption() const { return optMonthly; }
    QCalendarWidget* calendar() const { return cldAlarm; }
    QLineEdit* timeBox() const { return txtAlarmTime; }
    QComboBox* halfList() const { return cboAlarmTime; }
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
    void buildPage0(QWidget* page);
    void buildPage1(QWidget* page);
    void buildPage2(QWidget* page);

    void Form_Load(const QString& cellServicesPath);
    void LoadCellServices(const QString& path);
    void restoreRecentEntries();

    void showPage(int page);
    void advance();
    bool checkFirstPage();
    bool checkLastPage();
    bool checkName();
    void Finish();
    void tell(const QString& message, QWidget* focus, int page = -1);

    void updateDailyCaption();
    void updateDateCaptions(const QDate& date);
    void chkMP3_Click();
    void chkEmail_Click();
    void chkSMS_Click();
    void updateOnlineWarning();
    void cboMP3_Click(int index);
    void onTestAnswered(bool sent);
    void endTestCursor();

    // The provider chosen in the list, or null.
    const remote::CellServer* chosenProvider() const;
    bool mp3Selected() const;

    std::array<QWidget*, 3> fraReminder{};
    QLabel* lblWizardTitle;
    QLabel* lblWizardDesc;
    dialogs::PictureLabel* Image1;
    controls::HoverButton* cmdNext;
    controls::HoverButton* cmdBack;
    controls::HoverButton* cmbClose;

    QLineEdit* txtReminderName;
    QPlainTextEdit* txtDescMessage;
    QLabel* lblAlarmNameDesc;

    QRadioButton* optOneTime;
    QRadioButton* optDaily;
    QRadioButton* optWeekly;
    QRadioButton* optMonthly;
    QCalendarWidget* cldAlarm;
    QLineEdit* txtAlarmTime;
    QComboBox* cboAlarmTime;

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

    int m_page = 0;
    std::optional<store::Alarm> m_result;
    remote::CellServers m_servers;
    bool m_providersLoaded = false;
    NameCheck m_nameCheck;
    BrowseForFile m_browse;
    QPointer<remote::RemoteSender> m_sender;
    QPointer<scheduler::SoundSlot> m_media;
    bool m_testInFlight = false;
    bool m_cursorOverridden = false;
};

} // namespace wizard
