#pragma once

#include "app/store/Alarm.h"
#include "app/wizard/NamePage.h"
#include "app/wizard/NotifyPage.h"
#include "app/wizard/Refusal.h"
#include "app/wizard/SchedulePage.h"

#include <QDialog>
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

namespace wizard {

// The reminder wizard: three pages in one window (name and message; schedule; extra notifications)
// with Next (Finish on the last page), Back and Cancel. It neither files nor saves anything: Finish
// checks the pages, builds one reminder record and closes; the command that opened it reads the
// record from result(). Cancel, the close box and Escape close it without a result.
//
// The window holds the navigation and runs the checks; each page fills its controls from a record
// and reads its part of the record back. Creating the window is its load: the first page, "AM",
// today on the calendar, the provider list read afresh from the cell services file, and the recent
// entries restored from the settings.
class frmWizard : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Reminder Wizard");
    static inline const QString kTitle = QStringLiteral("Create a Reminder");
    static inline const QString kNext = QStringLiteral("&Next");
    static inline const QString kFinish = QStringLiteral("&Finish");
    static inline const QString& kBrowseEntry = NotifyPage::kBrowseEntry;
    static inline const QString& kChooseEmail = NotifyPage::kChooseEmail;
    static inline const QString& kMp3Filter = NotifyPage::kMp3Filter;

    // The messages of the checks and of the last page's commands.
    static inline const QString& kNeedName = NamePage::kNeedName;
    static inline const QString& kNeedMessage = NamePage::kNeedMessage;
    static inline const QString& kNeedMp3 = NotifyPage::kNeedMp3;
    static inline const QString& kNeedEmail = NotifyPage::kNeedEmail;
    static inline const QString& kMp3HoldsSeparator = NotifyPage::kMp3HoldsSeparator;
    static inline const QString& kEmailHoldsSeparator = NotifyPage::kEmailHoldsSeparator;
    static inline const QString& kNeedService = NotifyPage::kNeedService;
    static inline const QString& kNeedCell = NotifyPage::kNeedCell;
    static inline const QString& kPlayerFailed = NotifyPage::kPlayerFailed;
    static inline const QString& kTestFailed = NotifyPage::kTestFailed;
    static inline const QString& kTestSent = NotifyPage::kTestSent;

    // The page descriptions.
    static QString pageDescription(int page);

    // With the program's provider list file, send thread and media player slot. The provider list
    // may be named explicitly (tests); the empty text means the shipped one.
    explicit frmWizard(QWidget* owner = nullptr, const QString& cellServicesPath = QString());

    // Where the test message goes and what the preview plays through (the program's by default).
    void setRemoteSender(remote::RemoteSender* sender) { m_options->setRemoteSender(sender); }
    void setMediaPlayer(scheduler::SoundSlot* media) { m_options->setMediaPlayer(media); }
    // Where a chosen MP3 file comes from; by default a file dialog with the MP3 filter.
    using BrowseForFile = NotifyPage::BrowseForFile;
    void setBrowseForFile(BrowseForFile browse) { m_options->setBrowseForFile(std::move(browse)); }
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
    void cmdPreview_Click() { m_options->cmdPreview_Click(); }
    void cmdTestCell_Click() { m_options->cmdTestCell_Click(); }
    void browseForMp3() { m_options->browseForMp3(); }

    int currentPage() const { return m_page; }
    QString nextCaption() const;
    bool testInFlight() const { return m_options->testInFlight(); }
    bool providersLoaded() const { return m_options->providersLoaded(); }
    const remote::CellServers& providers() const { return m_options->providers(); }

    // The pages.
    NamePage* namePage() const { return m_name; }
    SchedulePage* schedulePage() const { return m_schedule; }
    NotifyPage* notifyPage() const { return m_options; }

    // The controls, for the commands and the tests.
    QWidget* frame(int page) const { return fraReminder[static_cast<size_t>(page)]; }
    QLabel* titleLabel() const { return lblWizardTitle; }
    QLabel* descriptionLabel() const { return lblWizardDesc; }
    controls::HoverButton* nextButton() const { return cmdNext; }
    controls::HoverButton* backButton() const { return cmdBack; }
    controls::HoverButton* cancelButton() const { return cmbClose; }
    QLineEdit* nameBox() const { return m_name->nameBox(); }
    QPlainTextEdit* messageBox() const { return m_name->messageBox(); }
    QRadioButton* oneTimeOption() const { return m_schedule->oneTimeOption(); }
    QRadioButton* dailyOption() const { return m_schedule->dailyOption(); }
    QRadioButton* weeklyOption() const { return m_schedule->weeklyOption(); }
    QRadioButton* monthlyOption() const { return m_schedule->monthlyOption(); }
    QCalendarWidget* calendar() const { return m_schedule->calendar(); }
    QLineEdit* timeBox() const { return m_schedule->timeBox(); }
    QComboBox* halfList() const { return m_schedule->halfList(); }
    QCheckBox* mp3Check() const { return m_options->mp3Check(); }
    QComboBox* mp3List() const { return m_options->mp3List(); }
    controls::HoverButton* previewButton() const { return m_options->previewButton(); }
    QCheckBox* emailCheck() const { return m_options->emailCheck(); }
    QComboBox* emailList() const { return m_options->emailList(); }
    QCheckBox* smsCheck() const { return m_options->smsCheck(); }
    QLabel* serviceLabel() const { return m_options->serviceLabel(); }
    QComboBox* serviceList() const { return m_options->serviceList(); }
    QLabel* cellLabel() const { return m_options->cellLabel(); }
    QLineEdit* cellBox() const { return m_options->cellBox(); }
    controls::HoverButton* testButton() const { return m_options->testButton(); }
    QLabel* onlineWarning() const { return m_options->onlineWarning(); }

signals:
    // A test message was answered (after its message was shown).
    void testAnswered(bool sent);

private:
    void Form_Load(const QString& cellServicesPath);

    void showPage(int page);
    void advance();
    bool checkFirstPage();
    bool checkLastPage();
    // Shows the refusal (on its page) and puts the focus on its control; false when there is one.
    bool passes(const std::optional<Refusal>& refusal, int page);
    std::optional<Refusal> checkName() const;
    void Finish();
    void tell(const QString& message, QWidget* focus, int page);

    std::array<QWidget*, 3> fraReminder{};
    NamePage* m_name;
    SchedulePage* m_schedule;
    NotifyPage* m_options;
    QLabel* lblWizardTitle;
    QLabel* lblWizardDesc;
    dialogs::PictureLabel* Image1;
    controls::HoverButton* cmdNext;
    controls::HoverButton* cmdBack;
    controls::HoverButton* cmbClose;

    int m_page = 0;
    std::optional<store::Alarm> m_result;
    NameCheck m_nameCheck;
};

} // namespace wizard
