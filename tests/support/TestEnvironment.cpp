/*
 * Isolates the test's settings and data. The constructor makes a temporary root and seven folders
 * below it, then points each XDG base-directory variable and KELDRO_DATA_DIR at one of them. It
 * must run before the application object exists, as the test main macros arrange.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <cstdlib>

namespace testsupport {

TestEnvironment::TestEnvironment()
{
    // Without a temporary root, every variable below would point nowhere usable, so the test stops
    // at once.
    if (!m_root.isValid())
        qFatal("cannot create a temporary folder for the test");
    const QString root = m_root.path();
    for (const char* folder :
         {"config", "data", "cache", "state", "system-config", "system-data", "reminders"})
        QDir(root).mkpath(QString::fromLatin1(folder));
    const auto set = [&](const char* name, const char* folder) {
        qputenv(name, QDir(root).filePath(QString::fromLatin1(folder)).toLocal8Bit());
    };
    set("XDG_CONFIG_HOME", "config");
    set("XDG_DATA_HOME", "data");
    set("XDG_CACHE_HOME", "cache");
    set("XDG_STATE_HOME", "state");
    set("XDG_CONFIG_DIRS", "system-config");
    set("XDG_DATA_DIRS", "system-data");
    set("KELDRO_DATA_DIR", "reminders");
    // A time zone already given to the test run is kept; only an unset or empty TZ gets the fixed
    // zone.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "America/New_York");
}

} // namespace testsupport
