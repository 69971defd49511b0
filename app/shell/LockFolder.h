#pragma once

#include <QString>

namespace shell {

// Where the single-instance lock of the current user lives: only ever a folder that belongs to
// that user alone, so that no other user of the computer can hold, block or replace the lock.
struct LockLocation
{
    QString lockFile; // empty when no folder will do
    QString problem;  // then why not, for the user
};

// The lock file of the current user, chosen for this platform (see the platform's file).
LockLocation findLockLocation();

} // namespace shell
