#include "app/wizard/frmWizard.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/OwnerModal.h"
#include "app/dialogs/PictureLabel.h"
#include "app/dialogs/WindowLook.h"
#include "app/remote/CellServicesFile.h"
#include "app/remote/RemoteSender.h"
#include "app/scheduler/ProgramSound.h"
#include "app/settings/Settings.h"
#include "app/store/DataLocation.h"
#include "app/store/NotifyList.h"
#include "app/wizard/AlarmTimeText.h"
#include "app/wizard/DigitsOnly.h"
#include "app/wizard/RecentList.h"
#include "app/wizard/ScheduleText.h"
#include "controls/HoverButton.h"
#include "controls/RestingOnSurface.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace wizard {
namespace {

// Client area and the fixed parts, in pixels.
constexpr int kWidth = 500;
constexpr int kHeight = 384;
const QRect kTitleRect(16, 10, 400, 18);
const QRect kDescRect(30, 30, 390, 30);
const QRect kImageRect(444, 12, 40, 40);
const QRect kRuleRect(0, 64, kWidth, 1);
const QRect kFrameRect(14, 76, 472, 258);
const QRect kBackRect(247, 350, 75, 23);
const QRect kNextRect(327, 350, 75, 23);
const QRect kCancelRect(411, 350, 75, 23);

const QString kLastMP3s = QStringLiteral("LastMP3s");
const QString kLastEmails = QStringLiteral("LastEmails");
const QString kLastService = QStringLiteral("LastService");
const QString kLastCell = QStringLiteral("LastCell");
const QString kPreviewPicture = QStringLiteral(":/wizard/preview.svg");

QLabel* makeLabel(const QString& text, QWidget* parent, const QRect& rect, bool wrap = false)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    label->setGeometry(rect);
    return label;
}

