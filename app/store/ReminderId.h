#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace store {

// Who a reminder is: the same through edits, renames and restarts, whatever its name or place.
// A random 64-bit number, never 0; the null identity names no reminder. Kept beside the reminders
// file (IdentitiesFile), never inside it.
class ReminderId
{
public:
    constexpr ReminderId() = default;
    constexpr explicit ReminderId(quint64 value) : m_value(value) {}

    constexpr quint64 value() const { return m_value; }
    constexpr bool isNull() const { return m_value == 0; }
    constexpr explicit operator bool() const { return m_value != 0; }

    // Sixteen lower-case hexadecimal digits.
    QString toString() const;
    // The identity written by toString(); null for anything else (other lengths, other
    // characters, sixteen zeros).
    static ReminderId fromString(QStringView text);

    // A new identity, drawn at random.
    static ReminderId generate();

    friend constexpr bool operator==(ReminderId, ReminderId) = default;

private:
    quint64 m_value = 0;
};

inline size_t qHash(ReminderId id, size_t seed = 0) noexcept
{
    return ::qHash(id.value(), seed);
}

} // namespace store

Q_DECLARE_METATYPE(store::ReminderId)
