/*
 * Runs the notification options page, where a check box for a sound file, an e-mail address and an
 * SMS number at a provider's gateway each enables its own controls. load() reads the provider list
 * from a file and restores the entries that saveRecentEntries() stored. fill() then spreads a
 * stored reminder's notification list over the options through m_placement, and read() composes
 * the list back from it. The preview goes through a replaceable sound slot and the test message
 * through a replaceable sender whose answer comes back later; m_testInFlight and
 * m_cursorOverridden keep the button, the wait cursor and that answer in step.
 */
#include "app/wizard/NotifyPage.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/OwnerModal.h"
#include "app/dialogs/WindowLook.h"
#include "app/remote/CellServicesFile.h"
#include "app/remote/RemoteSender.h"
#include "app/scheduler/ProgramSound.h"
#include "app/settings/Settings.h"
#include "app/store/NotifyList.h"
#include "app/wizard/DigitsOnly.h"
#include "app/wizard/PageLabel.h"
#include "app/wizard/RecentList.h"
#include "controls/HoverButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace wizard {
namespace {

// Settings keys for the recent sound files, the recent addresses, the position of the last
// provider chosen and the last cell number.
const QString kLastMP3s = QStringLiteral("LastMP3s");
const QString kLastEmails = QStringLiteral("LastEmails");
const QString kLastService = QStringLiteral("LastService");
const QString kLastCell = QStringLiteral("LastCell");
const QString kPreviewPicture = QStringLiteral(":/wizard/preview.svg");

// The browser used unless setBrowseForFile() supplies another: an open dialog for an existing MP3
// file, giving an empty string when it is cancelled or nothing is selected.
QString defaultBrowse(QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("cdlMP3"));
    dialog.setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(NotifyPage::kMp3Filter);
    if (dialogs::execOwnerModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QStringList itemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

} // namespace

// The default browser, sender and sound slot are the program's own, and the setters replace them.
// Each option's controls start disabled and are enabled only by the toggled handlers connected
// below.
NotifyPage::NotifyPage(QWidget* parent)
    : QWidget(parent), m_browse(&defaultBrowse), m_sender(&remote::RemoteSender::instance()),
      m_media(&scheduler::MediaPlayer())
{
    chkMP3 = new QCheckBox(QStringLiteral("Play Custom MP3"), this);
    chkMP3->setObjectName(QStringLiteral("chkMP3"));
    chkMP3->setGeometry(0, 2, 300, 20);
    cboMP3 = new QComboBox(this);
    cboMP3->setObjectName(QStringLiteral("cboMP3"));
    cboMP3->setEditable(true);
    cboMP3->setInsertPolicy(QComboBox::NoInsert);
    // The browse entry is the list's first item, ahead of the recent files that load() adds, so
    // choosing it opens the browser.
    cboMP3->addItem(kBrowseEntry);
    cboMP3->setGeometry(20, 24, 412, 22);
    cboMP3->setEnabled(false);
    cmdPreview = new controls::HoverButton(this);
    cmdPreview->setObjectName(QStringLiteral("cmdPreview"));
    cmdPreview->setPicture(dialogs::Artwork::icon(kPreviewPicture));
    cmdPreview->setIconSize(QSize(16, 16));
    cmdPreview->setToolTip(QStringLiteral("Preview selected MP3"));
    cmdPreview->setAccessibleName(QStringLiteral("Preview selected MP3"));
    cmdPreview->setGeometry(438, 23, 26, 24);
    cmdPreview->setEnabled(false);

    chkEmail = new QCheckBox(QStringLiteral("Send Reminder to an E-Mail address"), this);
    chkEmail->setObjectName(QStringLiteral("chkEmail"));
    chkEmail->setGeometry(0, 58, 300, 20);
    cboEmail = new QComboBox(this);
    cboEmail->setObjectName(QStringLiteral("cboEmail"));
    cboEmail->setEditable(true);
    cboEmail->setInsertPolicy(QComboBox::NoInsert);
    cboEmail->setGeometry(20, 80, 412, 22);
    // The prompt sits in the edit text and holds no '@', so check() refuses it when the e-mail
    // option is checked and nothing else has been entered.
    cboEmail->setEditText(kChooseEmail);
    cboEmail->setEnabled(false);

    chkSMS = new QCheckBox(QStringLiteral("Send Reminder via SMS Text Message"), this);
    chkSMS->setObjectName(QStringLiteral("chkSMS"));
    chkSMS->setGeometry(0, 114, 300, 20);
    lblSelectService = makePageLabel(QStringLiteral("Select Service:"), this, QRect(20, 140, 96, 22));
    lblSelectService->setObjectName(QStringLiteral("lblSelectService"));
    lblSelectService->setEnabled(false);
    cboService = new QComboBox(this);
    cboService->setObjectName(QStringLiteral("cboService"));
    cboService->setGeometry(118, 140, 220, 22);
    cboService->setEnabled(false);
    lblCellNo = makePageLabel(QStringLiteral("Cell/Pager No:"), this, QRect(20, 168, 96, 22));
    lblCellNo->setObjectName(QStringLiteral("lblCellNo"));
    lblCellNo->setEnabled(false);
    txtCellNo = new QLineEdit(this);
    txtCellNo->setObjectName(QStringLiteral("txtCellNo"));
    txtCellNo->setGeometry(118, 168, 150, 22);
    // 32 is also the longest stored number that fill() will show in this box; the validator keeps
    // the box to digits.
    txtCellNo->setMaxLength(32);
    txtCellNo->setValidator(new DigitsOnly(txtCellNo));
    txtCellNo->setEnabled(false);
    cmdTestCell = new controls::HoverButton(this);
    cmdTestCell->setObjectName(QStringLiteral("cmdTestCell"));
    cmdTestCell->setCaption(QStringLiteral("Send test message"));
    cmdTestCell->setToolTip(QStringLiteral("Send test message"));
    cmdTestCell->setShowBorder(true);
    cmdTestCell->setGeometry(278, 168, 130, 22);
    cmdTestCell->setEnabled(false);

    lblOnlineWarning = makePageLabel(
        QStringLiteral(
            "* You must be connected to the internet at reminder time to send emails or SMS messages."),
        this, QRect(0, 206, 472, 32), true);
    lblOnlineWarning->setObjectName(QStringLiteral("lblOnlineWarning"));
    lblOnlineWarning->hide();

    connect(chkMP3, &QCheckBox::toggled, this, &NotifyPage::chkMP3_Click);
    connect(chkEmail, &QCheckBox::toggled, this, &NotifyPage::chkEmail_Click);
    connect(chkSMS, &QCheckBox::toggled, this, &NotifyPage::chkSMS_Click);
    connect(cboMP3, &QComboBox::activated, this, &NotifyPage::cboMP3_Click);
    connect(cmdPreview, &controls::HoverButton::clicked, this, &NotifyPage::cmdPreview_Click);
    connect(cmdTestCell, &controls::HoverButton::clicked, this, &NotifyPage::cmdTestCell_Click);
}

NotifyPage::~NotifyPage()
{
    // A test message still out is answered to nobody; the pointer comes back now.
    endTestCursor();
}

void NotifyPage::setRemoteSender(remote::RemoteSender* sender)
{
    m_sender = sender;
}

void NotifyPage::setMediaPlayer(scheduler::SoundSlot* media)
{
    m_media = media;
}

void NotifyPage::setBrowseForFile(BrowseForFile browse)
{
    // An empty function brings back the default, so m_browse is never empty and browseForMp3() can
    // call it without a check.
    m_browse = browse ? std::move(browse) : BrowseForFile(&defaultBrowse);
}

void NotifyPage::setMessageSource(std::function<QString()> message)
{
    // May be left empty; the test message is then sent with an empty text.
    m_message = std::move(message);
}

// ---- Load

void NotifyPage::load(const QString& cellServicesPath, QWidget* messageOwner)
{
    // Providers come first because restoreRecentEntries() checks the saved provider position
    // against the list's count, which is zero when the file could not be read.
    LoadCellServices(cellServicesPath, messageOwner);
    restoreRecentEntries();
}

void NotifyPage::LoadCellServices(const QString& path, QWidget* messageOwner)
{
    // Both lists are emptied before loading, so a file that cannot be read leaves no providers
    // rather than an earlier set.
    cboService->clear();
    m_servers = remote::CellServers();
    std::optional<remote::CellServicesFile::Providers> providers = remote::CellServicesFile::load(path);
    m_providersLoaded = providers.has_value();
    if (!providers) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Reminder"),
                        remote::CellServicesFile::kUnableToLoad, QMessageBox::Ok, messageOwner);
        box.setTextFormat(Qt::PlainText);
        box.setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
        dialogs::execOwnerModal(box);
        return;
    }
    m_servers = std::move(providers->servers);
    cboService->addItems(providers->names);
    // No provider is chosen until the saved one is restored or the user picks one.
    cboService->setCurrentIndex(-1);
}

