#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace testsupport {

// Points every place the program keeps settings and data at a fresh temporary folder, so that a
// test never touches the user's real files. Call before the application object is created.
class TestEnvironment
{
public:
    TestEnvironment();
    // The temporary root; "config", "data", "system-config" and "reminders" folders live below it.
    QString root() const { return m_root.path(); }
    QString dataFolder() const { return m_root.path() + QStringLiteral("/reminders"); }
    QString userConfigFolder() const { return m_root.path() + QStringLiteral("/config"); }
    QString systemConfigFolder() const { return m_root.path() + QStringLiteral("/system-config"); }

private:
    QTemporaryDir m_root;
};

} // namespace testsupport

// Like QTEST_MAIN, with the settings and data folders isolated first.
#define KELDRO_TEST_MAIN(TestObject)                                                                         \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        testsupport::TestEnvironment environment;                                                            \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

// The same for tests that need no widgets.
#define KELDRO_TEST_GUILESS_MAIN(TestObject)                                                                 \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        testsupport::TestEnvironment environment;                                                            \
        QCoreApplication app(argc, argv);                                                                    \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
