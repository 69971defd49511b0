#include "app/store/FreedMemory.h"

namespace store {

void returnFreedMemory() {}

} // namespace store
