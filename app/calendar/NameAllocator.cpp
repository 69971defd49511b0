/*
 * Hands out names by trying the wanted name and then numbered forms of it, keeping every name
 * given out or reserved in a set of case-folded names. It also asks the collection's callback
 * about each candidate. For each folded wanted name it remembers where numbering stopped, so later
 * requests for the same name skip numbers already found taken.
 */
#include "app/calendar/NameAllocator.h"

#include <algorithm>

namespace calendar {

NameAllocator::NameAllocator(std::function<bool(const QString& name)> takenElsewhere)
    : m_takenElsewhere(std::move(takenElsewhere))
{
}

// A surrogate pair is joined into one code point before folding and split again after, so
// characters beyond 16 bits fold whole; a lone surrogate is folded by itself.
QString NameAllocator::folded(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode()))
            c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
        c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
    return out;
}

bool NameAllocator::isTaken(const QString& name) const
{
    // The local set is checked with the folded name, the callback with the name as given.
    return m_taken.contains(folded(name)) || (m_takenElsewhere && m_takenElsewhere(name));
}

void NameAllocator::reserve(const QString& name)
{
    m_taken.insert(folded(name));
}

QString NameAllocator::take(const QString& wanted)
{
    QString name = wanted;
    if (isTaken(name)) {
        // Numbers below the one tried last for this name were all taken then, and stay taken.
        qint64& number = m_nextNumber[folded(wanted)];
        // An unseen name starts at 0 and is raised to 2, so the first numbered form is " (2)".
        // After the loop `number` is one past the name handed out: with "Tea" taken and "Tea (2)"
        // free, this gives "Tea (2)" and the next request starts at 3.
        number = std::max<qint64>(number, 2);
        for (name = numbered(wanted, number); isTaken(name); name = numbered(wanted, ++number)) {
        }
        ++number;
    }
    reserve(name);
    return name;
}

QString NameAllocator::numbered(const QString& name, qint64 number)
{
    return name + QStringLiteral(" (%1)").arg(number);
}

} // namespace calendar
