#pragma once

#include <QDialog>

class QLabel;

namespace controls {
class HoverButton;
}

namespace dialogs {

class PictureLabel;

// The yes/no question. By default it asks whether the program should really be closed; callers may
// put their own question into lblInfo. Yes sets QuestionConfirmed; every other way of closing
// leaves it false. Opens centred on the screen.
class frmQuestion : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kCloseQuestion =
        QStringLiteral("Are you sure you want to close the Keldro Reminder?  You will not be notified of any "
                       "reminders if the program is not running.");
    static inline const QString kQuestionPicture = QStringLiteral(":/dialogs/question.svg");

    explicit frmQuestion(QWidget* owner = nullptr);

    // The caption of lblInfo. A long question makes the window taller rather than being cut.
    void setQuestion(const QString& text);
    QString question() const;

    controls::HoverButton* yesButton() const { return cmdOK; }
    controls::HoverButton* noButton() const { return cmdClose; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();
    void cmdClose_Click();
    void layoutForQuestion();

    PictureLabel* Image1;
    QLabel* lblInfo;
    controls::HoverButton* cmdOK;
    controls::HoverButton* cmdClose;
};

} // namespace dialogs