QString defaultBrowse(QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("cdlMP3"));
    dialog.setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(frmWizard::kMp3Filter);
    if (dialogs::execOwnerModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString frmWizard::pageDescription(int page)
{
    switch (page) {
    case 0:
        return QStringLiteral("Give your reminder a name and description and the press Next.");
    case 1:
        return QStringLiteral(
            "Select the exact date and time for the reminder to be shown and/or sent to you.");
    case 2:
        return QStringLiteral(
            "Choose optional events like using a custom MP3 file, sending an email, and SMS "
            "Text Message.");
    default:
        return QString();
    }
}

frmWizard::frmWizard(QWidget* owner, const QString& cellServicesPath)
    : QDialog(owner, dialogs::WindowLook::toolWindowFlags()), m_browse(&defaultBrowse),
      m_sender(&remote::RemoteSender::instance()), m_media(&scheduler::MediaPlayer())
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(kCaption);
    setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
    dialogs::WindowLook::apply(this, kWidth, kHeight);

    lblWizardTitle = makeLabel(kTitle, this, kTitleRect);
    lblWizardTitle->setObjectName(QStringLiteral("lblWizardTitle"));
    lblWizardTitle->setFont(dialogs::WindowLook::windowFont(9.75, true));
    lblWizardDesc = makeLabel(pageDescription(0), this, kDescRect, true);
    lblWizardDesc->setObjectName(QStringLiteral("lblWizardDesc"));
    Image1 = new dialogs::PictureLabel(dialogs::WindowLook::kBellPicture, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kImageRect);
    auto* rule = new QFrame(this);
    rule->setGeometry(kRuleRect);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setStyleSheet(QStringLiteral("color: #A9B4C2"));

    auto* resting = controls::RestingOnSurface::install(this);
    for (size_t i = 0; i < fraReminder.size(); ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("fraReminder_%1").arg(i));
        page->setGeometry(kFrameRect);
        page->setMouseTracking(true);
        page->setVisible(i == 0);
        resting->addSurface(page);
        fraReminder[i] = page;
    }
    buildPage0(fraReminder[0]);
    buildPage1(fraReminder[1]);
    buildPage2(fraReminder[2]);

    cmdBack = new controls::HoverButton(this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setCaption(QStringLiteral("&Back"));
    cmdBack->setShowBorder(true);
    cmdBack->setGeometry(kBackRect);
    cmdBack->setEnabled(false);
    connect(cmdBack, &controls::HoverButton::clicked, this, &frmWizard::cmdBack_Click);

    cmdNext = new controls::HoverButton(this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setCaption(kNext);
    cmdNext->setShowBorder(true);
    cmdNext->setGeometry(kNextRect);
    connect(cmdNext, &controls::HoverButton::clicked, this, &frmWizard::cmdNext_Click);

    cmbClose = new controls::HoverButton(this);
    cmbClose->setObjectName(QStringLiteral("cmbClose"));
    cmbClose->setCaption(QStringLiteral("&Cancel"));
    cmbClose->setShowBorder(true);
    cmbClose->setGeometry(kCancelRect);
    connect(cmbClose, &controls::HoverButton::clicked, this, &frmWizard::cmbClose_Click);

    setTabOrder(txtReminderName, txtDescMessage);
    Form_Load(cellServicesPath);
    txtReminderName->setFocus(Qt::OtherFocusReason);
}

frmWizard::~frmWizard()
{
    // A test message still out is answered to nobody; the pointer comes back now.
    endTestCursor();
}

void frmWizard::buildPage0(QWidget* page)
{
    makeLabel(QStringLiteral("Reminder Name:"), page, QRect(0, 4, 200, 16));
    txtReminderName = new QLineEdit(page);
    txtReminderName->setObjectName(QStringLiteral("txtReminderName"));
    txtReminderName->setGeometry(0, 22, 300, 22);

    makeLabel(QStringLiteral("Description/Message:"), page, QRect(0, 56, 200, 16));
    txtDescMessage = new QPlainTextEdit(page);
    txtDescMessage->setObjectName(QStringLiteral("txtDescMessage"));
    txtDescMessage->setGeometry(0, 74, 472, 110);
    txtDescMessage->setTabChangesFocus(true);

    lblAlarmNameDesc = makeLabel(
        QStringLiteral(
            "Enter a name and a message/description of your reminder, the name and message will be what "
            "you see when the reminder alarm goes off."),
        page, QRect(0, 196, 472, 48), true);
    lblAlarmNameDesc->setObjectName(QStringLiteral("lblAlarmNameDesc"));
}

void frmWizard::buildPage1(QWidget* page)
{
    optOneTime = new QRadioButton(ScheduleText::kOneTime, page);
    optOneTime->setObjectName(QStringLiteral("optOneTime"));
    optOneTime->setGeometry(0, 4, 210, 20);
    optOneTime->setChecked(true);
    optDaily = new QRadioButton(QStringLiteral("Every day at ..."), page);
    optDaily->setObjectName(QStringLiteral("optDaily"));
    optDaily->setGeometry(0, 30, 210, 20);
    optWeekly = new QRadioButton(QStringLiteral("Every week on ..."), page);
    optWeekly->setObjectName(QStringLiteral("optWeekly"));
    optWeekly->setGeometry(0, 56, 210, 20);
    optMonthly = new QRadioButton(QStringLiteral("Every month on the ..."), page);
    optMonthly->setObjectName(QStringLiteral("optMonthly"));
    optMonthly->setGeometry(0, 82, 210, 20);
    auto* group = new QButtonGroup(page);
    for (QRadioButton* option : {optOneTime, optDaily, optWeekly, optMonthly})
        group->addButton(option);

    auto* label4 = makeLabel(QStringLiteral("Alarm Time:"), page, QRect(0, 124, 200, 16));
    label4->setObjectName(QStringLiteral("Label4"));
    txtAlarmTime = new QLineEdit(QStringLiteral("9:30"), page);
    txtAlarmTime->setObjectName(QStringLiteral("txtAlarmTime"));
    txtAlarmTime->setGeometry(0, 142, 70, 22);
    txtAlarmTime->setMaxLength(16);
    cboAlarmTime = new QComboBox(page);
    cboAlarmTime->setObjectName(QStringLiteral("cboAlarmTime"));
    cboAlarmTime->addItems({AlarmTimeText::kAm, AlarmTimeText::kPm});
    cboAlarmTime->setGeometry(76, 142, 60, 22);
    auto* label3 = makeLabel(QStringLiteral("* Please keep the same format for the time."), page,
                             QRect(0, 172, 200, 32), true);
    label3->setObjectName(QStringLiteral("Label3"));

    cldAlarm = new QCalendarWidget(page);
    cldAlarm->setObjectName(QStringLiteral("cldAlarm"));
    cldAlarm->setGeometry(222, 0, 250, 200);
    cldAlarm->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cldAlarm->setGridVisible(false);

    connect(txtAlarmTime, &QLineEdit::textChanged, this, &frmWizard::updateDailyCaption);
    connect(cboAlarmTime, &QComboBox::currentIndexChanged, this, &frmWizard::updateDailyCaption);
    connect(cldAlarm, &QCalendarWidget::clicked, this, &frmWizard::updateDateCaptions);
    connect(cldAlarm, &QCalendarWidget::selectionChanged, this,
            [this] { updateDateCaptions(cldAlarm->selectedDate()); });
}

void frmWizard::buildPage2(QWidget* page)
{
    chkMP3 = new QCheckBox(QStringLiteral("Play Custom MP3"), page);
    chkMP3->setObjectName(QStringLiteral("chkMP3"));
    chkMP3->setGeometry(0, 2, 300, 20);
    cboMP3 = new QComboBox(page);
    cboMP3->setObjectName(QStringLiteral("cboMP3"));
    cboMP3->setEditable(true);
    cboMP3->setInsertPolicy(QComboBox::NoInsert);
    cboMP3->addItem(kBrowseEntry);
    cboMP3->setGeometry(20, 24, 412, 22);
    cboMP3->setEnabled(false);
    cmdPreview = new controls::HoverButton(page);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    cmdPreview->setPicture(dialogs::Artwork::icon(kPreviewPicture));
    cmdPreview->setIconSize(QSize(16, 16));
    cmdPreview->setToolTip(QStringLiteral("Preview selected MP3"));
    cmdPreview->setAccessibleName(QStringLiteral("Preview selected MP3"));
    cmdPreview->setGeometry(438, 23, 26, 24);
    cmdPreview->setEnabled(false);

    chkEmail = new QCheckBox(QStringLiteral("Send Reminder to an E-Mail address"), page);
    chkEmail->setObjectName(QStringLiteral("chkEmail"));
    chkEmail->setGeometry(0, 58, 300, 20);
    cboEmail = new QComboBox(page);
    cboEmail->setObjectName(QStringLiteral("cboEmail"));
    cboEmail->setEditable(true);
    cboEmail->setInsertPolicy(QComboBox::NoInsert);
    cboEmail->setGeometry(20, 80, 412, 22);
    cboEmail->setEditText(kChooseEmail);
    cboEmail->setEnabled(false);

    chkSMS = new QCheckBox(QStringLiteral("Send Reminder via SMS Text Message"), page);
    chkSMS->setObjectName(QStringLiteral("chkSMS"));
    chkSMS->setGeometry(0, 114, 300, 20);
    lblSelectService = makeLabel(QStringLiteral("Select Service:"), page, QRect(20, 140, 96, 22));
    lblSelectService->setObjectName(QStringLiteral("lblSelectService"));
    lblSelectService->setEnabled(false);
    cboService = new QComboBox(page);
    cboService->setObjectName(QStringLiteral("cboService"));
    cboService->setGeometry(118, 140, 220, 22);
    cboService->setEnabled(false);
    lblCellNo = makeLabel(QStringLiteral("Cell/Pager No:"), page, QRect(20, 168, 96, 22));
    lblCellNo->setObjectName(QStringLiteral("lblCellNo"));
    lblCellNo->setEnabled(false);
    txtCellNo = new QLineEdit(page);
    txtCellNo->setObjectName(QStringLiteral("txtCellNo"));
    txtCellNo->setGeometry(118, 168, 150, 22);
    txtCellNo->setMaxLength(32);
    txtCellNo->setValidator(new DigitsOnly(txtCellNo));
    txtCellNo->setEnabled(false);
    cmdTestCell = new controls::HoverButton(page);
    cmdTestCell->setObjectName(QStringLiteral("cmdTestCell"));
    cmdTestCell->setCaption(QStringLiteral("Send test message"));
    cmdTestCell->setToolTip(QStringLiteral("Send test message"));
    cmdTestCell->setShowBorder(true);
    cmdTestCell->setGeometry(278, 168, 130, 22);
    cmdTestCell->setEnabled(false);

    lblOnlineWarning = makeLabel(
        QStringLiteral(
            "* You must be connected to the internet at reminder time to send emails or SMS messages."),
        page, QRect(0, 206, 472, 32), true);
    lblOnlineWarning->setObjectName(QStringLiteral("lblOnlineWarning"));
    lblOnlineWarning->hide();

    connect(chkMP3, &QCheckBox::toggled, this, &frmWizard::chkMP3_Click);
    connect(chkEmail, &QCheckBox::toggled, this, &frmWizard::chkEmail_Click);
    connect(chkSMS, &QCheckBox::toggled, this, &frmWizard::chkSMS_Click);
    connect(cboMP3, &QComboBox::activated, this, &frmWizard::cboMP3_Click);
    connect(cmdPreview, &controls::HoverButton::clicked, this, &frmWizard::cmdPreview_Click);
    connect(cmdTestCell, &controls::HoverButton::clicked, this, &frmWizard::cmdTestCell_Click);
}

void frmWizard::setRemoteSender(remote::RemoteSender* sender)
{
    m_sender = sender;
}

void frmWizard::setMediaPlayer(scheduler::SoundSlot* media)
{
    m_media = media;
}

void frmWizard::setBrowseForFile(BrowseForFile browse)
{
    m_browse = browse ? std::move(browse) : BrowseForFile(&defaultBrowse);
}

void frmWizard::setNameCheck(NameCheck check)
{
    m_nameCheck = std::move(check);
}

// ---- Load

void frmWizard::Form_Load(const QString& cellServicesPath)
{
    m_page = 0;
    controls::RestingOnSurface::resetAll(this);
    cboAlarmTime->setCurrentIndex(0);
    updateDailyCaption();
    cldAlarm->setSelectedDate(QDate::currentDate());
    updateDateCaptions(cldAlarm->selectedDate());
    LoadCellServices(cellServicesPath.isEmpty() ? store::DataLocation::cellServicesFilePath()
                                                : cellServicesPath);
    restoreRecentEntries();
}

void frmWizard::LoadCellServices(const QString& path)
{
    cboService->clear();
    m_servers = remote::CellServers();
    std::optional<remote::CellServicesFile::Providers> providers = remote::CellServicesFile::load(path);
    m_providersLoaded = providers.has_value();
    if (!providers) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Reminder"),
                        remote::CellServicesFile::kUnableToLoad, QMessageBox::Ok, parentWidget());
        box.setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
        dialogs::execOwnerModal(box);
        return;
    }
    m_servers = std::move(providers->servers);
    cboService->addItems(providers->names);
    cboService->setCurrentIndex(-1);
}

