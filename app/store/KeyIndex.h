#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace store {

// The keys of an ordered collection, one per position, and a look-up from key to position.
// Keys are compared without regard to letter case (simple case folding, as QString compares).
// An open-addressing table of positions keeps look-ups at constant time on average without an
// allocation per key; a key "k" + name shares the name's text instead of making a new one.
class KeyIndex
{
public:
    // The position (from 0) of a key, or -1.
    qsizetype find(QStringView key) const;

    // Appends a key for the next position; false, changing nothing, when it is already filed.
    // `name` may be the text the key is made from ("k" + name), so that it can be shared.
    bool append(const QString& key, const QString& name = QString());
    // Appends the key `head` + `tail` without making its text: the tail is shared.
    bool appendPrefixed(QChar head, const QString& tail);
    // Appends a position without a key.
    void appendUnkeyed();
    void removeAt(qsizetype position);
    void reserve(qsizetype count);
    qsizetype size() const { return qsizetype(m_keys.size()); }

private:
    struct StoredKey
    {
        QChar head;   // the first character when the key is head + tail; null otherwise
        QString tail; // the key, or the rest of it after head
        bool keyed = false;
    };
    // A key as a first character (or none) and the rest.
    struct KeyText
    {
        QChar head;
        QStringView tail;
    };
    static quint64 hashOf(KeyText key);
    static bool equals(const StoredKey& stored, KeyText key);
    qsizetype findSlot(quint64 hash, KeyText key) const;
    bool insert(KeyText key, StoredKey stored);
    void rebuild(size_t capacity);

    std::vector<StoredKey> m_keys;
    std::vector<quint64> m_hashes;
    std::vector<quint32> m_slots; // position + 1; 0 is an empty slot
    size_t m_keyed = 0;
};

} // namespace store
