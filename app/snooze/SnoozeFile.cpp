/*
 * Writes and reads the snoozes file as text lines. document() builds it from the header, an
 * optional checked line and one line per snooze, and save() hands it to an atomic write. load()
 * reads at most kMaxFileBytes and passes the bytes to read(), which never fails: each line it
 * cannot use sets damaged and is skipped. timeText() and readTime() share one fixed-width time
 * form.
 */
#include "app/snooze/SnoozeFile.h"

#include "app/store/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace snooze::SnoozeFile {
namespace {

constexpr QByteArrayView kChecked{"checked "};
constexpr QByteArrayView kSnooze{"snooze "};

// The digits of a number of `count` characters at `at`, or -1.
int digits(QByteArrayView text, qsizetype at, qsizetype count)
{
    int value = 0;
    // Callers pass widths of at most four inside text already checked for length, so the value
    // cannot overflow an int.
    for (qsizetype i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

void appendNumber(QByteArray& out, int value, int width)
{
    // rightJustified pads but never cuts, so a year past 9999 would come out five wide, and
    // readTime's fixed lengths would refuse it.
    out += QByteArray::number(value).rightJustified(width, '0');
}

} // namespace

QString pathBeside(const QString& remindersPath)
{
    const QFileInfo info(remindersPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".snoozes"));
}

QByteArray timeText(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    // Writing the time at its own offset keeps the date and clock it shows; for example, 14:30 UTC
    // at offset -18000 is written 09:30:00-05:00.
    const int offset = time.offsetFromUtc();
    const QDateTime shifted = time.toOffsetFromUtc(offset);
    const QDate date = shifted.date();
    const QTime clock = shifted.time();
    QByteArray out;
    out.reserve(25);
    appendNumber(out, date.year(), 4);
    out += '-';
    appendNumber(out, date.month(), 2);
    out += '-';
    appendNumber(out, date.day(), 2);
    out += 'T';
    appendNumber(out, clock.hour(), 2);
    out += ':';
    appendNumber(out, clock.minute(), 2);
    out += ':';
    appendNumber(out, clock.second(), 2);
    out += offset < 0 ? '-' : '+';
    // The offset in whole minutes, split into hours and minutes: -19800 s gives 330, written
    // -05:30.
    const int away = std::abs(offset) / 60;
    appendNumber(out, away / 60, 2);
    out += ':';
    appendNumber(out, away % 60, 2);
    return out;
}

QDateTime readTime(QByteArrayView text)
{
    // "2026-03-07T09:30:00-05:00", or "...Z".
    if (text.size() != 25 && text.size() != 20)
        return {};
    // Both lengths hold indexes 0..19, so these checks and the digit reads below stay in range.
    if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return {};
    // A non-digit gives -1, which the year check or the QDate and QTime checks below refuse.
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    int offset = 0;
    if (text.size() == 20) {
        if (text[19] != 'Z')
            return {};
    } else {
        const char sign = text[19];
        const int hours = digits(text, 20, 2), minutes = digits(text, 23, 2);
        if ((sign != '+' && sign != '-') || text[22] != ':' || hours < 0 || minutes < 0 || hours > 14 ||
            minutes > 59)
            return {};
        offset = (sign == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    // Years of a clock that is right, well inside what every part of the program can write.
    if (year < 1970 || year > 9000)
        return {};
    const QDate date(year, month, day);
    const QTime clock(hour, minute, second);
    if (!date.isValid() || !clock.isValid())
        return {};
    const QDateTime time(date, clock, Qt::OffsetFromUTC, offset);
    // Returned in local time, so the moment compares and prints in the zone now in force.
    return time.isValid() ? time.toLocalTime() : QDateTime();
}

QByteArray document(const SnoozeState& state)
{
    // The header always leads, so even an empty state makes a file that read() accepts.
    QByteArray out(kHeader.data(), kHeader.size());
    if (state.lastChecked.isValid())
        out += kChecked.toByteArray() + timeText(state.lastChecked) + '\n';
    for (const PendingSnooze& snooze : state.snoozes) {
        out += kSnooze.toByteArray() + snooze.id.toString().toLatin1() + ' ' + timeText(snooze.dueMinute) +
               ' ' + timeText(snooze.until) + '\n';
    }
    return out;
}

Reading read(QByteArrayView bytes)
{
    Reading reading;
    if (!bytes.startsWith(kHeader)) {
        // No header: an empty file is simply an empty state, and anything else is of another kind
        // and keeps nothing.
        reading.damaged = !bytes.isEmpty();
        return reading;
    }
    QSet<QPair<quint64, qint64>> kept; // identity and due minute of each snooze kept
    qsizetype at = kHeader.size();
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) {
            // The last line has no end: a file that was cut short.
            reading.damaged = true;
            break;
        }
        QByteArrayView line = bytes.sliced(at, end - at);
        at = end + 1;
        // A trailing carriage return is dropped, so CRLF line ends read the same.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(kChecked)) {
            const QDateTime time = readTime(line.sliced(kChecked.size()));
            // A second checked line counts as damage, and the first one read stays.
            if (!time.isValid() || reading.state.lastChecked.isValid()) {
                reading.damaged = true;
                continue;
            }
            reading.state.lastChecked = time;
            continue;
        }
        if (line.startsWith(kSnooze)) {
            // "snooze " + 16 digits + " " + time + " " + time
            const QByteArrayView rest = line.sliced(kSnooze.size());
            const qsizetype firstSpace = rest.indexOf(' ');
            // Both spaces must be present: the identity lies before the first, the due time
            // between them, and the time it comes back after the second.
            const qsizetype secondSpace = firstSpace < 0 ? -1 : rest.indexOf(' ', firstSpace + 1);
            if (secondSpace < 0) {
                reading.damaged = true;
                continue;
            }
            const store::ReminderId id =
                store::ReminderId::fromString(QString::fromLatin1(rest.first(firstSpace)));
            const QDateTime due = readTime(rest.sliced(firstSpace + 1, secondSpace - firstSpace - 1));
            const QDateTime until = readTime(rest.sliced(secondSpace + 1));
            if (id.isNull() || !due.isValid() || !until.isValid() ||
                reading.state.snoozes.size() >= size_t(kMaxSnoozes)) {
                reading.damaged = true;
                continue;
            }
            // One snooze of an alert: the first.
            const QPair<quint64, qint64> key(id.value(), due.toSecsSinceEpoch());
            if (kept.contains(key)) {
                reading.damaged = true;
                continue;
            }
            kept.insert(key);
            reading.state.snoozes.push_back({id, due, until});
            continue;
        }
        reading.damaged = true;
    }
    return reading;
}

std::optional<Reading> load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    Reading reading;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        reading.damaged = true;
        return reading;
    }
    // Reading kMaxFileBytes + 1 bytes at most bounds what is taken, even if the file grew after
    // the size check.
    return read(file.read(kMaxFileBytes + 1));
}

bool save(const QString& path, const SnoozeState& state)
{
    return store::SafeSave::writeAtomically(path, document(state));
}

void clearLeftovers(const QString& path)
{
    store::SafeSave::clearLeftoverTemporaries(path, kHeader);
}

} // namespace snooze::SnoozeFile