void frmWizard::restoreRecentEntries()
{
    cboMP3->addItems(RecentList::restore(settings::GetSetting(kLastMP3s)));
    cboMP3->setCurrentIndex(0);

    cboEmail->addItems(RecentList::restore(settings::GetSetting(kLastEmails)));
    cboEmail->setCurrentIndex(-1);
    cboEmail->setEditText(kChooseEmail);

    txtCellNo->setText(settings::GetSetting(kLastCell));

    bool isNumber = false;
    const int service = settings::GetSetting(kLastService).trimmed().toInt(&isNumber);
    cboService->setCurrentIndex(isNumber && service >= 0 && service < cboService->count() ? service : -1);
}

// ---- Edit

void frmWizard::fillFrom(const store::Alarm& alarm)
{
    txtReminderName->setText(alarm.AlarmName());
    txtDescMessage->setPlainText(alarm.AlarmDescription());

    const QString& type = alarm.AlarmType();
    if (type == store::AlarmTypes::Daily)
        optDaily->setChecked(true);
    else if (type == store::AlarmTypes::Weekly)
        optWeekly->setChecked(true);
    else if (type == store::AlarmTypes::Monthly)
        optMonthly->setChecked(true);

    const AlarmTimeText::Fields time = AlarmTimeText::read(alarm.AlarmTime());
    if (time.date) {
        cldAlarm->setSelectedDate(*time.date);
        updateDateCaptions(cldAlarm->selectedDate());
    }
    if (time.time)
        txtAlarmTime->setText(*time.time);
    cboAlarmTime->setCurrentIndex(time.half == AlarmTimeText::kAm ? 0 : 1);

    for (const QString& entry : store::NotifyList::entries(alarm.AlarmNotify())) {
        if (store::NotifyList::isSoundFile(entry)) {
            chkMP3->setChecked(true);
            const int found = cboMP3->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (found >= 0)
                cboMP3->setCurrentIndex(found);
            else
                cboMP3->setEditText(entry); // a file no longer among the recent ones is kept all the same
        }
        if (!entry.contains(QLatin1Char('@')))
            continue;
        const int email = cboEmail->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (email >= 0) {
            cboEmail->setCurrentIndex(email);
            chkEmail->setChecked(true);
            continue;
        }
        // An SMS destination is a number at a listed provider's gateway. Any other address is an
        // e-mail address that has left the recent list: it stays an e-mail address.
        const store::NotifyList::SmsDestination sms = store::NotifyList::splitSmsDestination(entry);
        int provider = -1;
        for (int i = 0; i < cboService->count() && provider < 0; ++i) {
            const remote::CellServer* server = m_servers.Item(cboService->itemText(i));
            if (server && server->ServerAddress() == sms.providerAddress)
                provider = i;
        }
        if (provider < 0) {
            cboEmail->setEditText(entry);
            chkEmail->setChecked(true);
            continue;
        }
        chkSMS->setChecked(true);
        txtCellNo->setText(sms.number);
        cboService->setCurrentIndex(provider);
    }
}

