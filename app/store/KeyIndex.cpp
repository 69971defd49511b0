#include "app/store/KeyIndex.h"

namespace store {
namespace {

constexpr quint64 kFnvOffset = 14695981039346656037ull;
constexpr quint64 kFnvPrime = 1099511628211ull;

quint64 feed(quint64 hash, char32_t codePoint)
{
    char32_t folded;
    if (codePoint < 0x80)
        folded = codePoint >= 'A' && codePoint <= 'Z' ? codePoint + ('a' - 'A') : codePoint;
    else
        folded = QChar::toCaseFolded(codePoint);
    return (hash ^ folded) * kFnvPrime;
}

quint64 finish(quint64 hash)
{
    // Mixes the high bits down, since the table uses the low ones.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

} // namespace

quint64 KeyIndex::hashOf(KeyText key)
{
    quint64 hash = kFnvOffset;
    if (!key.head.isNull())
        hash = feed(hash, key.head.unicode());
    const QStringView tail = key.tail;
    const qsizetype size = tail.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = tail[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && tail[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(tail[i], tail[i + 1]);
            ++i;
        }
        hash = feed(hash, c);
    }
    return finish(hash);
}

bool KeyIndex::equals(const StoredKey& stored, KeyText key)
{
    const auto sameChar = [](QChar a, QChar b) {
        return QChar::toCaseFolded(a.unicode()) == QChar::toCaseFolded(b.unicode());
    };
    const auto sameText = [](QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    if (stored.head.isNull() && key.head.isNull())
        return sameText(key.tail, stored.tail);
    if (!stored.head.isNull() && !key.head.isNull())
        return sameChar(key.head, stored.head) && sameText(key.tail, stored.tail);
    if (!stored.head.isNull())
        return !key.tail.isEmpty() && sameChar(key.tail[0], stored.head) &&
               sameText(key.tail.mid(1), stored.tail);
    return !stored.tail.isEmpty() && sameChar(key.head, stored.tail[0]) &&
           sameText(key.tail, QStringView(stored.tail).mid(1));
}

qsizetype KeyIndex::findSlot(quint64 hash, KeyText key) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const quint32 entry = m_slots[slot];
        if (entry == 0)
            return -qsizetype(slot) - 2; // the empty slot where the key would go
        const size_t position = entry - 1;
        if (m_hashes[position] == hash && equals(m_keys[position], key)) [[likely]]
            return qsizetype(slot);
    }
}

qsizetype KeyIndex::find(QStringView key) const
{
    const KeyText text{QChar(), key};
    const qsizetype slot = findSlot(hashOf(text), text);
    return slot < 0 ? -1 : qsizetype(m_slots[size_t(slot)]) - 1;
}

bool KeyIndex::insert(KeyText key, StoredKey stored)
{
    if ((m_keyed + 1) * 2 > m_slots.size())
        rebuild(std::max<size_t>(16, m_slots.size() * 2));
    const quint64 hash = hashOf(key);
    const qsizetype slot = findSlot(hash, key);
    if (slot >= 0)
        return false;
    stored.keyed = true;
    m_slots[size_t(-slot - 2)] = quint32(m_keys.size() + 1);
    m_keys.push_back(std::move(stored));
    m_hashes.push_back(hash);
    ++m_keyed;
    return true;
}

bool KeyIndex::append(const QString& key, const QString& name)
{
    StoredKey stored;
    // A key made of one character and the name keeps only the character of its own.
    if (key.size() == name.size() + 1 && !key[0].isSurrogate() && QStringView(key).mid(1) == name) {
        stored.head = key[0];
        stored.tail = name;
    } else {
        stored.tail = key;
    }
    return insert(KeyText{QChar(), key}, std::move(stored));
}

bool KeyIndex::appendPrefixed(QChar head, const QString& tail)
{
    Q_ASSERT(!head.isNull() && !head.isSurrogate());
    StoredKey stored;
    stored.head = head;
    stored.tail = tail;
    return insert(KeyText{head, tail}, std::move(stored));
}

void KeyIndex::appendUnkeyed()
{
    m_keys.push_back(StoredKey());
    m_hashes.push_back(0);
}

void KeyIndex::removeAt(qsizetype position)
{
    if (m_keys[size_t(position)].keyed)
        --m_keyed;
    m_keys.erase(m_keys.begin() + position);
    m_hashes.erase(m_hashes.begin() + position);
    // Every later position moves down by one.
    rebuild(m_slots.size());
}

void KeyIndex::reserve(qsizetype count)
{
    m_keys.reserve(size_t(count));
    m_hashes.reserve(size_t(count));
    size_t capacity = 16;
    while (capacity < size_t(count) * 2)
        capacity *= 2;
    if (capacity > m_slots.size())
        rebuild(capacity);
}

void KeyIndex::rebuild(size_t capacity)
{
    m_slots.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t position = 0; position < m_keys.size(); ++position) {
        if (!m_keys[position].keyed)
            continue;
        size_t slot = m_hashes[position] & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = quint32(position + 1);
    }
}

} // namespace store
