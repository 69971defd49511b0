/*
 * Copies a calendar file's bytes into a new array, inserting a "T" into each TRIGGER or DURATION
 * value that is a span with hours, minutes or seconds but none before them. `mended` walks the
 * lines and uses `startsWithName` to pick out those properties. It asks `missingTimeMark` where in
 * the value the "T" belongs. Text between insertions is copied as it stands.
 */
#include "app/calendar/LenientDurations.h"

#include <QByteArrayView>
#include <cctype>

namespace calendar::LenientDurations {
namespace {

// The name is matched without regard to case and must be followed at once by ":" or ";", so a line
// such as "TRIGGERS:..." is passed over; `length` must be the length of `name`.
bool startsWithName(QByteArrayView line, const char* name, qsizetype length)
{
    return line.size() > length && qstrnicmp(line.data(), name, length) == 0 &&
           (line[length] == ':' || line[length] == ';');
}

// Where a "T" belongs in a span value without one ("P1DT2H" has one; "P300S" needs one before
// "300S"), or -1 when the value needs none or is no span.
qsizetype missingTimeMark(QByteArrayView value)
{
    // Trace of "-P300S": the sign is skipped, "P" is at 1, the digits run from 2 to 4 and unit "S"
    // sets the time part to 2, so 2 is returned.
    qsizetype at = 0;
    if (at < value.size() && (value[at] == '+' || value[at] == '-'))
        ++at;
    if (at >= value.size() || (value[at] != 'P' && value[at] != 'p'))
        return -1;
    ++at;
    qsizetype timePart = -1;
    bool sawTimeUnit = false;
    while (at < value.size()) {
        const qsizetype digits = at;
        while (at < value.size() && std::isdigit(static_cast<unsigned char>(value[at])))
            ++at;
        // A unit without digits before it, a "T" among them, or digits at the very end all leave
        // the value unchanged.
        if (at == digits || at >= value.size())
            return -1;
        const char unit = char(std::toupper(static_cast<unsigned char>(value[at])));
        // Weeks or days after hours, minutes or seconds put the parts out of order, so nothing is
        // inserted.
        if (unit == 'W' || unit == 'D') {
            if (sawTimeUnit)
                return -1;
        } else if (unit == 'H' || unit == 'M' || unit == 'S') {
            // Only the first time unit's digits mark the place: for "P1D2H3M" that is the "2",
            // giving "P1DT2H3M".
            if (!sawTimeUnit)
                timePart = digits;
            sawTimeUnit = true;
        } else {
            return -1; // a "T" already there, or no span at all
        }
        ++at;
    }
    // A span of days or weeks only, such as "P1D", needs no "T".
    return sawTimeUnit ? timePart : -1;
}

} // namespace

QByteArray mended(const QByteArray& data)
{
    QByteArray out;
    qsizetype copied = 0;
    qsizetype lineStart = 0;
    while (lineStart < data.size()) {
        qsizetype lineEnd = data.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = data.size();
        QByteArrayView line(data.constData() + lineStart, lineEnd - lineStart);
        if (line.endsWith('\r'))
            line.chop(1);
        // A line continued by the next one (which starts with a space or tab) is left alone, since
        // its value is not whole here.
        const bool folded =
            lineEnd + 1 < data.size() && (data[lineEnd + 1] == ' ' || data[lineEnd + 1] == '\t');
        if (!folded && (startsWithName(line, "TRIGGER", 7) || startsWithName(line, "DURATION", 8))) {
            // The value starts after the last colon; parameters such as ";RELATED=END" come before
            // it.
            const qsizetype colon = line.lastIndexOf(':');
            const qsizetype mark = colon < 0 ? -1 : missingTimeMark(line.sliced(colon + 1));
            if (mark >= 0) {
                // The place in the whole data: the line's start, past the colon, plus the place
                // within the value.
                const qsizetype insertAt = lineStart + colon + 1 + mark;
                out.append(data.constData() + copied, insertAt - copied);
                out.append('T');
                copied = insertAt;
            }
        }
        lineStart = lineEnd + 1;
    }
    // `copied` is still 0 only when nothing was inserted, so the input array is returned
    // unchanged.
    if (copied == 0)
        return data;
    out.append(data.constData() + copied, data.size() - copied);
    return out;
}

} // namespace calendar::LenientDurations
