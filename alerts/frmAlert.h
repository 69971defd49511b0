#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace controls {
class HoverButton;
}

namespace dorlisk {

class AlertLabel;
class AlertMessageView;
class ImageButton;
class SnoozeChoice;

// The pop-up that tells the user a reminder has come due: borderless, 353 × 219 pixels, kept out
// of the task bar, centred on the screen when it is created. It shows the reminder's name and
// message, and an error mark when sending the reminder online failed. The user drags it by its
// face or its title strip and closes it with the Close button or the close image; closing destroys
// it. Where the alert can be snoozed, its Snooze button offers the lengths of a snooze (SnoozeChoice)
// and the window tells the one chosen; the alert display then closes it. A line in the title strip
// tells how many more alerts wait to be shown after this one. Only the alert display (AlertDisplay)
// creates it; there is at most one at a time (current()).
class frmAlert : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 353;
    static constexpr int kHeight = 219;

    // The window on screen, or null when there is none (also while a closed one is being destroyed).
    static frmAlert* current();
    // Creates the window (not yet shown) and makes it the current one.
    static frmAlert* create();

    ~frmAlert() override;

    void setReminderName(const QString& name);
    QString reminderName() const;
    void setReminderMessage(const QString& message);
    QString reminderMessage() const;

    // Makes the error icon and its text visible; nothing ever hides them again.
    void showErrorMarks();
    bool errorMarksShown() const;

    // "2 more waiting" in the title strip; nothing when none waits.
    void setWaitingCount(qsizetype count);

    // Shows or hides the Snooze button (hidden at creation). Hiding it also takes away a choice of
    // lengths still open.
    void setSnoozeOffered(bool offered);
    bool snoozeOffered() const;

signals:
    // The user closed the window (it is destroyed soon after).
    void closed();
    // The user chose to snooze the alert for so many minutes. The window stays open: closing it is
    // for whoever takes the snooze.
    void snoozeChosen(int minutes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmAlert();

    void buildControls();
    void centreOnScreen();
    void showCloseResting();
    void showCloseHighlighted();
    void beginDrag(QMouseEvent* event);
    void dragTo(QMouseEvent* event);
    void offerSnoozeLengths();

    QPixmap m_background;
    QLabel* m_lblTitleBar = nullptr;
    QLabel* m_lblWaiting = nullptr;
    ImageButton* m_btnClose = nullptr;
    QLabel* m_imgClose = nullptr;
    QLabel* m_imgCloseOver = nullptr;
    QLabel* m_imgBell = nullptr;
    AlertLabel* m_lblReminderName = nullptr;
    AlertMessageView* m_messageView = nullptr;
    QLabel* m_imgError = nullptr;
    QLabel* m_lblErrorSendingMsg = nullptr;
    controls::HoverButton* m_cmbClose = nullptr;
    controls::HoverButton* m_cmdSnooze = nullptr;
    QPointer<SnoozeChoice> m_snoozeChoice;

    bool m_closed = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace dorlisk
