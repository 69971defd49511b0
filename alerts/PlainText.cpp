#include "alerts/PlainText.h"

namespace dorlisk::plaintext {

QString toolTip(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Escaped, nothing in the text can open a tag, an entity or an image of its own.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + lines.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace dorlisk::plaintext
