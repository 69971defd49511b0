#pragma once

#include <QWidget>

namespace dorlisk {

// A plain-text label of the alert. Texts are shown as they are (never as markup) and never spill
// out of the label: a single-line label ends a text that does not fit with "…" and offers the
// whole text as its tool tip; a wrapping label breaks lines at word boundaries, or inside a word
// too long for a line. A press on the label is taken by it (it does not move the window).
class AlertLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool elided READ isElided)

public:
    enum class Mode
    {
        SingleLine,
        Wrapped
    };

    explicit AlertLabel(Mode mode, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

    void setTextColour(const QColor& colour);

    // True when a single-line label could not show its whole text.
    bool isElided() const;

    bool hasHeightForWidth() const override { return m_mode == Mode::Wrapped; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString shownSingleLine() const;
    QString wrappedText() const;
    void refreshToolTip();

    Mode m_mode;
    QString m_text;
};

} // namespace dorlisk
