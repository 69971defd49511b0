#pragma once

#include <QDialog>

class QLabel;

namespace controls {
class HoverButton;
}

namespace dialogs {

class PictureLabel;

// Which version of the program runs, and a link to the maker's home page. Shown without a modal
// loop and destroyed when it closes; opens centred on the screen. What a click on the link does
// belongs to whoever shows the window (linkClicked); the window itself opens nothing.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("About Keldro Reminder");
    static inline const QString kProductPicture = QStringLiteral(":/dialogs/about-product.svg");
    static inline const QString kLogoPicture = QStringLiteral(":/dialogs/about-logo.svg");
    static inline const QString kBannerPicture = QStringLiteral(":/dialogs/about-banner.svg");

    // `homePage` is the link's caption and its Tag.
    explicit frmAbout(const QString& homePage, QWidget* owner = nullptr);

    // "Version " + major + "." + minor + ".0." + revision, from the program's version numbers.
    static QString versionText();

    QLabel* versionLabel() const { return lblVersion; }
    QLabel* linkLabel() const { return lblMore; }
    // The address the link opens: lblMore's Tag.
    QString linkAddress() const;
    controls::HoverButton* closeButton() const { return cmbClose; }

signals:
    void linkClicked(const QString& address);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmbClose_Click();
    void lblMore_Click();

    PictureLabel* Image1;
    PictureLabel* Image3;
    QLabel* lblVersion;
    QLabel* lblCopyright;
    QLabel* lblMore;
    QLabel* lblLegal;
    PictureLabel* Image2;
    controls::HoverButton* cmbClose;
};

} // namespace dialogs
