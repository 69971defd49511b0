#pragma once

#include "app/store/TextArena.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace store {

// The keys of an ordered collection, one per position, and a look-up from key to position.
// Keys are compared without regard to letter case (simple case folding, as QString compares).
// An open-addressing table of positions keeps look-ups at constant time on average, and the key
// texts sit in one arena, so a key costs no allocation of its own.
class KeyIndex
{
public:
    // The position (from 0) of a key, or -1.
    qsizetype find(QStringView key) const;

    // Appends a key for the next position; false, changing nothing, when it is already filed.
    bool append(QStringView key);
    // Appends the key `head` + `tail` without making its text first.
    bool appendPrefixed(QChar head, QStringView tail)
    {
        return appendPrefixed(head, CompactText::TextRef::of(tail));
    }
    bool appendPrefixed(QChar head, CompactText::TextRef tail);

    // The hash of a key `head` + `tail`, worked out ahead of filing it. The part of the table the
    // key will be looked for in is fetched meanwhile, so that other work hides the wait for memory
    // when the table is large.
    struct PreparedKey
    {
        quint64 hash = 0;
    };
    PreparedKey preparePrefixed(QChar head, CompactText::TextRef tail) const;
    // appendPrefixed with the hash that preparePrefixed gave for the same key.
    bool appendPrefixed(QChar head, CompactText::TextRef tail, PreparedKey prepared);
    // Appends a position without a key.
    void appendUnkeyed();
    // The key at a position; empty when the position has none.
    QString keyAt(qsizetype position) const;
    // Files the position under another key; false, changing nothing, when another position has it.
    bool replaceAt(qsizetype position, QStringView key);
    void removeAt(qsizetype position);
    void reserve(qsizetype count);
    // Gives back room reserved beyond what is used.
    void squeeze();
    qsizetype size() const { return qsizetype(m_keys.size()); }

private:
    struct StoredKey
    {
        TextArena::Handle text;
        bool keyed = false;
    };
    qsizetype findSlot(quint64 hash, CompactText::TextRef key) const;
    template <typename StoreText>
    bool insert(CompactText::TextRef key, quint64 hash, StoreText storeText);
    void rebuild(size_t capacity);
    void compactTexts();

    TextArena m_texts;
    std::vector<StoredKey> m_keys;
    std::vector<quint32> m_hashes; // the low half of each key's hash, which places it in the table
    std::vector<quint32> m_slots;  // position + 1; 0 is an empty slot
    size_t m_keyed = 0;
};

} // namespace store
