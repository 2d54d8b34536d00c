#pragma once
// Giving the heap's free memory back to the system. A load that decodes on several threads
// leaves freed temporaries scattered over each thread's heap; they would stay resident.

namespace platform {

// Returns the free pages of every heap arena to the system (they are faulted in again if
// used). Takes a few milliseconds; call it once after such a load.
void ReleaseFreeHeapMemory();

}  // namespace platform
