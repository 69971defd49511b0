/*
 * Each call makes a new window owned by `owner`, shows it modal to its owner and deletes it when
 * it returns. `askQuestion` reads the answer from the shared QuestionConfirmed flag, clearing it
 * first so a window closed without an answer counts as no.
 */
#include "app/dialogs/MessageBoxes.h"

#include "app/dialogs/OwnerModal.h"
#include "app/dialogs/QuestionConfirmed.h"
#include "app/dialogs/frmMsgBox.h"
#include "app/dialogs/frmQuestion.h"

#include <QPointer>

namespace dialogs {

void showMessage(const QString& text, MessageIcon icon, QWidget* owner)
{
    // If the box is destroyed while open, the QPointer becomes null and the delete does nothing.
    QPointer<frmMsgBox> box = new frmMsgBox(owner);
    box->setMessage(text);
    if (icon == MessageIcon::Error)
        box->showErrorIcon();
    execOwnerModal(*box);
    delete box.data();
}

bool askQuestion(const QString& question, QWidget* owner)
{
    QuestionConfirmed() = false;
    QPointer<frmQuestion> window = new frmQuestion(owner);
    // With no question given, the window keeps its own text.
    if (!question.isEmpty())
        window->setQuestion(question);
    execOwnerModal(*window);
    delete window.data();
    return QuestionConfirmed();
}

} // namespace dialogs
