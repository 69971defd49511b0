#pragma once

#include <QDialog>

class QLabel;

namespace controls {
class HoverButton;
}

namespace dialogs {
class PictureLabel;
}

namespace shell {

// The welcome window. It tells a new user where the bell lives and how to begin, and shows the
// version. Shown (modally) each time the main window is asked for until the user closes it once
// with its own close button; from then on "ShowInfo" holds "False".
class frmInfo : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kWelcome = QStringLiteral(
        "Welcome to the Keldro Reminder where you can always be reminded.  This tool will now run every time "
        "you login to you computer you will find a blue bell in your system tray next to your clock.  To "
        "access the program simply double click the bell or right click for menu options.");
    static inline const QString kStart = QStringLiteral("To start creating reminders close this information "
                                                        "window and simply click the New Reminder button.");
    static inline const QString kTrayPictureTip =
        QStringLiteral("Where you will find the Keldro Reminder bell");

    explicit frmInfo(QWidget* owner = nullptr);

    // "Version 3.0.0.293": major, minor, "0" and the revision.
    static QString versionText();
    // True unless "ShowInfo" reads exactly "False".
    static bool shouldShow();

    controls::HoverButton* closeButton() const { return cmbClose; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmbClose_Click();

    dialogs::PictureLabel* Image1;
    QLabel* Label1;
    dialogs::PictureLabel* Image2;
    dialogs::PictureLabel* Image3;
    QLabel* Label2;
    QLabel* lblVersion;
    controls::HoverButton* cmbClose;
};

} // namespace shell
