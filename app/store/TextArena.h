#pragma once

#include "app/store/CompactText.h"

#include <vector>

namespace store {

// Many short texts in one buffer, each in its compact form (CompactText), reached through a small
// handle: no allocation and no header per text. Texts are only ever added; a text given back with
// release() leaves its bytes behind until the owner rebuilds the arena (see wastedBytes()).
class TextArena
{
public:
    class Handle
    {
    public:
        Handle() = default;
        qsizetype size() const { return qsizetype(m_size & kSizeMask); }
        bool wide() const { return m_size & kWideBit; }

    private:
        friend class TextArena;
        static constexpr quint32 kWideBit = 0x80000000u;
        static constexpr quint32 kSizeMask = ~kWideBit;
        quint32 m_offset = 0;
        quint32 m_size = 0; // characters, and the wide bit
    };

    // Adds a text (or `head` followed by `tail`, without making that text first).
    Handle add(QStringView text) { return add(CompactText::TextRef::of(text)); }
    Handle add(CompactText::TextRef text);
    Handle add(QChar head, QStringView tail) { return add(head, CompactText::TextRef::of(tail)); }
    Handle add(QChar head, CompactText::TextRef tail);

    CompactText::TextRef ref(Handle handle) const;
    QString text(Handle handle) const { return ref(handle).toString(); }

    // The text is no longer used; its bytes count as wasted.
    void release(Handle handle);

    qsizetype usedBytes() const { return qsizetype(m_bytes.size()); }
    qsizetype wastedBytes() const { return m_wasted; }
    void reserve(qsizetype bytes) { m_bytes.reserve(size_t(bytes)); }
    // Gives back the room reserved beyond what is used.
    void squeeze() { m_bytes.shrink_to_fit(); }
    void clear();

private:
    char* append(qsizetype bytes, bool wide, Handle& handle, qsizetype size);

    std::vector<char> m_bytes;
    qsizetype m_wasted = 0;
};

} // namespace store
