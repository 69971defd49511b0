/*
 * Checks which path DataLocation::cellServicesFilePath returns for a program folder inside a
 * throwaway install prefix, for a provider list beside the program, in the installed data folder,
 * in both, or in neither. initTestCase first points both desktop data variables at one empty
 * temporary folder. That way no desktop data folder can hold a provider list, and only the files
 * each row creates can answer. Each row builds its own prefix, which is deleted when the row ends.
 */
#include "app/store/DataLocation.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Where the program finds its shipped provider list: beside itself (a build or a portable copy),
// or in the data folder of the tree it was installed into, wherever that tree lies.
class TestDataLocation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No data folder of the desktop's may answer for the installed tree.
        QVERIFY(m_empty.isValid());
        // Both variables stay set for the rest of the process, and the empty folder lives as long
        // as the test object through m_empty.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_empty.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_empty.path()));
    }

    void cellServicesFound_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("installed tree") << false << true << "installed";
        QTest::newRow("beside the program") << true << false << "beside";
        QTest::newRow("both: the one beside") << true << true << "beside";
        // An empty expected name maps to a null QString below, so this row asserts that nothing is
        // found.
        QTest::newRow("neither") << false << false << "";
    }

    void cellServicesFound()
    {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(QString, expected);
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        // Both folders come from the same prefix through the install-layout macros, so together
        // they reproduce an installed tree rooted in the temporary folder.
        const QString programFolder = prefix.filePath(QStringLiteral(KELDRO_INSTALL_PROGRAM_DIR));
        const QString dataFolder = prefix.filePath(QStringLiteral(KELDRO_INSTALL_DATA_DIR));
        QVERIFY(QDir().mkpath(programFolder));
        QVERIFY(QDir().mkpath(dataFolder));
        const QString besidePath = programFolder + QStringLiteral("/CellServices.xml");
        const QString installedPath = dataFolder + QStringLiteral("/CellServices.xml");
        // Opening for writing creates an empty file; the row only checks which path comes back,
        // not what the file holds.
        if (beside)
            QVERIFY(QFile(besidePath).open(QIODevice::WriteOnly));
        if (installed)
            QVERIFY(QFile(installedPath).open(QIODevice::WriteOnly));

        const QString found = store::DataLocation::cellServicesFilePath(programFolder);
        const QString wanted = expected == QLatin1String("beside")      ? besidePath
                               : expected == QLatin1String("installed") ? installedPath
                                                                        : QString();
        // cleanPath on both sides lets a returned path with redundant separators or dot segments
        // still match.
        QCOMPARE(QDir::cleanPath(found), QDir::cleanPath(wanted));
    }

private:
    QTemporaryDir m_empty;
};

KELDRO_TEST_GUILESS_MAIN(TestDataLocation)
#include "tst_datalocation.moc"
