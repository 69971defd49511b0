/*
 * Owns the current collection in a function-local static, created empty on first use;
 * replaceAllAlarms swaps it whole, and a null argument installs an empty one, so AllAlarms never
 * dereferences null.
 */
#include "app/store/AllAlarms.h"

namespace store {
namespace {

std::unique_ptr<Alarms>& slot()
{
    static std::unique_ptr<Alarms> instance = std::make_unique<Alarms>();
    return instance;
}

} // namespace

Alarms& AllAlarms()
{
    return *slot();
}

void replaceAllAlarms(std::unique_ptr<Alarms> fresh)
{
    slot() = fresh ? std::move(fresh) : std::make_unique<Alarms>();
}

} // namespace store
