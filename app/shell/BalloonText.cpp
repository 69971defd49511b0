/*
 * Cuts balloon texts to a UTF-16 length and escapes them for notification servers that read
 * markup.
 */
#include "app/shell/BalloonText.h"

namespace shell::BalloonText {

QString cut(const QString& text, int maxUnits)
{
    if (maxUnits <= 0)
        return {};
    if (text.size() <= maxUnits)
        return text;
    qsizetype length = maxUnits;
    // A two-unit character straddling the cut is dropped whole: "ab" plus one such character, cut
    // to 3, keeps "ab".
    if (text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

QString notificationBody(const QString& text, bool serverReadsMarkup)
{
    return serverReadsMarkup ? text.toHtmlEscaped() : text;
}

} // namespace shell::BalloonText
