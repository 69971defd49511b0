/*
 * Turns identities into a fixed form of sixteen lower-case hexadecimal digits and back, and draws
 * new ones at random, never 0.
 */
#include "app/store/ReminderId.h"

#include <QRandomGenerator>

namespace store {

QString ReminderId::toString() const
{
    return QStringLiteral("%1").arg(m_value, 16, 16, QLatin1Char('0'));
}

ReminderId ReminderId::fromString(QStringView text)
{
    if (text.size() != 16)
        return {};
    quint64 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit = -1;
        // Only lower-case digits are accepted, so only text that toString could produce is read
        // back.
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        if (digit < 0)
            return {};
        value = value << 4 | quint64(digit);
    }
    // Sixteen zeros give the value 0, which is the null identity.
    return ReminderId(value);
}

ReminderId ReminderId::generate()
{
    quint64 value = 0;
    // 0 is drawn again because it means null.
    while (value == 0)
        value = QRandomGenerator::global()->generate64();
    return ReminderId(value);
}

} // namespace store