// ---- Navigation

QString frmWizard::nextCaption() const
{
    return cmdNext->caption();
}

void frmWizard::showPage(int page)
{
    fraReminder[static_cast<size_t>(m_page)]->hide();
    m_page = page;
    fraReminder[static_cast<size_t>(m_page)]->show();
    lblWizardDesc->setText(pageDescription(m_page));
    cmdBack->setEnabled(m_page > 0);
    cmdBack->showResting();
    cmdNext->setCaption(m_page == 2 ? kFinish : kNext);
}

void frmWizard::advance()
{
    if (m_page < 2)
        showPage(m_page + 1);
}

void frmWizard::cmdNext_Click()
{
    switch (m_page) {
    case 0:
        if (checkFirstPage() && checkName())
            advance();
        return;
    case 1:
        advance();
        return;
    default:
        if (checkLastPage())
            Finish();
        return;
    }
}

void frmWizard::cmdBack_Click()
{
    if (m_page > 0)
        showPage(m_page - 1);
}

void frmWizard::cmbClose_Click()
{
    reject();
}

void frmWizard::tell(const QString& message, QWidget* focus, int page)
{
    if (page >= 0 && page != m_page)
        showPage(page);
    dialogs::showMessage(message, dialogs::MessageIcon::Standard, this);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

bool frmWizard::checkFirstPage()
{
    if (txtReminderName->text().trimmed().isEmpty()) {
        tell(kNeedName, txtReminderName, 0);
        return false;
    }
    if (txtDescMessage->toPlainText().trimmed().isEmpty()) {
        tell(kNeedMessage, txtDescMessage, 0);
        return false;
    }
    return true;
}

bool frmWizard::checkName()
{
    if (!m_nameCheck)
        return true;
    const QString refusal = m_nameCheck(txtReminderName->text());
    if (refusal.isEmpty())
        return true;
    tell(refusal, txtReminderName, 0);
    return false;
}

bool frmWizard::checkLastPage()
{
    if (chkMP3->isChecked()) {
        const QString path = cboMP3->currentText();
        if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
            tell(kNeedMp3, cboMP3);
            return false;
        }
    }
    if (chkEmail->isChecked()) {
        const QString address = cboEmail->currentText();
        if (address.trimmed().isEmpty() || !address.contains(QLatin1Char('@'))) {
            tell(kNeedEmail, cboEmail);
            return false;
        }
    }
    if (chkSMS->isChecked()) {
        if (!chosenProvider()) {
            tell(kNeedService, cboService);
            return false;
        }
        if (txtCellNo->text().trimmed().isEmpty()) {
            tell(kNeedCell, txtCellNo);
            return false;
        }
    }
    // The earlier pages once more: the name may not be taken, and the time must be one the clock
    // can find due.
    if (!checkFirstPage() || !checkName())
        return false;
    if (!AlarmTimeText::normalise(txtAlarmTime->text(), cboAlarmTime->currentText())) {
        tell(AlarmTimeText::kUnreadableTime, txtAlarmTime, 1);
        return false;
    }
    return true;
}

