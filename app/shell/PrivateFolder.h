#pragma once

#include "app/shell/LockFolder.h"

#include <QString>
#include <QStringList>
#include <sys/types.h>

// Folders that belong to one user alone, on systems with user ids and permission bits.
namespace shell::PrivateFolder {

enum class State
{
    Private,        // a folder of the user's, which nobody else may write to
    Missing,        // nothing there
    NotAFolder,     // a file, or a link (which another user may have set)
    OwnedByAnother, // a folder of another user
    OpenToOthers,   // a folder of the user's that others may write to as well
    Unusable,       // it cannot be looked at
};

// What is at `path`, for the user `user`. A link is not followed.
State check(const QString& path, uid_t user);

// The same, after making the folder (readable, writable and enterable by the user alone) when it
// is missing; the folders above it are made as any folder of the user's would be.
State make(const QString& path, uid_t user);

// Why a folder in that state will not do, in a few words.
QString describe(const QString& path, State state);

// What decides where the lock goes.
struct Inputs
{
    QString runtimeDir; // the session's runtime folder ($XDG_RUNTIME_DIR), or empty
    QString cacheHome;  // the user's cache folder ($XDG_CACHE_HOME), or empty
    QString homeDir;    // the user's home folder
    QString hostName;   // this computer's name
    uid_t user = 0;
};

// The inputs of the running program.
Inputs currentInputs();

// The lock goes into the session's runtime folder when it is private, else into a folder of the
// program's own in the user's cache folder (made private when missing), whose lock file carries
// the computer's name (a home folder can be shared between computers). A folder of another user
// or one that others may write to is passed over; with none left, the reasons are given.
LockLocation choose(const Inputs& inputs);

} // namespace shell::PrivateFolder
