#pragma once

#include <QDialog>

class QLabel;

namespace controls {
class HoverButton;
}

namespace dialogs {

class PictureLabel;

// The program's message box: one message, an icon and an OK button. Enter and Escape close it, as
// the OK button does; no other key does. The message is shown as plain text, whatever it holds.
class frmMsgBox : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kStandardPicture = QStringLiteral(":/dialogs/msg-standard.svg");
    static inline const QString kErrorPicture = QStringLiteral(":/dialogs/msg-error.svg");
    static inline const QString kInfoPicture = QStringLiteral(":/dialogs/msg-info.svg");

    explicit frmMsgBox(QWidget* owner = nullptr);

    // The caption of lblMessage. A message longer than the label's three lines makes the box taller.
    void setMessage(const QString& text);
    QString message() const;

    // imgShow takes the picture of imgCrit: the error icon instead of the standard one.
    void showErrorIcon();
    QString shownPicture() const;

    controls::HoverButton* okButton() const { return cmbOK; }
    QLabel* messageLabel() const { return lblMessage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmbOK_Click();
    void layoutForMessage();

    PictureLabel* imgShow;
    QLabel* lblMessage;
    controls::HoverButton* cmbOK;
};

} // namespace dialogs
