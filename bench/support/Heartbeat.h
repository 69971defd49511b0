#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace bench {

// The user-interface thread's heartbeat: a precise 1 ms timer whose beats come only while the
// thread serves its events, so the longest gap between two beats is the longest stall.
class Heartbeat
{
public:
    Heartbeat();

    // Counts only gaps at both ends of which `counts` holds (by default every gap).
    void setCountedWhile(std::function<bool()> counts);

    void start();
    // Stops the beat and returns the longest counted gap, in milliseconds.
    double stop();

private:
    void beat();

    QTimer m_beat;
    QElapsedTimer m_sinceBeat;
    std::function<bool()> m_counts;
    bool m_countedBefore = false;
    double m_longestMs = 0;
};

} // namespace bench
