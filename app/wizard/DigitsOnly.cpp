/*
 * Strips text to the digits 0 to 9 and moves the cursor back once for each dropped character
 * before it, so every input ends Acceptable.
 */
#include "app/wizard/DigitsOnly.h"

namespace wizard {

QValidator::State DigitsOnly::validate(QString& input, int& pos) const
{
    QString digits;
    digits.reserve(input.size());
    int cursor = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (i < pos)
            --cursor;
    }
    input = digits;
    pos = std::max(0, cursor);
    return Acceptable;
}

} // namespace wizard