void NotifyPage::restoreRecentEntries()
{
    // Recent files are added after the browse entry, and index 0 keeps the browse entry shown.
    cboMP3->addItems(RecentList::restore(settings::GetSetting(kLastMP3s)));
    cboMP3->setCurrentIndex(0);

    cboEmail->addItems(RecentList::restore(settings::GetSetting(kLastEmails)));
    // No address is chosen; the prompt goes back into the edit text after the items are added.
    cboEmail->setCurrentIndex(-1);
    cboEmail->setEditText(kChooseEmail);

    txtCellNo->setText(settings::GetSetting(kLastCell));

    bool isNumber = false;
    // The saved position must be a number inside the list: with five providers, "2" chooses the
    // third, while "7" or "x" chooses none.
    const int service = settings::GetSetting(kLastService).trimmed().toInt(&isNumber);
    cboService->setCurrentIndex(isNumber && service >= 0 && service < cboService->count() ? service : -1);
}

// ---- Edit

void NotifyPage::fill(const store::Alarm& alarm)
{
    // place() is given the addresses already in the list, so load() must run first. An SMS entry
    // goes to the SMS option only when its number fits the cell box and a listed provider has its
    // gateway; otherwise it is kept untouched for read().
    m_placement = NotifyPlacement::place(
        alarm.AlarmNotify(), itemsOf(cboEmail), [this](const QString& number, const QString& gateway) {
            return number.size() <= txtCellNo->maxLength() && providerAt(gateway) >= 0;
        });
    if (const std::optional<QString> mp3 = m_placement.placed(NotifyPlacement::Mp3)) {
        chkMP3->setChecked(true);
        const int found = cboMP3->findText(*mp3, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0)
            cboMP3->setCurrentIndex(found);
        else
            cboMP3->setEditText(*mp3); // a file no longer among the recent ones is kept all the same
    }
    if (const std::optional<QString> email = m_placement.placed(NotifyPlacement::Email)) {
        const int found = cboEmail->findText(*email, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0)
            cboEmail->setCurrentIndex(found);
        else
            cboEmail->setEditText(*email); // an address that has left the recent list
        chkEmail->setChecked(true);
    }
    if (const std::optional<QString> destination = m_placement.placed(NotifyPlacement::Sms)) {
        const store::NotifyList::SmsDestination sms = store::NotifyList::splitSmsDestination(*destination);
        chkSMS->setChecked(true);
        txtCellNo->setText(sms.number);
        // Providers may share a gateway: the one used last (restored at load) when it is one of
        // them, else the first.
        const remote::CellServer* last = providerOf(cboService->currentIndex());
        // providerAt() cannot give -1 here, because the SMS option is placed only when a listed
        // provider has this gateway.
        if (!last || last->ServerAddress() != sms.providerAddress)
            cboService->setCurrentIndex(providerAt(sms.providerAddress));
    }
}

