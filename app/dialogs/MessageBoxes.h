#pragma once

#include <QString>

class QWidget;

// How the program shows its messages and asks its questions: through frmMsgBox and frmQuestion,
// modally to their owner only (OwnerModal.h), each window made afresh and destroyed when it closes.
namespace dialogs {

enum class MessageIcon
{
    Standard,
    Error,
};

// Shows the message and returns when the box has been closed.
void showMessage(const QString& text, MessageIcon icon = MessageIcon::Standard, QWidget* owner = nullptr);

// Sets QuestionConfirmed to false, asks (the close question when `question` is empty) and returns
// QuestionConfirmed once the window has closed.
bool askQuestion(const QString& question = QString(), QWidget* owner = nullptr);

} // namespace dialogs
