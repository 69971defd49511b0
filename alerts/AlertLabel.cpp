/*
 * Draws a plain-text label in one of two modes. A single-line label flattens line breaks and tabs
 * to spaces and elides the text with "…" to its width. It keeps a tool tip of the whole text in
 * step whenever the text, size or font changes. A wrapped label turns line breaks into QTextLayout
 * line separators and reports the height its lines need for a given width. Painting and measuring
 * use the same layOut helper, so the measured height matches what is drawn.
 */
#include "alerts/AlertLabel.h"

#include "alerts/PlainText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace dorlisk {
namespace {

// Lays the text out in lines of the given width; returns the height the lines take.
qreal layOut(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(layout.font()).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line takes the full width; WrapAtWordBoundaryOrAnywhere breaks a word longer than
        // that inside the word.
        line.setLineWidth(width);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace

AlertLabel::AlertLabel(Mode mode, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    setAutoFillBackground(false);
    if (mode == Mode::Wrapped) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // This lets layouts and AlertMessageView ask how tall the label must be for a given width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
}

void AlertLabel::setText(const QString& text)
{
    // Setting the same text again skips the needless tool-tip check, relayout and repaint.
    if (m_text == text)
        return;
    m_text = text;
    refreshToolTip();
    updateGeometry();
    update();
}

void AlertLabel::setTextColour(const QColor& colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

bool AlertLabel::isElided() const
{
    return m_mode == Mode::SingleLine && shownSingleLine() != m_text;
}

QString AlertLabel::shownSingleLine() const
{
    QString flat = m_text;
    // "\r\n" is replaced first, so a two-character line break becomes one space rather than two.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QString shown = fontMetrics().elidedText(flat, Qt::ElideRight, width());
    // When the flattened text fits, the original is returned, so isElided stays false for a text
    // whose only change was its line breaks.
    return shown == flat ? m_text : shown;
}

QString AlertLabel::wrappedText() const
{
    QString text = m_text;
    // QTextLayout breaks a line at QChar::LineSeparator, so each kind of line break is turned into
    // one.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

int AlertLabel::heightForWidth(int width) const
{
    if (m_mode == Mode::SingleLine)
        return fontMetrics().height();
    QTextLayout layout(wrappedText(), font());
    // The height is rounded up so a fractional last line is never cut off.
    return static_cast<int>(std::ceil(layOut(layout, width)));
}

QSize AlertLabel::sizeHint() const
{
    if (m_mode == Mode::SingleLine)
        return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
    // A wrapped label asks for its current width and the height its lines need at that width.
    return {width(), heightForWidth(width())};
}

void AlertLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setClipRect(rect());
    if (m_mode == Mode::SingleLine) {
        QString shown = shownSingleLine();
        // shownSingleLine can return the original text, with its '\n' characters, when it fits;
        // here those become spaces for drawing.
        shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        return;
    }
    QTextLayout layout(wrappedText(), font());
    layOut(layout, width());
    layout.draw(&painter, QPointF(0, 0));
}

void AlertLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Elision depends on the width, so the tool tip is rechecked after every resize.
    refreshToolTip();
}

void AlertLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refreshToolTip();
}

void AlertLabel::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press stops it from reaching the parent window.
    event->accept();
}

void AlertLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void AlertLabel::refreshToolTip()
{
    // The whole name stays readable when the label had to shorten it, as written: a tool tip that
    // looked like markup would be taken for rich text.
    if (m_mode == Mode::SingleLine)
        setToolTip(isElided() ? plaintext::toolTip(m_text) : QString());
}

} // namespace dorlisk