void frmWizard::Finish()
{
    const std::optional<AlarmTimeText::ClockTime> time =
        AlarmTimeText::normalise(txtAlarmTime->text(), cboAlarmTime->currentText());
    if (!time)
        return;

    store::Alarm alarm;
    alarm.setAlarmName(txtReminderName->text());
    alarm.setAlarmDescription(txtDescMessage->toPlainText());
    alarm.setAlarmTime(AlarmTimeText::compose(cldAlarm->selectedDate(), time->time, time->half));
    if (optOneTime->isChecked())
        alarm.setAlarmType(store::AlarmTypes::OneTime);
    else if (optDaily->isChecked())
        alarm.setAlarmType(store::AlarmTypes::Daily);
    else if (optWeekly->isChecked())
        alarm.setAlarmType(store::AlarmTypes::Weekly);
    else if (optMonthly->isChecked())
        alarm.setAlarmType(store::AlarmTypes::Monthly);

    QString notify;
    if (chkMP3->isChecked()) {
        notify = cboMP3->currentText() + QLatin1Char(';');
        QStringList entries;
        for (int i = 0; i < cboMP3->count(); ++i)
            entries.append(cboMP3->itemText(i));
        settings::SaveSetting(kLastMP3s, RecentList::build(entries, cboMP3->currentText(), kBrowseEntry));
    }
    if (chkEmail->isChecked()) {
        notify += cboEmail->currentText() + QLatin1Char(';');
        QStringList entries;
        for (int i = 0; i < cboEmail->count(); ++i)
            entries.append(cboEmail->itemText(i));
        settings::SaveSetting(kLastEmails, RecentList::build(entries, cboEmail->currentText()));
    }
    if (chkSMS->isChecked()) {
        notify += txtCellNo->text().trimmed() + QLatin1Char('@') + chosenProvider()->ServerAddress() +
                  QLatin1Char(';');
        settings::SaveSetting(kLastService, QString::number(cboService->currentIndex()));
        settings::SaveSetting(kLastCell, txtCellNo->text());
    }
    alarm.setAlarmNotify(notify);

    m_result = alarm;
    accept();
}

