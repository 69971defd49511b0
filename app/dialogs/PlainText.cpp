#include "app/dialogs/PlainText.h"

#include <QTextDocument>

namespace dialogs::PlainText {

QString toolTip(const QString& text)
{
    if (text.isEmpty())
        return {};
    // "<p>" with every "<", ">", "&" and quote escaped: always rich text, showing exactly the text.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace dialogs::PlainText