int NotifyPage::providerAt(const QString& gateway) const
{
    for (int i = 0; i < cboService->count(); ++i) {
        const remote::CellServer* server = providerOf(i);
        if (server && server->ServerAddress() == gateway)
            return i;
    }
    return -1;
}

const remote::CellServer* NotifyPage::providerOf(int position) const
{
    if (position < 0 || position >= cboService->count())
        return nullptr;
    // The provider is looked up by the name shown at that position, so the list's names must match
    // the keys of m_servers.
    return m_servers.Item(cboService->itemText(position));
}

// ---- Finish

std::optional<Refusal> NotifyPage::check() const
{
    // An unchanged sound entry of the edited reminder is not checked again, so it stays even if
    // its file has gone. The ";" test comes before the existence test.
    if (chkMP3->isChecked() && !mp3Unchanged()) {
        const QString path = cboMP3->currentText();
        if (path.contains(store::NotifyList::kSeparator))
            return Refusal{kMp3HoldsSeparator, cboMP3};
        if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
            return Refusal{kNeedMp3, cboMP3};
    }
    if (chkEmail->isChecked()) {
        const QString address = cboEmail->currentText();
        // A blank entry and the prompt text both lack '@' and get kNeedEmail; only an address that
        // has an '@' is then tested for ";".
        if (address.trimmed().isEmpty() || !address.contains(QLatin1Char('@')))
            return Refusal{kNeedEmail, cboEmail};
        if (address.contains(store::NotifyList::kSeparator))
            return Refusal{kEmailHoldsSeparator, cboEmail};
    }
    if (chkSMS->isChecked()) {
        // The provider is checked first, then the number; the number is only trimmed here because
        // the validator already limits the box to digits.
        if (!chosenProvider())
            return Refusal{kNeedService, cboService};
        if (txtCellNo->text().trimmed().isEmpty())
            return Refusal{kNeedCell, txtCellNo};
    }
    return std::nullopt;
}

