#pragma once

namespace dorlisk::lifetime {

// What keeps the library loaded: its live objects (class factories and AlertMsg objects), the
// locks its clients hold through IClassFactory::LockServer, and an alert window still alive
// (its code lives in the library). Counted from any thread.
void objectCreated();
void objectDestroyed();
void lockServer();
void unlockServer();
void windowCreated();
void windowDestroyed();

int objectCount();
int lockCount();
int windowCount();

// True when nothing of the above is alive.
bool canUnload();

} // namespace dorlisk::lifetime
