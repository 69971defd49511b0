#pragma once

#include <QString>

// The texts of a balloon tip are cut to the fields the notification area has always had room for.
namespace shell::BalloonText {

inline constexpr int kMaxMessage = 255;
inline constexpr int kMaxTitle = 63;

// The text cut to at most `maxUnits` UTF-16 units, never between the two halves of a character
// that needs two.
QString cut(const QString& text, int maxUnits);

inline QString message(const QString& text)
{
    return cut(text, kMaxMessage);
}
inline QString title(const QString& text)
{
    return cut(text, kMaxTitle);
}

// A balloon's message as the body of a desktop notification. A notification server that reads
// markup in the body ("body-markup") gets every "<", ">", "&" and quote escaped, so that it shows
// the text as it is (and never fetches a picture the text names); any other gets the text itself.
QString notificationBody(const QString& text, bool serverReadsMarkup);

} // namespace shell::BalloonText
