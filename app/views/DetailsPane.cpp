/*
 * Keeps the details text of the selected reminder and shows it in a read-only plain-text view,
 * which is made only after the pane has been shown and the event loop has come round. setText
 * always stores the text, but the text reaches the screen only through showText, and only once the
 * view exists. makeView calls showText itself, so text set before the view existed is shown then.
 * resizeEvent keeps the view filling the whole pane.
 */
#include "app/views/DetailsPane.h"

#include "app/dialogs/WindowLook.h"
#include "app/views/DetailsText.h"

#include <QPlainTextEdit>

namespace views {

DetailsPane::DetailsPane(QWidget* parent) : QWidget(parent), m_text(DetailsText::kNoSelection)
{
    setObjectName(QStringLiteral("lblAmarmInfo"));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void DetailsPane::setText(const QString& text)
{
    m_text = text;
    if (m_view)
        showText();
}

void DetailsPane::showEvent(QShowEvent* event)
{
    // The creation is queued rather than done here, so a pane that is shown and hidden again
    // before the loop runs gets no view. Several shows before the loop runs queue several calls,
    // and the m_view check in makeView ignores all but the first.
    if (!m_view)
        QMetaObject::invokeMethod(this, &DetailsPane::makeView, Qt::QueuedConnection);
    QWidget::showEvent(event);
}

void DetailsPane::makeView()
{
    if (m_view || !isVisible())
        return;
    m_view = new QPlainTextEdit(this);
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setFocusPolicy(Qt::ClickFocus);
    m_view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setFont(dialogs::WindowLook::windowFont());
    m_view->document()->setDocumentMargin(0);
    QPalette colours = m_view->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, QColor(0x00, 0x00, 0xC8));
    m_view->setPalette(colours);
    m_view->viewport()->setCursor(Qt::ArrowCursor);
    m_view->setGeometry(rect());
    showText();
    m_view->show();
}

void DetailsPane::resizeEvent(QResizeEvent* event)
{
    if (m_view)
        m_view->setGeometry(rect());
    QWidget::resizeEvent(event);
}

// Every line end becomes a single "\n". "\r\n" is replaced before lone "\r"; in the other order,
// "a\r\nb" would become "a\n\nb", an empty line too many.
void DetailsPane::showText()
{
    QString shown = m_text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_view->setPlainText(shown);
}

} // namespace views
