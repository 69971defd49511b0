/*
 * Finds a lock file path inside a folder that the effective user owns and that nobody else can
 * write to. currentInputs reads the environment, the user id and the host name. choose tests the
 * session's runtime folder with check, but never makes it. It then tries a folder of the program's
 * own under the cache home, which make creates when missing and then checks again. When neither
 * folder qualifies, describe turns each refused state into a sentence, and these sentences become
 * the problem text beside an empty lock path.
 */
#include "app/shell/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell::PrivateFolder {
namespace {

const QString kLockName = QStringLiteral("KeldroReminder.lock");
const QString kCacheFolderName = QStringLiteral("KeldroReminder");

// The computer's name as it may stand in a file name.
QString fileNameSafe(const QString& name)
{
    // Any character other than a letter, a digit, '-' or '.' becomes '_', so "my host" gives
    // "my_host"; an empty name gives "localhost".
    QString safe;
    for (const QChar c : name)
        safe +=
            (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.')) ? c : QLatin1Char('_');
    return safe.isEmpty() ? QStringLiteral("localhost") : safe;
}

} // namespace

State check(const QString& path, uid_t user)
{
    struct stat info = {};
    // lstat does not follow links, so a symbolic link reports as NotAFolder; ENOENT means Missing,
    // and any other failure, such as EACCES, means Unusable.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? State::Missing : State::Unusable;
    if (!S_ISDIR(info.st_mode))
        return State::NotAFolder;
    if (info.st_uid != user)
        return State::OwnedByAnother;
    // Only the write bits matter: mode 0755 passes as Private, while 0775 or 0757 gives
    // OpenToOthers.
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return State::OpenToOthers;
    return State::Private;
}

State make(const QString& path, uid_t user)
{
    const State state = check(path, user);
    // Anything already at the path is returned as found and never changed; only Missing leads to
    // creation.
    if (state != State::Missing)
        return state;
    const QString clean = QDir::cleanPath(path);
    // The parents get ordinary permissions, and mkpath's result is ignored: a failure shows up in
    // the final check.
    QDir().mkpath(QFileInfo(clean).absolutePath());
    // Made for the user alone from the start: there is no moment in which another may write to it.
    // Made meanwhile by someone else, it is looked at like any folder found there.
    ::mkdir(QFile::encodeName(clean).constData(), S_IRWXU);
    // mkdir's result is ignored, so this check alone decides the outcome, including when another
    // process made the folder first.
    return check(clean, user);
}

QString describe(const QString& path, State state)
{
    switch (state) {
    case State::Private:
        return QStringLiteral("%1 can be used.").arg(path);
    case State::Missing:
        return QStringLiteral("%1 does not exist.").arg(path);
    case State::NotAFolder:
        return QStringLiteral("%1 is not a folder.").arg(path);
    case State::OwnedByAnother:
        return QStringLiteral("%1 belongs to another user.").arg(path);
    case State::OpenToOthers:
        return QStringLiteral("%1 can be written to by other users.").arg(path);
    case State::Unusable:
        break;
    }
    // Unusable, and any value outside the enumeration, falls through to this text.
    return QStringLiteral("%1 cannot be looked at.").arg(path);
}

Inputs currentInputs()
{
    Inputs inputs;
    inputs.runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    inputs.cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    inputs.user = ::geteuid();
    inputs.homeDir = qEnvironmentVariable("HOME");
    if (inputs.homeDir.isEmpty()) {
        // The password entry is consulted only when HOME is empty, and homeDir stays empty if that
        // lookup fails.
        if (const passwd* entry = ::getpwuid(inputs.user))
            inputs.homeDir = QFile::decodeName(entry->pw_dir);
    }
    inputs.hostName = QSysInfo::machineHostName();
    return inputs;
}

LockLocation choose(const Inputs& inputs)
{
    QStringList refused;
    // The session's runtime folder is the system's to make; an absolute path only.
    if (!inputs.runtimeDir.isEmpty() && QDir::isAbsolutePath(inputs.runtimeDir)) {
        const State state = check(inputs.runtimeDir, inputs.user);
        if (state == State::Private)
            return {QDir(inputs.runtimeDir).filePath(kLockName), QString()};
        refused << describe(inputs.runtimeDir, state);
    }

    QString cacheHome = inputs.cacheHome;
    // A relative XDG_CACHE_HOME is treated as unset; with HOME=/home/a the folder becomes
    // /home/a/.cache/KeldroReminder.
    if (cacheHome.isEmpty() || !QDir::isAbsolutePath(cacheHome)) {
        cacheHome = QDir::isAbsolutePath(inputs.homeDir)
                        ? QDir(inputs.homeDir).filePath(QStringLiteral(".cache"))
                        : QString();
    }
    if (!cacheHome.isEmpty()) {
        const QString folder = QDir(cacheHome).filePath(kCacheFolderName);
        const State state = make(folder, inputs.user);
        if (state == State::Private) {
            const QString lockName =
                QStringLiteral("KeldroReminder-%1.lock").arg(fileNameSafe(inputs.hostName));
            return {QDir(folder).filePath(lockName), QString()};
        }
        refused << describe(folder, state);
    } else {
        refused << QStringLiteral("The user's home folder is not known.");
    }
    // The reasons appear in the order the folders were tried.
    return {QString(), QStringLiteral("There is no folder that belongs to you alone to keep the lock in. ") +
                           refused.join(QLatin1Char(' '))};
}

} // namespace shell::PrivateFolder

namespace shell {

LockLocation findLockLocation()
{
    return PrivateFolder::choose(PrivateFolder::currentInputs());
}

} // namespace shell
