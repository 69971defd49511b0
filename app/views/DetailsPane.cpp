#include "app/views/DetailsPane.h"

#include "app/dialogs/WindowLook.h"
#include "app/views/DetailsText.h"

namespace views {

DetailsPane::DetailsPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("lblAmarmInfo"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(dialogs::WindowLook::windowFont());
    document()->setDocumentMargin(0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, QColor(0x00, 0x00, 0xC8));
    setPalette(colours);
    viewport()->setCursor(Qt::ArrowCursor);
    setText(DetailsText::kNoSelection);
}

void DetailsPane::setText(const QString& text)
{
    m_text = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(shown);
}

} // namespace views
