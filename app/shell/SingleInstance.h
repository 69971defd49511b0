#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace shell {

// One running copy per user. The first copy holds a lock file in a folder that belongs to the user
// alone (LockFolder.h) for its whole run; a later start finds it held and gives way. A lock left
// behind by a copy that crashed names a process that no longer runs, so it does not block the next
// start; two copies started at the same moment get exactly one lock between them. A lock that
// cannot be taken for any other reason is not taken for another copy: the reason is kept.
class SingleInstance
{
public:
    enum class Outcome
    {
        Acquired,      // this copy holds the lock now (until it is destroyed)
        HeldByAnother, // another copy runs
        Failed,        // the lock could not be taken at all: see problem()
    };

    // The lock of the current user, in the folder findLockLocation() chooses.
    SingleInstance();
    // A lock at a given place.
    explicit SingleInstance(const QString& lockPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Outcome acquire();
    bool tryAcquire() { return acquire() == Outcome::Acquired; }
    bool isHeld() const;
    const QString& lockPath() const { return m_path; }
    // Why the lock could not be taken, after acquire() failed.
    const QString& problem() const { return m_problem; }

    // The message a second copy shows before it ends.
    static QString anotherInstanceMessage()
    {
        return QStringLiteral("There is another instance of the Keldro Reminder running, please check in "
                              "your system tray for the bell icon.");
    }
    // The message of a copy that could not take its lock, and does not start.
    static QString cannotLockMessage(const QString& problem);

private:
    Outcome tryLock();
    bool unreadableAndOld() const;
    bool removeUnreadableLock();

    QString m_path;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace shell
