#include "app/shell/SingleInstance.h"

#include "app/shell/LockFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace shell {
namespace {

// A lock file whose content cannot be read is being written by the copy that made it, unless it
// has stood like that for longer than this: then its writer died half-way.
constexpr qint64 kUnreadableLockAgeMs = 30 * 1000;

} // namespace

SingleInstance::SingleInstance()
{
    const LockLocation location = findLockLocation();
    m_path = location.lockFile;
    m_problem = location.problem;
    if (!m_path.isEmpty())
        m_lock = std::make_unique<QLockFile>(m_path);
    if (m_lock)
        m_lock->setStaleLockTime(0);
}

SingleInstance::SingleInstance(const QString& lockPath)
    : m_path(lockPath), m_lock(std::make_unique<QLockFile>(lockPath))
{
    // A running copy keeps its lock however long it runs: the lock counts as stale only when its
    // process is gone, never because of its age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::cannotLockMessage(const QString& problem)
{
    return QStringLiteral("Keldro Reminder cannot make sure that it runs only once, so it will not start. %1")
        .arg(problem);
}

SingleInstance::Outcome SingleInstance::acquire()
{
    if (!m_lock)
        return Outcome::Failed;
    if (m_lock->isLocked())
        return Outcome::Acquired;
    Outcome outcome = tryLock();
    if (outcome == Outcome::HeldByAnother && removeUnreadableLock())
        outcome = tryLock();
    return outcome;
}

bool SingleInstance::unreadableAndOld() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    const QFileInfo file(m_path);
    return !m_lock->getLockInfo(&pid, &host, &application) && file.exists() &&
           file.lastModified().msecsTo(QDateTime::currentDateTime()) > kUnreadableLockAgeMs;
}

bool SingleInstance::removeUnreadableLock()
{
    // A lock that names no process is no copy's lock once it has stood unread for a while. As
    // QLockFile does with a stale lock, one copy at a time looks again and removes it, so that a
    // copy that has just taken the lock in its place keeps it.
    if (!unreadableAndOld())
        return false;
    QLockFile guard(m_path + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0))
        return false;
    return unreadableAndOld() && QFile::remove(m_path);
}

SingleInstance::Outcome SingleInstance::tryLock()
{
    if (m_lock->tryLock(0)) {
        m_problem.clear();
        return Outcome::Acquired;
    }
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        return Outcome::HeldByAnother;
    case QLockFile::PermissionError:
        m_problem = QStringLiteral("The lock file %1 cannot be made: permission denied.")
                        .arg(QDir::toNativeSeparators(m_path));
        return Outcome::Failed;
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    m_problem =
        QStringLiteral("The lock file %1 cannot be made or read.").arg(QDir::toNativeSeparators(m_path));
    return Outcome::Failed;
}

bool SingleInstance::isHeld() const
{
    return m_lock && m_lock->isLocked();
}

} // namespace shell
