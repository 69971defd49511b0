#pragma once

#include "app/store/CompactText.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstring>
#include <memory>

namespace store {

// A fixed number of texts kept together in one allocation, in their compact form (one byte a
// character when all of them are Latin-1, two otherwise): a record of texts costs one small block
// instead of one allocation, header and size field per text. All texts empty costs nothing.
template <size_t N>
class PackedTexts
{
public:
    PackedTexts() = default;
    explicit PackedTexts(const std::array<QStringView, N>& texts)
    {
        std::array<CompactText::TextRef, N> refs;
        for (size_t i = 0; i < N; ++i)
            refs[i] = CompactText::TextRef::of(texts[i]);
        pack(refs);
    }
    explicit PackedTexts(const std::array<CompactText::TextRef, N>& texts) { pack(texts); }
    PackedTexts(const PackedTexts& other) { copyFrom(other); }
    PackedTexts(PackedTexts&&) noexcept = default;
    PackedTexts& operator=(const PackedTexts& other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    PackedTexts& operator=(PackedTexts&&) noexcept = default;

    CompactText::TextRef ref(size_t i) const
    {
        if (!m_block)
            return {};
        const quint32 begin = i == 0 ? 0 : end(i - 1);
        const bool isWide = wide();
        return {m_block.get() + kHeader + (isWide ? begin * 2 : begin), qsizetype(end(i) - begin), isWide};
    }
    QString text(size_t i) const { return ref(i).toString(); }

    void setText(size_t i, QStringView text)
    {
        std::array<CompactText::TextRef, N> texts;
        for (size_t k = 0; k < N; ++k)
            texts[k] = k == i ? CompactText::TextRef::of(text) : ref(k);
        PackedTexts repacked;
        repacked.pack(texts); // reads this block, so it is replaced only afterwards
        m_block = std::move(repacked.m_block);
    }

    bool operator==(const PackedTexts& other) const
    {
        for (size_t i = 0; i < N; ++i) {
            if (!CompactText::equal(ref(i), other.ref(i)))
                return false;
        }
        return true;
    }

    // The bytes of the block, header included; 0 when every text is empty.
    size_t blockBytes() const { return m_block ? kHeader + (wide() ? end(N - 1) * 2 : end(N - 1)) : 0; }

private:
    // The end of each text (in characters) and whether the texts are wide, rounded up to keep
    // two-byte characters aligned.
    static constexpr size_t kHeader = (N * sizeof(quint32) + 1 + 7) / 8 * 8;

    quint32 end(size_t i) const
    {
        quint32 value;
        std::memcpy(&value, m_block.get() + i * sizeof(quint32), sizeof value);
        return value;
    }
    bool wide() const { return m_block[N * sizeof(quint32)] != 0; }

    void pack(const std::array<CompactText::TextRef, N>& texts)
    {
        qsizetype total = 0;
        bool isWide = false;
        for (const CompactText::TextRef& text : texts) {
            total += text.size;
            isWide = isWide || !CompactText::fitsLatin1(text);
        }
        if (total == 0) {
            m_block.reset();
            return;
        }
        const size_t bytes = kHeader + size_t(isWide ? total * 2 : total);
        std::unique_ptr<char[]> block(new char[bytes]);
        std::memset(block.get(), 0, kHeader);
        char* out = block.get() + kHeader;
        quint32 at = 0;
        for (size_t i = 0; i < N; ++i) {
            CompactText::writeCompact(texts[i], isWide, out);
            out += isWide ? texts[i].size * 2 : texts[i].size;
            at += quint32(texts[i].size);
            std::memcpy(block.get() + i * sizeof(quint32), &at, sizeof at);
        }
        block[N * sizeof(quint32)] = isWide ? 1 : 0;
        m_block = std::move(block);
    }

    void copyFrom(const PackedTexts& other)
    {
        const size_t bytes = other.blockBytes();
        if (bytes == 0) {
            m_block.reset();
            return;
        }
        std::unique_ptr<char[]> block(new char[bytes]);
        std::memcpy(block.get(), other.m_block.get(), bytes);
        m_block = std::move(block);
    }

    std::unique_ptr<char[]> m_block;
};

} // namespace store
