/*
 * Builds the three-page reminder dialog at fixed pixel positions and drives it. Next and Back move
 * through showPage, which swaps the visible page frame, the description and the Next/Finish
 * caption. Each check returns an optional Refusal; passes shows it on the page it belongs to and
 * focuses its control. On the last page, Next reruns every page's check. Finish then has each page
 * read its part into a fresh record, saves the recent entries, keeps the record as the result and
 * accepts. The constructor ends with Form_Load, which sets the pages to their first state.
 */
#include "app/wizard/frmWizard.h"

#include "app/dialogs/Artwork.h"
#include "app/dialogs/MessageBoxes.h"
#include "app/dialogs/PictureLabel.h"
#include "app/dialogs/WindowLook.h"
#include "app/store/DataLocation.h"
#include "app/wizard/PageLabel.h"
#include "controls/HoverButton.h"
#include "controls/RestingOnSurface.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace wizard {
namespace {

// Client area and the fixed parts, in pixels.
constexpr int kWidth = 500;
constexpr int kHeight = 384;
const QRect kTitleRect(16, 10, 400, 18);
const QRect kDescRect(30, 30, 390, 30);
const QRect kImageRect(444, 12, 40, 40);
const QRect kRuleRect(0, 64, kWidth, 1);
// All three pages share this rectangle between the rule and the button row, and only one of them
// is visible.
const QRect kFrameRect(14, 76, 472, 258);
// Buttons sit on one row at y 350; Back ends at 322, five pixels before Next, and Cancel ends at
// 486, the frame's right edge (14 + 472).
const QRect kBackRect(247, 350, 75, 23);
const QRect kNextRect(327, 350, 75, 23);
const QRect kCancelRect(411, 350, 75, 23);

controls::HoverButton* makeButton(const QString& name, const QString& caption, const QRect& rect,
                                  QWidget* parent)
{
    auto* button = new controls::HoverButton(parent);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setShowBorder(true);
    button->setGeometry(rect);
    return button;
}

} // namespace

// Any page outside 0 to 2 gets the empty text.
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
    : QDialog(owner, dialogs::WindowLook::toolWindowFlags())
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(kCaption);
    setWindowIcon(dialogs::Artwork::icon(dialogs::WindowLook::kBellPicture));
    dialogs::WindowLook::apply(this, kWidth, kHeight);

    lblWizardTitle = makePageLabel(kTitle, this, kTitleRect);
    lblWizardTitle->setObjectName(QStringLiteral("lblWizardTitle"));
    lblWizardTitle->setFont(dialogs::WindowLook::windowFont(9.75, true));
    lblWizardDesc = makePageLabel(pageDescription(0), this, kDescRect, true);
    lblWizardDesc->setObjectName(QStringLiteral("lblWizardDesc"));
    Image1 = new dialogs::PictureLabel(dialogs::WindowLook::kBellPicture, this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kImageRect);
    auto* rule = new QFrame(this);
    rule->setGeometry(kRuleRect);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setStyleSheet(QStringLiteral("color: #A9B4C2"));

    m_name = new NamePage(this);
    m_schedule = new SchedulePage(this);
    m_options = new NotifyPage(this);
    // The notify page asks for the message only when it needs it, so it gets the text as it stands
    // then, not at construction.
    m_options->setMessageSource([this] { return m_name->message(); });
    // Signal-to-signal connection: the page's answer is re-emitted as the window's own
    // testAnswered.
    connect(m_options, &NotifyPage::testAnswered, this, &frmWizard::testAnswered);
    // The array index is the page number that showPage, tell and frame use: 0 name, 1 schedule, 2
    // options.
    fraReminder = {m_name, m_schedule, m_options};
    auto* resting = controls::RestingOnSurface::install(this);
    for (size_t i = 0; i < fraReminder.size(); ++i) {
        QWidget* page = fraReminder[i];
        page->setObjectName(QStringLiteral("fraReminder_%1").arg(i));
        page->setGeometry(kFrameRect);
        page->setMouseTracking(true);
        // Only page 0 starts visible, matching m_page starting at 0.
        page->setVisible(i == 0);
        resting->addSurface(page);
    }

    cmdBack = makeButton(QStringLiteral("cmdBack"), QStringLiteral("&Back"), kBackRect, this);
    // Back starts disabled; showPage enables it on every page after the first.
    cmdBack->setEnabled(false);
    connect(cmdBack, &controls::HoverButton::clicked, this, &frmWizard::cmdBack_Click);
    cmdNext = makeButton(QStringLiteral("cmdNext"), kNext, kNextRect, this);
    connect(cmdNext, &controls::HoverButton::clicked, this, &frmWizard::cmdNext_Click);
    cmbClose = makeButton(QStringLiteral("cmbClose"), QStringLiteral("&Cancel"), kCancelRect, this);
    connect(cmbClose, &controls::HoverButton::clicked, this, &frmWizard::cmbClose_Click);

    // Form_Load runs last because it loads pages and resets state across controls that must
    // already exist.
    Form_Load(cellServicesPath);
    m_name->nameBox()->setFocus(Qt::OtherFocusReason);
}

