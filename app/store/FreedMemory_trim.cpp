/*
 * Uses glibc's malloc_trim; zero padding keeps no extra free memory at the heap's top.
 */
#include "app/store/FreedMemory.h"

#include <malloc.h>

namespace store {

void returnFreedMemory()
{
    malloc_trim(0);
}

} // namespace store
