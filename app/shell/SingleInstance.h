#pragma once

#include <QLockFile>
#include <QString>

namespace shell {

// One running copy per user. The first copy holds a lock file in the user's runtime folder for
// its whole run; a later start finds it held and gives way. A lock left behind by a copy that
// crashed names a process that no longer runs, so it does not block the next start; two copies
// started at the same moment get exactly one lock between them.
class SingleInstance
{
public:
    // The lock of the current user: "KeldroReminder.lock" in the user's runtime folder.
    static QString defaultLockPath();

    explicit SingleInstance(const QString& lockPath = defaultLockPath());
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this copy now holds the lock (it keeps it until it is destroyed).
    bool tryAcquire();
    bool isHeld() const;
    const QString& lockPath() const { return m_path; }

    // The message a second copy shows before it ends.
    static QString anotherInstanceMessage()
    {
        return QStringLiteral("There is another instance of the Keldro Reminder running, please check in "
                              "your system tray for the bell icon.");
    }

private:
    QString m_path;
    QLockFile m_lock;
};

} // namespace shell
