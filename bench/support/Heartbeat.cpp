/*
 * A 1 ms timer calls beat(), which measures the gap since the previous beat and keeps the longest.
 * start() resets that maximum; stop() returns it.
 */
#include "bench/support/Heartbeat.h"

#include <algorithm>
#include <utility>

namespace bench {

Heartbeat::Heartbeat()
{
    m_beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_beat, &QTimer::timeout, [this] { beat(); });
}

void Heartbeat::setCountedWhile(std::function<bool()> counts)
{
    m_counts = std::move(counts);
}

void Heartbeat::start()
{
    m_longestMs = 0;
    // The predicate's state at start is the near end of the first gap, so the first gap counts
    // only if it held here too.
    m_countedBefore = !m_counts || m_counts();
    m_sinceBeat.start();
    m_beat.start(1);
}

double Heartbeat::stop()
{
    m_beat.stop();
    return m_longestMs;
}

void Heartbeat::beat()
{
    const double gapMs = m_sinceBeat.nsecsElapsed() / 1e6;
    m_sinceBeat.restart();
    const bool counted = !m_counts || m_counts();
    if (m_countedBefore && counted)
        m_longestMs = std::max(m_longestMs, gapMs);
    m_countedBefore = counted;
}

} // namespace bench
