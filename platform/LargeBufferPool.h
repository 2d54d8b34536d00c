#pragma once
// Mid-sized buffers (the pixels of most pictures) carved out of a few mappings backed by huge
// pages. Each fresh small page costs a fault, and a picture of a few hundred kilobytes has
// dozens of them; from the pool a fresh process pays one fault per 2 MB instead, and a freed
// buffer is reused for the next picture (a decoded file that ends in palette form, say)
// without touching new memory.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace platform {

class LargeBufferPool {
public:
    static constexpr size_t kGranule = 64;  // sizes are rounded up to it; every buffer is aligned to it
    static constexpr size_t kDefaultMappingBytes = size_t(32) << 20;

    // mappingBytes: the size of each mapping the pool makes (address space; only the huge pages
    // touched become memory). Buffers larger than that are refused.
    explicit LargeBufferPool(size_t mappingBytes = kDefaultMappingBytes);
    // Unmaps every mapping: buffers still out are gone with it.
    ~LargeBufferPool();
    LargeBufferPool(const LargeBufferPool&) = delete;
    LargeBufferPool& operator=(const LargeBufferPool&) = delete;

    // A buffer of bytes (unspecified contents), or null for 0 bytes, more than a mapping, or when
    // memory cannot be had. The smallest free block that fits is used, from its start.
    void* Allocate(size_t bytes);
    // Gives back a buffer with the size it was allocated with. It merges with free neighbours;
    // a mapping that becomes wholly free is unmapped unless it is the pool's last one.
    void Free(void* memory, size_t bytes);
    // Gives the whole pages of the free blocks back to the system (they stay the pool's, and are
    // touched afresh when a buffer next uses them): after pictures are freed, their pages would
    // otherwise stay resident until reused. Returns the bytes of the free blocks it went over.
    size_t ReleaseFreePages();

    // What the pool holds now (for tests and measurements).
    size_t MappingCount() const;
    // The mappings, as (start address, length) pairs.
    std::vector<std::pair<uintptr_t, size_t>> Mappings() const;
    size_t FreeBytes() const;
    size_t LargestFreeBlock() const;

private:
    using Address = uintptr_t;
    void AddFree(Address start, size_t length);
    void RemoveFree(Address start, size_t length);
    bool MapMore();

    const size_t mMappingBytes;
    mutable std::mutex mLock;
    std::map<Address, size_t> mMappings;              // start → length
    std::map<Address, size_t> mFreeByAddress;         // start → length
    std::set<std::pair<size_t, Address>> mFreeBySize;  // (length, start)
};

// The process's pool, serving AllocateLargeBuffer's mid-sized requests.
LargeBufferPool& ProcessLargeBufferPool();

}  // namespace platform
