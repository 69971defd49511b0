/*
 * Hosts a wrapping AlertLabel in a frameless, see-through scroll area whose scroll bar is switched
 * by relayout, not by Qt. Each new text and each resize reruns relayout. It measures the label's
 * height at the area's width and either fills the area with the label or narrows the label for a
 * scroll bar and trims the viewport to whole lines.
 */
#include "alerts/AlertMessageView.h"

#include "alerts/AlertLabel.h"

#include <QScrollBar>

namespace dorlisk {

AlertMessageView::AlertMessageView(QWidget* parent)
    : QScrollArea(parent), m_label(new AlertLabel(AlertLabel::Mode::Wrapped))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area is not resizable because relayout sizes the label itself.
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    // See-through: the window's face shows behind the text.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setPalette(clear);
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 7px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(40, 70, 110, 90); border-radius: 3px; min-height: "
        "14px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(40, 70, 110, 150); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_label->setAutoFillBackground(false);
    // QScrollArea takes ownership of the label it is given.
    setWidget(m_label);
}

void AlertMessageView::setText(const QString& text)
{
    m_label->setText(text);
    // A new message starts scrolled to its top.
    verticalScrollBar()->setValue(0);
    relayout();
}

QString AlertMessageView::text() const
{
    return m_label->text();
}

bool AlertMessageView::isScrollable() const
{
    // This reads the policy relayout leaves behind: ScrollBarAlwaysOn is set only when the text
    // overflows.
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

void AlertMessageView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void AlertMessageView::relayout()
{
    // Whole width while the text fits; otherwise leave room for the scroll bar and scroll.
    const int fullWidth = width();
    const int fullHeight = height();
    int needed = m_label->heightForWidth(fullWidth);
    if (needed <= fullHeight) {
        setViewportMargins(0, 0, 0, 0);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_label->resize(fullWidth, fullHeight);
        return;
    }
    // Scrolling shows whole lines only: no half-cut line at the bottom.
    const int lineSpacing = std::max(1, m_label->fontMetrics().lineSpacing());
    // For example, an area 78 high with 16-pixel line spacing gets a bottom margin of 14, which
    // leaves a 64-pixel viewport showing exactly four lines.
    setViewportMargins(0, 0, 0, fullHeight % lineSpacing);
    verticalScrollBar()->setSingleStep(lineSpacing);
    const int barWidth = verticalScrollBar()->sizeHint().width();
    // The text leaves the bar's width plus a 2-pixel gap, and never narrows below 1 pixel.
    const int textWidth = std::max(1, fullWidth - barWidth - 2);
    needed = m_label->heightForWidth(textWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The label is never made shorter than the area, so it still covers the whole viewport.
    m_label->resize(textWidth, std::max(needed, fullHeight));
}

} // namespace dorlisk
