#pragma once
// The previous-instance test: a lock file in the user's runtime folder that
// the first instance holds until it ends.
#include <QString>

namespace platform {

// True when another running instance holds the lock. Otherwise this process
// takes the lock and keeps it until it ends. A lock that cannot be created for
// another reason (no runtime folder) does not stop the start.
bool PrevInstance();

// True while this process holds the lock that PrevInstance took: no other run
// of the program of this user is alive.
bool HoldsInstanceLock();

// The lock file used by PrevInstance (in the runtime location).
QString InstanceLockPath();

// Drops this process's lock (tests).
void ReleaseInstanceLockForTest();

}  // namespace platform
