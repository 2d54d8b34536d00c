/*
 * Returns free heap memory to the system on glibc, then has the process-wide pool release its free
 * pages.
 */
#include "platform/FreedMemory.h"

#include "platform/LargeBufferPool.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    ProcessLargeBufferPool().ReleaseFreePages();
}

}  // namespace platform