void frmWizard::setNameCheck(NameCheck check)
{
    m_nameCheck = std::move(check);
}

void frmWizard::Form_Load(const QString& cellServicesPath)
{
    m_page = 0;
    controls::RestingOnSurface::resetAll(this);
    m_schedule->load(QDate::currentDate());
    // An empty path falls back to the stored location, which is what the constructor's default
    // argument gives.
    m_options->load(cellServicesPath.isEmpty() ? store::DataLocation::cellServicesFilePath()
                                               : cellServicesPath,
                    parentWidget());
}

void frmWizard::fillFrom(const store::Alarm& alarm)
{
    // fillFrom only sets controls; the current page and the buttons stay as they are.
    m_name->fill(alarm);
    m_schedule->fill(alarm);
    m_options->fill(alarm);
}

// ---- Navigation

QString frmWizard::nextCaption() const
{
    return cmdNext->caption();
}

void frmWizard::showPage(int page)
{
    // The time is normalised whenever page 1 is left, whichever page comes next, including a jump
    // made by tell.
    if (m_page == 1)
        m_schedule->readTime(); // the time box may keep the focus while the page goes
    // The old frame is hidden before m_page changes, so m_page always names the one frame shown.
    fraReminder[static_cast<size_t>(m_page)]->hide();
    m_page = page;
    fraReminder[static_cast<size_t>(m_page)]->show();
    lblWizardDesc->setText(pageDescription(m_page));
    cmdBack->setEnabled(m_page > 0);
    cmdBack->showResting();
    // Only page 2 shows Finish; cmdNext_Click's default branch is the one that finishes.
    cmdNext->setCaption(m_page == 2 ? kFinish : kNext);
}

void frmWizard::advance()
{
    // The guard keeps m_page within the three frames.
    if (m_page < 2)
        showPage(m_page + 1);
}

void frmWizard::cmdNext_Click()
{
    // Page 1 advances without a check; its time is checked only on Finish, by checkLastPage.
    switch (m_page) {
    case 0:
        if (checkFirstPage())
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

// ---- Checks

void frmWizard::tell(const QString& message, QWidget* focus, int page)
{
    // A refusal for another page first shows that page, so an unreadable time found on Finish
    // takes the user back to page 1 with the time box focused.
    if (page != m_page)
        showPage(page);
    dialogs::showMessage(message, dialogs::MessageIcon::Standard, this);
    // A refusal without a control shows only the message.
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

bool frmWizard::passes(const std::optional<Refusal>& refusal, int page)
{
    if (!refusal)
        return true;
    tell(refusal->message, refusal->focus, page);
    return false;
}

std::optional<Refusal> frmWizard::checkName() const
{
    // With no name check set, every name passes this step.
    if (!m_nameCheck)
        return std::nullopt;
    const QString refusal = m_nameCheck(m_name->name());
    // The empty text means accepted; any other text is the message, and the name box takes the
    // focus.
    if (refusal.isEmpty())
        return std::nullopt;
    return Refusal{refusal, m_name->nameBox()};
}

bool frmWizard::checkFirstPage()
{
    // && stops at the first refusal, so one click shows at most one message.
    return passes(m_name->check(), 0) && passes(checkName(), 0);
}

// A missing e-mail address is reported before a taken name, and a taken name before an unreadable
// time.
bool frmWizard::checkLastPage()
{
    // The options first, then the earlier pages once more: the name may not be taken, and the
    // time must be one the clock can find due.
    return passes(m_options->check(), 2) && checkFirstPage() && passes(m_schedule->check(), 1);
}

void frmWizard::Finish()
{
    // A fresh record is filled, so a record given to fillFrom carries over only through what the
    // controls now hold.
    store::Alarm alarm;
    m_name->read(alarm);
    m_schedule->read(alarm);
    m_options->read(alarm);
    // Recent entries are saved only here, after every check has passed; Cancel saves none.
    m_options->saveRecentEntries();
    // The result is set before accept, so the caller finds it as soon as the dialog closes.
    m_result = alarm;
    accept();
}

} // namespace wizard
