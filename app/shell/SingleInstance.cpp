#include "app/shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace shell {

QString SingleInstance::defaultLockPath()
{
    // The runtime folder belongs to the user alone (on Linux $XDG_RUNTIME_DIR, or a private folder
    // made for the user in the temporary folder), so the rule is per user.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("KeldroReminder.lock"));
}

SingleInstance::SingleInstance(const QString& lockPath) : m_path(lockPath), m_lock(lockPath)
{
    // A running copy keeps its lock however long it runs: the lock counts as stale only when its
    // process is gone, never because of its age.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryAcquire()
{
    if (m_lock.isLocked())
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return m_lock.tryLock(0);
}

bool SingleInstance::isHeld() const
{
    return m_lock.isLocked();
}

} // namespace shell