// ---- Page 1

void frmWizard::updateDailyCaption()
{
    optDaily->setText(ScheduleText::daily(txtAlarmTime->text(), cboAlarmTime->currentText()));
}

void frmWizard::updateDateCaptions(const QDate& date)
{
    optWeekly->setText(ScheduleText::weekly(date));
    optMonthly->setText(ScheduleText::monthly(date));
}

// ---- Page 2

void frmWizard::chkMP3_Click()
{
    const bool on = chkMP3->isChecked();
    cboMP3->setEnabled(on);
    cmdPreview->setEnabled(on);
}

void frmWizard::chkEmail_Click()
{
    cboEmail->setEnabled(chkEmail->isChecked());
    updateOnlineWarning();
}

void frmWizard::chkSMS_Click()
{
    const bool on = chkSMS->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{lblSelectService, lblCellNo, cboService, txtCellNo})
        control->setEnabled(on);
    cmdTestCell->setEnabled(on && !m_testInFlight);
    updateOnlineWarning();
}

void frmWizard::updateOnlineWarning()
{
    lblOnlineWarning->setVisible(chkEmail->isChecked() || chkSMS->isChecked());
}

void frmWizard::cboMP3_Click(int index)
{
    if (cboMP3->itemText(index) == kBrowseEntry)
        browseForMp3();
}

