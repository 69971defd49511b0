/*
 * Keeps texts back to back in one byte vector: add() picks Latin-1 or two-byte form, append()
 * makes aligned room and fills the handle, and ref() turns a handle back into a view of those
 * bytes. Handles hold offsets, so they outlast growth of the vector, but a view from ref() does
 * not outlast the next add(), and clear() ends every handle.
 */
#include "app/store/TextArena.h"

#include <QtGlobal>
#include <limits>

namespace store {

char* TextArena::append(qsizetype bytes, bool wide, Handle& handle, qsizetype size)
{
    size_t offset = m_bytes.size();
    // Offset 7 becomes 8; this padding byte counts in usedBytes() but never in wastedBytes().
    if (wide)
        offset += offset & 1; // two-byte characters start on an even offset
    // The offset must fit the handle's 32 bits and the size its 31.
    if (offset + size_t(bytes) > std::numeric_limits<quint32>::max() || size > qsizetype(Handle::kSizeMask))
        qFatal("text arena full"); // more than the largest readable reminders file holds
    m_bytes.resize(offset + size_t(bytes));
    handle.m_offset = quint32(offset);
    handle.m_size = quint32(size) | (wide ? Handle::kWideBit : 0);
    return m_bytes.data() + offset;
}

TextArena::Handle TextArena::add(CompactText::TextRef text)
{
    Handle handle;
    if (text.size == 0)
        return handle;
    const bool wide = !CompactText::fitsLatin1(text);
    char* out = append(wide ? text.size * 2 : text.size, wide, handle, text.size);
    CompactText::writeCompact(text, wide, out);
    return handle;
}

TextArena::Handle TextArena::add(QChar head, CompactText::TextRef tail)
{
    Handle handle;
    const bool wide = head.unicode() > 0xFF || !CompactText::fitsLatin1(tail);
    const qsizetype size = tail.size + 1;
    char* out = append(wide ? size * 2 : size, wide, handle, size);
    const QChar first[1] = {head};
    CompactText::writeCompact(QStringView(first, 1), wide, out);
    CompactText::writeCompact(tail, wide, out + (wide ? 2 : 1));
    return handle;
}

CompactText::TextRef TextArena::ref(Handle handle) const
{
    if (handle.size() == 0)
        return {};
    return {m_bytes.data() + handle.m_offset, handle.size(), handle.wide()};
}

void TextArena::release(Handle handle)
{
    // Only the count changes; the bytes stay until clear().
    m_wasted += handle.wide() ? handle.size() * 2 : handle.size();
}

void TextArena::clear()
{
    m_bytes.clear();
    m_wasted = 0;
}

} // namespace store
