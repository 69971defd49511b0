/*
 * Keeps one case-insensitive key per position in an open-addressing table with linear probing.
 * m_slots holds position + 1 (0 for empty), m_hashes keeps each key's low 32 hash bits so the
 * table can be rebuilt without hashing texts again, and m_texts holds the key texts. Every new key
 * goes through insert, which first grows the table to stay at most half full and then probes with
 * findSlot. Replacing or removing a key rebuilds the whole table, then compacts the arena once
 * half of it is waste.
 */
#include "app/store/KeyIndex.h"

#include <QVarLengthArray>

namespace store {

using CompactText::TextRef;

// Returns the slot holding the key. If probing reaches an empty slot first, it returns -slot - 2
// instead, which keeps -1 free and lets the caller recover the empty slot (empty slot 5 gives -7).
// The mask assumes the slot count is a power of two, and probing stops only on a match or an empty
// slot.
qsizetype KeyIndex::findSlot(quint64 hash, TextRef key) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const quint32 entry = m_slots[slot];
        if (entry == 0)
            return -qsizetype(slot) - 2; // the empty slot where the key would go
        const size_t position = entry - 1;
        // The stored low half of the hash is compared first, so the case-insensitive text
        // comparison runs mostly on true matches.
        if (m_hashes[position] == quint32(hash) &&
            CompactText::equalIgnoringCase(m_texts.ref(m_keys[position].text), key)) [[likely]]
            return qsizetype(slot);
    }
}

qsizetype KeyIndex::find(QStringView key) const
{
    const TextRef text = TextRef::of(key);
    const qsizetype slot = findSlot(CompactText::hashIgnoringCase(text), text);
    // Slots store position + 1, so the slot's entry minus one is the position.
    return slot < 0 ? -1 : qsizetype(m_slots[size_t(slot)]) - 1;
}

template <typename StoreText>
bool KeyIndex::insert(TextRef key, quint64 hash, StoreText storeText)
{
    // Grows before probing so that, with this key, at most half the slots are used: 8 keys in 16
    // slots gives (8 + 1) * 2 = 18 > 16, so the table grows to 32.
    if ((m_keyed + 1) * 2 > m_slots.size())
        rebuild(std::max<size_t>(16, m_slots.size() * 2));
    const qsizetype slot = findSlot(hash, key);
    // The key is already filed; storeText has not run, so the arena is unchanged.
    if (slot >= 0)
        return false;
    // Turns findSlot's negative result back into the empty slot's index.
    m_slots[size_t(-slot - 2)] = quint32(m_keys.size() + 1);
    m_keys.push_back({storeText(), true});
    m_hashes.push_back(quint32(hash));
    ++m_keyed;
    return true;
}

namespace {

using KeyBytes = QVarLengthArray<char, 256>;

// The key `head` + `tail` as one text, put together in `bytes` in the tail's form.
TextRef joined(QChar head, TextRef tail, KeyBytes& bytes)
{
    // The joined text is wide when the tail is wide or the head is beyond Latin-1, e.g. U+0101
    // before a Latin-1 tail.
    const bool wide = tail.wide || head.unicode() > 0xFF;
    const qsizetype unit = wide ? 2 : 1;
    bytes.resize((tail.size + 1) * unit);
    const QChar first[1] = {head};
    CompactText::writeCompact(QStringView(first, 1), wide, bytes.data());
    const TextRef rest = CompactText::writeCompact(tail, wide, bytes.data() + unit);
    return {bytes.data(), rest.size + 1, wide};
}

inline void prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

} // namespace

bool KeyIndex::append(QStringView key)
{
    const TextRef text = TextRef::of(key);
    // The lambda stores the text only once the key is known to be new.
    return insert(text, CompactText::hashIgnoringCase(text), [&] { return m_texts.add(key); });
}

bool KeyIndex::appendPrefixed(QChar head, TextRef tail)
{
    return appendPrefixed(head, tail, preparePrefixed(head, tail));
}

