/*
 * Builds the first wizard page from fixed-position labels, a one-line name box and a multi-line
 * message box. fill() copies a stored reminder's name and description into the boxes. check()
 * refuses the first box that is blank after trimming and names it as the control to focus. read()
 * writes both texts back untrimmed.
 */
#include "app/wizard/NamePage.h"

#include "app/wizard/PageLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace wizard {

NamePage::NamePage(QWidget* parent) : QWidget(parent)
{
    makePageLabel(QStringLiteral("Reminder Name:"), this, QRect(0, 4, 200, 16));
    txtReminderName = new QLineEdit(this);
    txtReminderName->setObjectName(QStringLiteral("txtReminderName"));
    txtReminderName->setGeometry(0, 22, 300, 22);

    makePageLabel(QStringLiteral("Description/Message:"), this, QRect(0, 56, 200, 16));
    txtDescMessage = new QPlainTextEdit(this);
    txtDescMessage->setObjectName(QStringLiteral("txtDescMessage"));
    txtDescMessage->setGeometry(0, 74, 472, 110);
    // Tab moves to the next control instead of typing a tab character into the message.
    txtDescMessage->setTabChangesFocus(true);

    lblAlarmNameDesc = makePageLabel(
        QStringLiteral(
            "Enter a name and a message/description of your reminder, the name and message will be what "
            "you see when the reminder alarm goes off."),
        this, QRect(0, 196, 472, 48), true);
    lblAlarmNameDesc->setObjectName(QStringLiteral("lblAlarmNameDesc"));
    setTabOrder(txtReminderName, txtDescMessage);
}

void NamePage::fill(const store::Alarm& alarm)
{
    txtReminderName->setText(alarm.AlarmName());
    txtDescMessage->setPlainText(alarm.AlarmDescription());
}

// The name is checked before the message, so with both blank only kNeedName comes back; a name
// made only of spaces counts as blank.
std::optional<Refusal> NamePage::check() const
{
    if (name().trimmed().isEmpty())
        return Refusal{kNeedName, txtReminderName};
    if (message().trimmed().isEmpty())
        return Refusal{kNeedMessage, txtDescMessage};
    return std::nullopt;
}

void NamePage::read(store::Alarm& alarm) const
{
    alarm.setAlarmName(name());
    alarm.setAlarmDescription(message());
}

QString NamePage::name() const
{
    return txtReminderName->text();
}

QString NamePage::message() const
{
    return txtDescMessage->toPlainText();
}

} // namespace wizard
