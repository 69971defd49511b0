#include "app/wizard/AlarmTimeText.h"

#include "app/store/TimeText.h"

#include <QRegularExpression>

namespace wizard::AlarmTimeText {

using store::TimeText::kAm;
using store::TimeText::kPm;

std::optional<int> normalise(const QString& typed, const QString& chosenHalf)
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

    bool afternoon = chosenHalf == kPm;
    const QString typedHalf = match.captured(3).toUpper();
    if (!typedHalf.isEmpty()) {
        const bool typedAfternoon = typedHalf != QLatin1String("A");
        // A half typed into the time that contradicts the chosen one cannot be settled here.
        if ((typedAfternoon ? chosenHalf != kPm : chosenHalf != kAm) || hours == 0 || hours > 12)
            return std::nullopt;
    }

    if (hours == 0 || hours > 12) // a 24-hour time
        return hours * 60 + minutes;
    if (chosenHalf != kAm && chosenHalf != kPm)
        return std::nullopt;
    return (hours % 12 + (afternoon ? 12 : 0)) * 60 + minutes;
}

} // namespace wizard::AlarmTimeText
