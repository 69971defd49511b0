/*
 * Resolves file locations at each call from the environment, the executable's folder and the
 * desktop's standard data folders; nothing here creates a folder.
 */
#include "app/store/DataLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace store::DataLocation {
namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString chooseDataFolder(const QString& executableFolder, bool executableFolderWritable,
                         const QString& userDataFolder)
{
    return executableFolderWritable ? executableFolder : userDataFolder;
}

QString dataFolder()
{
    // A set KELDRO_DATA_DIR wins even when that folder cannot be written; an empty value counts as
    // unset.
    const QString overridden = qEnvironmentVariable("KELDRO_DATA_DIR");
    if (!overridden.isEmpty())
        return overridden;
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/Keldro/Reminder");
    return chooseDataFolder(exeFolder, QFileInfo(exeFolder).isWritable(), userFolder);
}

QString remindersFilePath()
{
    // withSlash adds a separator only when missing, so a folder given with a trailing slash does
    // not get two.
    return withSlash(dataFolder()) + QStringLiteral("Reminders.xml");
}

QString cellServicesFilePath()
{
    return cellServicesFilePath(QCoreApplication::applicationDirPath());
}

QString cellServicesFilePath(const QString& programFolder)
{
    const QString fileName = QStringLiteral("CellServices.xml");
    const QString beside = withSlash(programFolder) + fileName;
    if (QFileInfo::exists(beside))
        return beside;
    // An installed tree, wherever it was installed: the data folder lies at a fixed place from
    // the program's own folder.
    const QString installed =
        QDir::cleanPath(withSlash(programFolder) + QStringLiteral(KELDRO_DATA_FROM_PROGRAM "/") + fileName);
    if (QFileInfo::exists(installed))
        return installed;
    // locate returns an empty string when no data folder holds the file, which is how callers see
    // that none was found.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("keldro-reminder/") + fileName);
}

} // namespace store::DataLocation
