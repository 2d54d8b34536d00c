/*
 * Asks glibc to return free heap memory; without glibc it does nothing.
 */
#include "platform/HeapTrim.h"

#include <malloc.h>

namespace platform {

void ReleaseFreeHeapMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace platform
