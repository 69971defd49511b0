#include "alerts/ServerLifetime.h"

#include <atomic>

namespace dorlisk::lifetime {
namespace {

std::atomic<int> g_objects{0};
std::atomic<int> g_locks{0};
std::atomic<int> g_windows{0};

void decrement(std::atomic<int>& counter)
{
    // Never below zero: an unbalanced unlock must not make the library look busy forever, nor
    // let it be unloaded under a live object.
    int current = counter.load();
    while (current > 0 && !counter.compare_exchange_weak(current, current - 1)) {
    }
}

} // namespace

void objectCreated()
{
    ++g_objects;
}
void objectDestroyed()
{
    decrement(g_objects);
}
void lockServer()
{
    ++g_locks;
}
void unlockServer()
{
    decrement(g_locks);
}
void windowCreated()
{
    ++g_windows;
}
void windowDestroyed()
{
    decrement(g_windows);
}

int objectCount()
{
    return g_objects.load();
}
int lockCount()
{
    return g_locks.load();
}
int windowCount()
{
    return g_windows.load();
}

bool canUnload()
{
    return g_objects.load() == 0 && g_locks.load() == 0 && g_windows.load() == 0;
}

} // namespace dorlisk::lifetime
