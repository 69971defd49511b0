#pragma once

#include <QDateTime>

namespace snooze {

// The last minute the clock tested, kept from one run to the next, and what follows from it when
// the program starts: where the catch-up of the minutes missed while it was not running begins,
// and which minutes an earlier run has tested already, so that a clock set back (or an hour that
// daylight saving repeats) between two runs fires nothing a second time.
//
// The minute kept only moves forward. One that lies more than kTrustAheadSecs ahead of the clock
// at a start was written by a clock that was wrong then, and is forgotten (else a clock once set
// to a far year would keep every reminder quiet).
class CheckedMinute
{
public:
    // As long as the clock remembers firings within a run.
    static constexpr qint64 kTrustAheadSecs = 3 * 24 * 60 * 60;
    // A wall-clock minute tested before may come again this much later in real time: the hour
    // that the end of daylight saving repeats.
    static constexpr qint64 kRepeatedSecs = 2 * 60 * 60;

    // At start: the minute the run before left (invalid: none), and the time now.
    void begin(const QDateTime& stored, const QDateTime& now);

    // Where the catch-up begins: the kept minute, when one is kept and the current minute comes
    // after it; else invalid (nothing to catch up).
    QDateTime catchUpSince(const QDateTime& now) const;

    // Whether a run before this one tested the minute (as a real moment, or as the same wall-clock
    // minute in the repeated hour).
    bool testedBefore(const QDateTime& dueMinute) const;
    // Whether any minute from `now` on can still have been tested before.
    bool guarding(const QDateTime& now) const;

    // The clock tested this minute. True when the minute kept moved forward.
    bool note(const QDateTime& minute);
    // The minute to keep; invalid when none is known.
    const QDateTime& minute() const { return m_minute; }

    // The start of the minute a time lies in.
    static QDateTime minuteOf(const QDateTime& time);

private:
    QDateTime m_minute;
    QDateTime m_before; // the minute the run before left
};

} // namespace snooze
