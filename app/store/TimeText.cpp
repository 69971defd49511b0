#include "app/store/TimeText.h"

#include <QRegularExpression>

namespace store::TimeText {
namespace {

using CompactText::TextRef;

int hour12Of(int minuteOfDay)
{
    const int hour = minuteOfDay / 60 % 12;
    return hour == 0 ? 12 : hour;
}

void appendTwoDigits(QString& text, int value)
{
    if (value < 10)
        text += QLatin1Char('0');
    text += QString::number(value);
}

void appendClock(QString& text, int minuteOfDay)
{
    text += QString::number(hour12Of(minuteOfDay));
    text += QLatin1Char(':');
    appendTwoDigits(text, minuteOfDay % 60);
}

// Reads 1..maxDigits digits (0-9 only) at `pos`; -1 when there are none or too many.
int readNumber(TextRef text, qsizetype& pos, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (pos < text.size && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
        value = value * 10 + (text.at(pos) - u'0');
        ++pos;
        if (++digits > maxDigits)
            return -1;
    }
    return digits < minDigits ? -1 : value;
}

qsizetype skipSpaces(TextRef text, qsizetype pos)
{
    while (pos < text.size && text.at(pos) == u' ')
        ++pos;
    return pos;
}

// The letter in upper case when it is an ASCII letter; no other character folds to "A", "M" or
// "P" without regard to case.
char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

// What an edit can tell of a text that cannot be read.
Parts guessParts(const QString& text)
{
    Parts parts;
    parts.half = text.endsWith(kAm) ? QString(kAm) : QString(kPm);

    static const QRegularExpression datePart(
        QStringLiteral(R"(^\s*(\d{1,2})([-/])(\d{1,2})\2(\d{4})(?:\s|$))"));
    const QRegularExpressionMatch date = datePart.match(text);
    if (date.hasMatch()) {
        const QDate read(date.captured(4).toInt(), date.captured(1).toInt(), date.captured(3).toInt());
        if (read.isValid())
            parts.date = read;
    }

    // From the first space, as long as the whole text less that space's position (from 1) less two.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space >= 0) {
        const qsizetype length = text.size() - (space + 1) - 2;
        if (length >= 0) {
            QString clock = text.mid(space, length);
            // The cut counts code units: a character of two units just before the day half would
            // leave half of itself behind, a text no reader or writer can take.
            if (!clock.isEmpty() && clock.back().isHighSurrogate())
                clock.chop(1);
            parts.clock = clock.trimmed();
        }
    }
    return parts;
}

} // namespace

QString clock(int minuteOfDay)
{
    QString text;
    text.reserve(5);
    appendClock(text, minuteOfDay);
    return text;
}

QLatin1String half(int minuteOfDay)
{
    return minuteOfDay < 12 * 60 ? kAm : kPm;
}

QString clockWithHalf(int minuteOfDay, const QString& am, const QString& pm)
{
    QString text;
    text.reserve(6 + std::max(am.size(), pm.size()));
    appendClock(text, minuteOfDay);
    text += QLatin1Char(' ');
    text += minuteOfDay < 12 * 60 ? am : pm;
    return text;
}

QString dateText(const QDate& date)
{
    QString text;
    text.reserve(10);
    appendTwoDigits(text, date.month());
    text += QLatin1Char('-');
    text += QString::number(date.day());
    text += QLatin1Char('-');
    text += QString::number(date.year()).rightJustified(4, QLatin1Char('0')); // "YYYY": four digits
    return text;
}

QString write(const QDate& date, int minuteOfDay)
{
    QString text = dateText(date);
    text.reserve(text.size() + 9);
    text += QLatin1Char(' ');
    appendClock(text, minuteOfDay);
    text += QLatin1Char(' ');
    text += half(minuteOfDay);
    return text;
}

QString stamp(const QDateTime& minute)
{
    const QTime time = minute.time();
    return write(minute.date(), time.hour() * 60 + time.minute());
}

std::optional<Time> read(QStringView text)
{
    return read(TextRef::of(text));
}

std::optional<Time> read(TextRef text)
{
    qsizetype pos = skipSpaces(text, 0);

    const int month = readNumber(text, pos, 1, 2);
    if (month < 1 || pos >= text.size)
        return std::nullopt;
    const char16_t separator = text.at(pos);
    if (separator != u'-' && separator != u'/')
        return std::nullopt;
    ++pos;
    const int day = readNumber(text, pos, 1, 2);
    if (day < 1 || pos >= text.size || text.at(pos) != separator)
        return std::nullopt;
    ++pos;
    const int year = readNumber(text, pos, 4, 4);
    const QDate date(year, month, day);
    if (year < 0 || !date.isValid())
        return std::nullopt;

    const qsizetype afterDate = pos;
    pos = skipSpaces(text, pos);
    if (pos == afterDate)
        return std::nullopt;
    const int hour = readNumber(text, pos, 1, 2);
    if (hour < 1 || hour > 12 || pos >= text.size || text.at(pos) != u':')
        return std::nullopt;
    ++pos;
    const int minute = readNumber(text, pos, 2, 2);
    if (minute < 0 || minute > 59)
        return std::nullopt;
    if (pos < text.size && text.at(pos) == u':') {
        // Seconds: read and checked, then dropped, since reminders go off on the minute.
        ++pos;
        const int second = readNumber(text, pos, 2, 2);
        if (second < 0 || second > 59)
            return std::nullopt;
    }

    pos = skipSpaces(text, pos);
    if (pos + 2 > text.size || upperAscii(text.at(pos + 1)) != u'M')
        return std::nullopt;
    const char16_t dayHalf = upperAscii(text.at(pos));
    if (dayHalf != u'A' && dayHalf != u'P')
        return std::nullopt;
    const bool afternoon = dayHalf == u'P';
    if (skipSpaces(text, pos + 2) != text.size)
        return std::nullopt;

    const int hour24 = (hour % 12) + (afternoon ? 12 : 0);
    return Time{date, hour24 * 60 + minute};
}

Parts readParts(const QString& text)
{
    // What the clock reads is what the edit shows, so that an edit finished without a change keeps
    // the minute the reminder is due in.
    if (const std::optional<Time> time = read(text))
        return Parts{time->date, clock(time->minuteOfDay), QString(half(time->minuteOfDay))};
    return guessParts(text);
}

} // namespace store::TimeText