void NotifyPage::read(store::Alarm& alarm) const
{
    // Only checked options get a value; when an option's entry was placed from the edited reminder
    // and the option is now unchecked, compose() drops that entry.
    NotifyPlacement::Chosen chosen;
    if (chkMP3->isChecked())
        chosen[NotifyPlacement::Mp3] = mp3Entry();
    if (chkEmail->isChecked())
        chosen[NotifyPlacement::Email] = cboEmail->currentText();
    if (chkSMS->isChecked()) {
        if (const remote::CellServer* provider = chosenProvider())
            chosen[NotifyPlacement::Sms] =
                store::NotifyList::smsDestination(txtCellNo->text().trimmed(), provider->ServerAddress());
    }
    alarm.setAlarmNotify(m_placement.compose(chosen));
}

void NotifyPage::saveRecentEntries() const
{
    if (chkMP3->isChecked())
        settings::SaveSetting(kLastMP3s, RecentList::build(itemsOf(cboMP3), mp3Entry(), kBrowseEntry));
    if (chkEmail->isChecked())
        settings::SaveSetting(kLastEmails, RecentList::build(itemsOf(cboEmail), cboEmail->currentText()));
    if (chkSMS->isChecked()) {
        // The provider is saved by its position, so restoring it depends on the provider file
        // keeping its order.
        settings::SaveSetting(kLastService, QString::number(cboService->currentIndex()));
        settings::SaveSetting(kLastCell, txtCellNo->text());
    }
}

// ---- The options

void NotifyPage::chkMP3_Click()
{
    const bool on = chkMP3->isChecked();
    cboMP3->setEnabled(on);
    cmdPreview->setEnabled(on);
}

void NotifyPage::chkEmail_Click()
{
    cboEmail->setEnabled(chkEmail->isChecked());
    updateOnlineWarning();
}

void NotifyPage::chkSMS_Click()
{
    const bool on = chkSMS->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{lblSelectService, lblCellNo, cboService, txtCellNo})
        control->setEnabled(on);
    // While a test is out, the button stays disabled even when SMS is switched on;
    // onTestAnswered() enables it again.
    cmdTestCell->setEnabled(on && !m_testInFlight);
    updateOnlineWarning();
}

void NotifyPage::updateOnlineWarning()
{
    lblOnlineWarning->setVisible(chkEmail->isChecked() || chkSMS->isChecked());
}

void NotifyPage::cboMP3_Click(int index)
{
    if (cboMP3->itemText(index) == kBrowseEntry)
        browseForMp3();
}

