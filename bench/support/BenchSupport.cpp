/*
 * Helpers shared by the benchmark programs: they redirect the per-user folders, print figures one
 * per line, take medians of timed runs, and read memory and CPU use. Memory figures come from
 * /proc/self/status and CPU time from the process clock, so both are Linux-specific.
 */
#include "bench/support/BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace bench {
namespace {

// Returns the kB figure on the first line starting with `field`, in MiB, so "VmRSS:  20480 kB"
// gives 20.0; returns -1 when the file cannot be opened or no line matches.
double statusFieldMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray wanted(field);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(wanted)) {
            const QByteArray kb = line.mid(wanted.size()).trimmed().split(' ').value(0);
            return kb.toDouble() / 1024.0;
        }
    }
    return -1;
}

} // namespace

void isolateFolders(const QString& root)
{
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "KELDRO_DATA_DIR"}) {
        // For a root of "/tmp/r", XDG_DATA_HOME becomes "/tmp/r/xdg_data_home", readable only by
        // the owner.
        const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, folder.toLocal8Bit());
    }
    // The offscreen platform is chosen only when neither display variable is set.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("no_proxy", "127.0.0.1,localhost");
}

void printFigure(const QString& name, double value, const QString& unit)
{
    std::printf("%s %.3f %s\n", qPrintable(name), value, qPrintable(unit));
    std::fflush(stdout);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    // An even count averages the two middle values, so {1, 2, 3, 4} gives 2.5; an empty list gives
    // 0.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

double residentMiB()
{
    return statusFieldMiB("VmRSS:");
}

double peakResidentMiB()
{
    return statusFieldMiB("VmHWM:");
}

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    // Seconds and nanoseconds are combined into one millisecond figure.
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

} // namespace bench
