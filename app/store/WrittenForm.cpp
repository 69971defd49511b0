/*
 * Reads the reminders document in its exact written form in one forward pass, with a Cursor that
 * only advances over literal tags. For each reminder the five field tags are matched in order;
 * textEnd() finds where a field's text stops and notes any "&", and fieldText() hands back a view
 * into the input or a decoded copy in a per-field buffer. The first mismatch returns false.
 */
#include "app/store/WrittenForm.h"

#include "app/store/XmlText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELDRO_SCAN_SSE2 1
#endif

namespace store::WrittenForm {

namespace {

using CompactText::TextRef;

// The tags of one field, "<Name>" and "</Name>".
struct FieldTags
{
    std::string open;
    std::string close;
};

const std::array<FieldTags, 5>& fieldTags()
{
    // Built on first use and kept, so the tag strings are made only once.
    static const std::array<FieldTags, 5> tags = [] {
        std::array<FieldTags, 5> made;
        for (size_t i = 0; i < kFieldElements.size(); ++i) {
            const std::string name(kFieldElements[i]);
            made[i] = {'<' + name + '>', "</" + name + '>'};
        }
        return made;
    }();
    return tags;
}

// The bytes still to read.
struct Cursor
{
    const char* at;
    const char* end;

    // Steps over `expected` when the bytes start with it.
    bool take(std::string_view expected)
    {
        // The length check comes first so memcmp never reads past `end`.
        if (size_t(end - at) < expected.size() || std::memcmp(at, expected.data(), expected.size()) != 0)
            return false;
        at += expected.size();
        return true;
    }
};

// Where a field's text ends: the first "<", carriage return or NUL from `from` on, or `end`.
// `sawAmp` is set when an "&" comes before it.
const char* textEnd(const char* from, const char* end, bool& sawAmp)
{
    const char* p = from;
#ifdef KELDRO_SCAN_SSE2
    // Sixteen bytes per step: movemask sets bit i when byte i matches; fewer than 16 remaining
    // bytes go to the loop below.
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    const __m128i amp = _mm_set1_epi8('&');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto stops = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, cr)), _mm_cmpeq_epi8(bytes, nul))));
        const auto amps = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, amp)));
        if (stops) {
            const int stop = std::countr_zero(stops);
            // Only an "&" before the stop counts: with the stop at byte 3 the mask is 0b111, bytes
            // 0 to 2.
            if (amps & ((1u << stop) - 1))
                sawAmp = true;
            return p + stop;
        }
        if (amps)
            sawAmp = true;
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        switch (*p) {
        case '<':
        case '\r':
        case '\0':
            return p;
        case '&':
            sawAmp = true;
            break;
        default:
            break;
        }
    }
    return end;
}

// The text of a field read from [begin, end): the bytes themselves, or with their references
// replaced in `bytes` (or in `wide` when one names a character beyond Latin-1).
TextRef fieldText(const char* begin, const char* end, bool hasAmp, std::string& bytes, QString& wide)
{
    const auto length = size_t(end - begin);
    // Without an "&" the text is read in place as Latin-1, with no copy.
    if (!hasAmp)
        return {begin, qsizetype(length), false};
    const char* amp = static_cast<const char*>(std::memchr(begin, '&', length));
    // Tried first: it succeeds when every reference names a character up to 0xFF, keeping the
    // one-byte form.
    if (XmlText::decodedLatin1(begin, length, amp, bytes))
        return {bytes.data(), qsizetype(bytes.size()), false};
    // A reference beyond Latin-1, such as "&#x20AC;", makes the whole field two-byte text.
    wide = XmlText::decoded(begin, length, true);
    return TextRef::of(wide);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

bool read(const char* data, size_t size, Alarms& alarms)
{
    Cursor in{data, data + size};
    if (!in.take(kDeclaration) || !in.take("<Keldro><Reminders>"))
        return false;
    const auto& tags = fieldTags();
    // The buffers are reused for each reminder, so a field read from them holds only until the
    // same field of the next one.
    std::array<TextRef, 5> fields;
    std::array<std::string, 5> bytes;
    std::array<QString, 5> wide;
    while (in.take("<Reminder>")) {
        KeyIndex::PreparedKey key;
        for (size_t i = 0; i < tags.size(); ++i) {
            if (!in.take(tags[i].open))
                return false;
            bool hasAmp = false;
            const char* text = in.at;
            in.at = textEnd(text, in.end, hasAmp);
            const char* const textStop = in.at;
            if (!in.take(tags[i].close))
                return false;
            fields[i] = fieldText(text, textStop, hasAmp, bytes[i], wide[i]);
            // The name key is prepared as soon as the name is read and used when the record is
            // filed.
            if (i == 0)
                key = alarms.prepareNameKey(fields[0]);
        }
        if (!in.take("</Reminder>"))
            return false;
        alarms.AddUnderNameKey(Alarm(fields), key);
    }
    if (!in.take("</Reminders></Keldro>"))
        return false;
    // After the root only whitespace may follow; any other byte makes the read fail.
    in.at = std::find_if_not(in.at, in.end, isSpace);
    return in.at == in.end;
}

} // namespace store::WrittenForm
