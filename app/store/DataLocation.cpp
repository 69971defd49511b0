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
    return withSlash(dataFolder()) + QStringLiteral("Reminders.xml");
}

QString cellServicesFilePath()
{
    const QString beside =
        withSlash(QCoreApplication::applicationDirPath()) + QStringLiteral("CellServices.xml");
    if (QFileInfo::exists(beside))
        return beside;
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("keldro-reminder/CellServices.xml"));
}

} // namespace store::DataLocation