void frmWizard::browseForMp3()
{
    QPointer<frmWizard> self(this);
    const QString path = m_browse(this);
    if (!self)
        return;
    // The list keeps showing what was chosen before; the new file is offered as its last entry.
    const int shown = cboMP3->currentIndex();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        cboMP3->addItem(path);
    cboMP3->setCurrentIndex(shown);
}

bool frmWizard::mp3Selected() const
{
    const int index = cboMP3->currentIndex();
    return index >= 0 && cboMP3->itemText(index) == cboMP3->currentText();
}

void frmWizard::cmdPreview_Click()
{
    if (!mp3Selected())
        return;
    bool failed = !m_media;
    if (m_media) {
        // A sound that has come to its end counts as stopped: the click plays again.
        if (m_media->isPlaying()) {
            m_media->release();
        } else {
            m_media->release();
            const QString path = cboMP3->currentText();
            if (QFileInfo(path).isFile())
                failed = !m_media->play(path);
        }
    }
    if (failed) {
        dialogs::showMessage(kPlayerFailed, dialogs::MessageIcon::Error, this);
        chkMP3->setChecked(false);
    }
}

const remote::CellServer* frmWizard::chosenProvider() const
{
    if (cboService->currentIndex() < 0)
        return nullptr;
    return m_servers.Item(cboService->currentText());
}

void frmWizard::cmdTestCell_Click()
{
    if (m_testInFlight)
        return; // one test at a time
    const remote::CellServer* provider = chosenProvider();
    if (!provider) {
        tell(kNeedService, cboService);
        return;
    }
    const QString number = txtCellNo->text().trimmed();
    if (number.isEmpty()) {
        tell(kNeedCell, txtCellNo);
        return;
    }
    if (!m_sender) {
        onTestAnswered(false);
        return;
    }
    m_testInFlight = true;
    cmdTestCell->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorOverridden = true;
    const QString destination = number + QLatin1Char('@') + provider->ServerAddress();
    // The answer comes back through the event loop; a wizard closed meanwhile gets none.
    m_sender->send(destination, txtDescMessage->toPlainText(), this,
                   [this](bool sent) { onTestAnswered(sent); });
}

void frmWizard::endTestCursor()
{
    if (m_cursorOverridden) {
        m_cursorOverridden = false;
        QApplication::restoreOverrideCursor();
    }
}

void frmWizard::onTestAnswered(bool sent)
{
    endTestCursor();
    if (sent)
        dialogs::showMessage(kTestSent, dialogs::MessageIcon::Standard, this);
    else
        dialogs::showMessage(kTestFailed, dialogs::MessageIcon::Error, this);
    m_testInFlight = false;
    cmdTestCell->setEnabled(chkSMS->isChecked());
    emit testAnswered(sent);
}

} // namespace wizard