void NotifyPage::browseForMp3()
{
    // The browser may run a modal dialog with its own event loop, during which this page can be
    // destroyed; the guard returns before any of its widgets are touched.
    QPointer<NotifyPage> self(this);
    const QString path = m_browse(window());
    if (!self)
        return;
    // The list keeps showing what was chosen before; the new file is offered as its last entry.
    const int shown = cboMP3->currentIndex();
    // An empty result (a cancel) or a path that is not an existing file adds nothing.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        cboMP3->addItem(path);
    cboMP3->setCurrentIndex(shown);
}

bool NotifyPage::mp3Unchanged() const
{
    const std::optional<QString> stored = m_placement.placed(NotifyPlacement::Mp3);
    // True only for an edited reminder whose stored sound entry equals the shown text exactly;
    // always false for a new reminder.
    return stored && *stored == cboMP3->currentText();
}

// For example, "tone.mp3" typed while the working folder is /music is stored as /music/tone.mp3.
QString NotifyPage::mp3Entry() const
{
    if (mp3Unchanged())
        return cboMP3->currentText();
    // A path is read from the program's working folder here, and from nowhere when the reminder
    // fires: it is stored whole.
    return QFileInfo(cboMP3->currentText()).absoluteFilePath();
}

bool NotifyPage::mp3Selected() const
{
    const int index = cboMP3->currentIndex();
    // False when the edit text differs from the item at the current index, so a typed path that is
    // not listed is not previewed. The browse entry counts as selected, but its text is not a
    // file, so nothing plays.
    return index >= 0 && cboMP3->itemText(index) == cboMP3->currentText();
}

void NotifyPage::cmdPreview_Click()
{
    if (!mp3Selected())
        return;
    bool failed = !m_media;
    if (m_media) {
        // A sound that has come to its end counts as stopped: the click plays again.
        if (m_media->isPlaying()) {
            // A playing sound is stopped, so the button switches between play and stop.
            m_media->release();
        } else {
            m_media->release();
            const QString path = cboMP3->currentText();
            // A missing file plays nothing and is not reported as a failure.
            if (QFileInfo(path).isFile())
                failed = !m_media->play(path);
        }
    }
    if (failed) {
        dialogs::showMessage(kPlayerFailed, dialogs::MessageIcon::Error, window());
        chkMP3->setChecked(false);
    }
}

// ---- The test message

const remote::CellServer* NotifyPage::chosenProvider() const
{
    return providerOf(cboService->currentIndex());
}

void NotifyPage::tell(const QString& message, QWidget* focus)
{
    dialogs::showMessage(message, dialogs::MessageIcon::Standard, window());
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void NotifyPage::cmdTestCell_Click()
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
    // Without a sender, the click is answered at once as a failure, through the same path as a
    // real answer.
    if (!m_sender) {
        onTestAnswered(false);
        return;
    }
    // The flag, the disabled button and the wait cursor are all undone in onTestAnswered(); the
    // cursor is also undone in the destructor if no answer came.
    m_testInFlight = true;
    cmdTestCell->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorOverridden = true;
    const QString destination = store::NotifyList::smsDestination(number, provider->ServerAddress());
    // The answer comes back through the event loop; a wizard closed meanwhile gets none.
    m_sender->send(destination, m_message ? m_message() : QString(), this,
                   [this](bool sent) { onTestAnswered(sent); });
}

void NotifyPage::endTestCursor()
{
    if (m_cursorOverridden) {
        m_cursorOverridden = false;
        QApplication::restoreOverrideCursor();
    }
}

void NotifyPage::onTestAnswered(bool sent)
{
    // The cursor goes back first, so the message box is not shown under the wait cursor.
    endTestCursor();
    if (sent)
        dialogs::showMessage(kTestSent, dialogs::MessageIcon::Standard, window());
    else
        dialogs::showMessage(kTestFailed, dialogs::MessageIcon::Error, window());
    m_testInFlight = false;
    // The button comes back only if SMS is still checked, since it may have been unchecked while
    // waiting.
    cmdTestCell->setEnabled(chkSMS->isChecked());
    emit testAnswered(sent);
}

} // namespace wizard
