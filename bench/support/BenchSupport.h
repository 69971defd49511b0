#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace bench {

// Points the settings, data, cache, state and runtime folders of the run, and the reminders
// folder, into `root`, so that nothing of the user's is read or written; picks the offscreen
// platform when there is no display; keeps loopback addresses away from any proxy.
void isolateFolders(const QString& root);

// Prints one figure: "name value unit".
void printFigure(const QString& name, double value, const QString& unit);

// The median of the run times of `work`, in milliseconds, over `runs` runs.
double medianMs(int runs, const std::function<void()>& work);

double median(std::vector<double> values);

// The process's resident set size now and at its peak, in MiB (from /proc/self/status).
double residentMiB();
double peakResidentMiB();

// CPU time (user + system) the process has used, in milliseconds.
double processCpuMs();

} // namespace bench
