/*
 * Parses and prints GUIDs in the braced form of 32 hex digits in groups of 8-4-4-4-12. parse trims
 * the text, checks its length, braces, dash positions and every digit before reading any field,
 * and returns nullopt on any mismatch. toString writes the same layout in upper case with zero
 * padding, so parsing an upper-case GUID text and printing it gives the same text.
 */
#include "platform/Component.h"

namespace platform::com {

std::optional<Guid> Guid::parse(QStringView text)
{
    text = text.trimmed();
    // 38 is 32 hex digits, four dashes and two braces.
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return std::nullopt;
    // toLatin1 turns characters outside Latin-1 into '?', which then fails the digit check.
    const QByteArray latin = text.toLatin1();
    for (int i = 1; i < 37; ++i) {
        const char c = latin[i];
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? c != '-' : hexDigit(c) < 0)
            return std::nullopt;
    }
    const std::string_view view(latin.constData(), static_cast<std::size_t>(latin.size()));
    Guid guid;
    guid.data1 = static_cast<std::uint32_t>(hexField(view, 1, 8));
    guid.data2 = static_cast<std::uint16_t>(hexField(view, 10, 4));
    guid.data3 = static_cast<std::uint16_t>(hexField(view, 15, 4));
    guid.data4[0] = static_cast<std::uint8_t>(hexField(view, 20, 2));
    guid.data4[1] = static_cast<std::uint8_t>(hexField(view, 22, 2));
    // The last group starts at offset 25 and holds six bytes, at offsets 25, 27 and so on up to
    // 35.
    for (std::size_t i = 0; i < 6; ++i)
        guid.data4[2 + i] = static_cast<std::uint8_t>(hexField(view, 25 + 2 * i, 2));
    return guid;
}

QString Guid::toString() const
{
    const auto hex = [](std::uint64_t value, int digits) {
        // The number is padded on the left with zeros to the given width: data2 0x1A with width 4
        // gives "001A".
        return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
    };
    QString text = QStringLiteral("{") + hex(data1, 8) + QLatin1Char('-') + hex(data2, 4) + QLatin1Char('-') +
                   hex(data3, 4) + QLatin1Char('-') + hex(data4[0], 2) + hex(data4[1], 2) + QLatin1Char('-');
    for (std::size_t i = 2; i < 8; ++i)
        text += hex(data4[i], 2);
    return text + QLatin1Char('}');
}

} // namespace platform::com
