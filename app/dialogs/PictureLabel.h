#pragma once

#include <QString>
#include <QWidget>

namespace dialogs {

// An image control showing one of the program's drawings, rendered sharply at the window's scale
// and centred in the control's rectangle.
class PictureLabel : public QWidget
{
    Q_OBJECT

public:
    explicit PictureLabel(QWidget* parent = nullptr);
    PictureLabel(const QString& resourcePath, QWidget* parent);

    void setPicture(const QString& resourcePath);
    const QString& picture() const { return m_path; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
};

} // namespace dialogs
