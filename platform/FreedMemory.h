#pragma once
// Giving memory the program has freed back to the system. The allocator keeps freed blocks for
// reuse, and after a large working set (a level) is torn down much of it sits in free pages in
// the middle of the heap, still counted as resident; asking for it back at such a moment keeps
// the resident memory from creeping up from one level to the next. A load that decodes on
// several threads likewise leaves freed temporaries over each thread's heap.

namespace platform {

// Returns whole free pages of the heap and of the picture buffer pool to the system; the memory
// stays usable. Takes a few
// milliseconds on a large heap, so call it where a frame may be slow (a screen change, the end
// of a load).
void ReturnFreedMemory();

}  // namespace platform
