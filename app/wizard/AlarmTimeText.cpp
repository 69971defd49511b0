#include "app/wizard/AlarmTimeText.h"

#include <QRegularExpression>

namespace wizard::AlarmTimeText {

QString dateText(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString compose(const QDate& date, const QString& time, const QString& half)
{
    return dateText(date) + QLatin1Char(' ') + time + QLatin1Char(' ') + half;
}

std::optional<ClockTime> normalise(const QString& typed, const QString& chosenHalf)
{
    // Hours of one or two digits, ":" or ".", two-digit minutes, optionally a day half.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\d{1,2})\s*[:.]\s*(\d{2})\s*(?:([AaPp])\.?\s*[Mm]\.?)?\s*$)"));
    const QRegularExpressionMatch match = form.match(typed);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;

    QString half = chosenHalf;
    const QString typedHalf = match.captured(3).toUpper();
    if (!typedHalf.isEmpty()) {
        const QString written = typedHalf == QLatin1String("A") ? kAm : kPm;
        // A half typed into the time that contradicts the chosen one cannot be settled here.
        if (written != chosenHalf || hours == 0 || hours > 12)
            return std::nullopt;
        half = written;
    }

    int hours12 = hours;
    if (hours == 0) {
        // 24-hour midnight hour.
        hours12 = 12;
        half = kAm;
    } else if (hours > 12) {
        hours12 = hours - 12;
        half = kPm;
    }
    if (half != kAm && half != kPm)
        return std::nullopt;
    return ClockTime{QStringLiteral("%1:%2").arg(hours12).arg(minutes, 2, 10, QLatin1Char('0')), half};
}

Fields read(const QString& alarmTime)
{
    Fields fields;
    fields.half = alarmTime.endsWith(kAm) ? kAm : kPm;

    static const QRegularExpression datePart(
        QStringLiteral(R"(^\s*(\d{1,2})([-/])(\d{1,2})\2(\d{4})(?:\s|$))"));
    const QRegularExpressionMatch date = datePart.match(alarmTime);
    if (date.hasMatch()) {
        const QDate read(date.captured(4).toInt(), date.captured(1).toInt(), date.captured(3).toInt());
        if (read.isValid())
            fields.date = read;
    }

    // From the first space, as long as the whole text less that space's position (from 1) less two.
    const qsizetype space = alarmTime.indexOf(QLatin1Char(' '));
    if (space >= 0) {
        const qsizetype length = alarmTime.size() - (space + 1) - 2;
        if (length >= 0) {
            QString time = alarmTime.mid(space, length);
            // The cut counts code units: a character of two units just before the day half would
            // leave half of itself behind, a text no reader or writer can take.
            if (!time.isEmpty() && time.back().isHighSurrogate())
                time.chop(1);
            fields.time = time.trimmed();
        }
    }
    return fields;
}

} // namespace wizard::AlarmTimeText
