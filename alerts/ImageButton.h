#pragma once

#include <QLabel>

namespace dorlisk {

// A picture that acts as a button: the close image of the alert's title strip. It reports the
// mouse moving over it and a click (press and release over it).
class ImageButton : public QLabel
{
    Q_OBJECT

public:
    explicit ImageButton(QWidget* parent = nullptr);

signals:
    void hovered();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace dorlisk
