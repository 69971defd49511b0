#include "app/dialogs/PlainText.h"

namespace dialogs::PlainText {
namespace {

// Longer texts wrap where the tool tip chooses; shorter ones keep to their own lines.
constexpr qsizetype kLongestUnwrapped = 100;

} // namespace

QString toolTip(const QString& text)
{
    if (text.isEmpty())
        return {};
    // A paragraph with every "<", ">", "&" and quote escaped: always rich text, showing exactly the
    // text with its spaces and line breaks.
    const QString whiteSpace =
        text.size() <= kLongestUnwrapped ? QStringLiteral("pre") : QStringLiteral("pre-wrap");
    return QStringLiteral("<p style=\"white-space:%1\">%2</p>").arg(whiteSpace, text.toHtmlEscaped());
}

} // namespace dialogs::PlainText