KeyIndex::PreparedKey KeyIndex::preparePrefixed(QChar head, TextRef tail) const
{
    KeyBytes bytes;
    const quint64 hash = CompactText::hashIgnoringCase(joined(head, tail, bytes));
    // The table may grow before the key is filed; the slot fetched is then merely not used.
    if (!m_slots.empty())
        prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    return {hash};
}

bool KeyIndex::appendPrefixed(QChar head, TextRef tail, PreparedKey prepared)
{
    KeyBytes bytes;
    // The joined bytes are built again here because the buffer used by preparePrefixed no longer
    // exists.
    return insert(joined(head, tail, bytes), prepared.hash, [&] { return m_texts.add(head, tail); });
}

void KeyIndex::appendUnkeyed()
{
    // An unkeyed position stays out of the table and m_keyed, but it still gets a hash entry so
    // that m_hashes stays aligned with m_keys.
    m_keys.push_back(StoredKey());
    m_hashes.push_back(0);
}

QString KeyIndex::keyAt(qsizetype position) const
{
    if (position < 0 || position >= size() || !m_keys[size_t(position)].keyed)
        return {};
    return m_texts.text(m_keys[size_t(position)].text);
}

bool KeyIndex::replaceAt(qsizetype position, QStringView key)
{
    // A key that only this position holds is accepted, so the position can take its own key in
    // another letter case.
    const qsizetype owner = find(key);
    if (owner >= 0 && owner != position)
        return false;
    StoredKey& stored = m_keys[size_t(position)];
    if (stored.keyed) {
        m_texts.release(stored.text);
        --m_keyed;
    }
    stored.text = m_texts.add(key);
    stored.keyed = true;
    m_hashes[size_t(position)] = quint32(CompactText::hashIgnoringCase(TextRef::of(key)));
    ++m_keyed;
    // The table is rebuilt because the old slot still points here, and clearing one slot would
    // break the probe chains that pass through it.
    rebuild(std::max<size_t>(16, m_slots.size()));
    compactTexts();
    return true;
}

void KeyIndex::removeAt(qsizetype position)
{
    if (m_keys[size_t(position)].keyed) {
        m_texts.release(m_keys[size_t(position)].text);
        --m_keyed;
    }
    m_keys.erase(m_keys.begin() + position);
    m_hashes.erase(m_hashes.begin() + position);
    // Every later position moves down by one.
    rebuild(m_slots.size());
    compactTexts();
}

void KeyIndex::compactTexts()
{
    // Texts of removed keys stay in the arena until they are half of it.
    if (m_texts.wastedBytes() * 2 <= m_texts.usedBytes())
        return;
    TextArena fresh;
    // Reserves only the live bytes (plus one), which the arena copy needs.
    fresh.reserve(m_texts.usedBytes() - m_texts.wastedBytes() + 1);
    for (StoredKey& stored : m_keys) {
        if (stored.keyed) {
            const TextRef text = m_texts.ref(stored.text);
            stored.text = text.wide
                              ? fresh.add(QStringView(reinterpret_cast<const QChar*>(text.data), text.size))
                              : fresh.add(text.toString());
        }
    }
    m_texts = std::move(fresh);
}

void KeyIndex::reserve(qsizetype count)
{
    m_keys.reserve(size_t(count));
    m_hashes.reserve(size_t(count));
    // The smallest power of two, at least 16, that is twice the count: a count of 100 gives 256.
    // The table is only ever enlarged here.
    size_t capacity = 16;
    while (capacity < size_t(count) * 2)
        capacity *= 2;
    if (capacity > m_slots.size())
        rebuild(capacity);
}

void KeyIndex::squeeze()
{
    m_texts.squeeze();
    m_keys.shrink_to_fit();
    m_hashes.shrink_to_fit();
}

void KeyIndex::rebuild(size_t capacity)
{
    // Re-places each keyed position from its stored hash, in position order, without touching the
    // texts.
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
