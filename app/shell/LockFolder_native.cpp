#include "app/shell/LockFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace shell {

LockLocation findLockLocation()
{
    // The user's own local application data folder: the system keeps it to the user alone.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {QString(), QStringLiteral("The folder for the program's own data cannot be made.")};
    return {QDir(folder).filePath(QStringLiteral("KeldroReminder.lock")), QString()};
}

} // namespace shell
