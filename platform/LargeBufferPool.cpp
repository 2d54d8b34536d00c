/*
 * Hands out blocks cut from large mappings and joins them again when they come back. Free blocks
 * are held in two indexes, by length to pick the best fit and by address to find neighbours, and
 * the two must always describe the same blocks. Sizes of blocks in use are not recorded, so Free
 * relies on the caller passing the size it asked for. The public methods take the lock and the
 * private helpers expect it held, since the mutex cannot be locked twice by one thread.
 */
#include "platform/LargeBufferPool.h"

#include <iterator>
#include <new>

#include "platform/LargeBuffer.h"

namespace platform {

// Rounded up to whole granules (100 becomes 128), so a request that passes the size check in
// Allocate still fits after its own rounding.
LargeBufferPool::LargeBufferPool(size_t mappingBytes)
    : mMappingBytes((mappingBytes + kGranule - 1) / kGranule * kGranule) {}

LargeBufferPool::~LargeBufferPool() {
    for (const auto& [start, length] : mMappings) UnmapLargeBuffer(reinterpret_cast<void*>(start), length);
}

void LargeBufferPool::AddFree(Address start, size_t length) {
    mFreeByAddress.emplace(start, length);
    mFreeBySize.emplace(length, start);
}

void LargeBufferPool::RemoveFree(Address start, size_t length) {
    mFreeByAddress.erase(start);
    mFreeBySize.erase({length, start});
}

bool LargeBufferPool::MapMore() {
    void* memory = MapLargeBuffer(mMappingBytes);
    if (memory == nullptr) return false;
    const auto start = reinterpret_cast<Address>(memory);
    try {
        mMappings.emplace(start, mMappingBytes);
        AddFree(start, mMappingBytes);
    } catch (const std::bad_alloc&) {
        // Erasing by key does nothing for an entry that was never added, so this undoes a failure
        // at any of the three insertions. The index by size is filled last and needs no undoing.
        mMappings.erase(start);
        mFreeByAddress.erase(start);
        UnmapLargeBuffer(memory, mMappingBytes);
        return false;
    }
    return true;
}

void* LargeBufferPool::Allocate(size_t bytes) {
    if (bytes == 0 || bytes > mMappingBytes) return nullptr;
    const size_t length = (bytes + kGranule - 1) / kGranule * kGranule;
    std::lock_guard<std::mutex> guard(mLock);
    try {
        // Pairs sort by length and then address, so this finds the shortest block that is long
        // enough, the lowest in memory among equals.
        auto fit = mFreeBySize.lower_bound({length, 0});
        if (fit == mFreeBySize.end()) {
            if (!MapMore()) return nullptr;
            fit = mFreeBySize.lower_bound({length, 0});
        }
        // Copied out of the set, because RemoveFree erases the entry that fit points to.
        const auto [blockLength, start] = *fit;
        RemoveFree(start, blockLength);
        if (blockLength > length) AddFree(start + length, blockLength - length);
        return reinterpret_cast<void*>(start);
    } catch (const std::bad_alloc&) {
        return nullptr;  // the bookkeeping could not grow; nothing was handed out
    }
}

size_t LargeBufferPool::ReleaseFreePages() {
    // Holding the lock throughout keeps a block from being handed out and written while its pages
    // are dropped.
    std::lock_guard<std::mutex> guard(mLock);
    size_t bytes = 0;
    for (const auto& [start, length] : mFreeByAddress) {
        ReleaseLargeBufferPages(reinterpret_cast<void*>(start), length);
        bytes += length;
    }
    return bytes;
}

void LargeBufferPool::Free(void* memory, size_t bytes) {
    if (memory == nullptr || bytes == 0) return;
    Address start = reinterpret_cast<Address>(memory);
    size_t length = (bytes + kGranule - 1) / kGranule * kGranule;
    std::lock_guard<std::mutex> guard(mLock);
    // The first mapping that starts beyond the address; the one before it is the only one that can
    // contain the block.
    auto mapping = mMappings.upper_bound(start);
    if (mapping == mMappings.begin()) return;  // not the pool's
    --mapping;
    const Address mappingStart = mapping->first;
    const Address mappingEnd = mappingStart + mapping->second;
    if (start >= mappingEnd) return;
    // Merge with the free blocks on either side within the same mapping.
    auto next = mFreeByAddress.lower_bound(start);
    // Two mappings may lie side by side in memory. A block must not grow across that border,
    // because each mapping is unmapped on its own.
    if (next != mFreeByAddress.end() && next->first == start + length && next->first < mappingEnd) {
        const size_t nextLength = next->second;
        RemoveFree(next->first, nextLength);
        length += nextLength;
    }
    // Looked up again, since the merge above may have erased the entry next pointed to. With
    // offsets 0 to 128 and 192 to 256 free, freeing 64 bytes at 128 ends as one block of 256 at 0.
    next = mFreeByAddress.lower_bound(start);
    if (next != mFreeByAddress.begin() && start > mappingStart) {
        const auto previous = std::prev(next);
        if (previous->first + previous->second == start) {
            start = previous->first;
            length += previous->second;
            RemoveFree(previous->first, previous->second);
        }
    }
    // The merged neighbours have already left both indexes, so no free entry points into the
    // memory unmapped here. Keeping the last mapping spares the next Allocate a new one.
    if (start == mappingStart && length == mapping->second && mMappings.size() > 1) {
        UnmapLargeBuffer(reinterpret_cast<void*>(start), length);
        mMappings.erase(mapping);
        return;
    }
    try {
        AddFree(start, length);
    } catch (const std::bad_alloc&) {
        mFreeByAddress.erase(start);  // the block stays unused rather than half recorded
    }
}

size_t LargeBufferPool::MappingCount() const {
    std::lock_guard<std::mutex> guard(mLock);
    return mMappings.size();
}

std::vector<std::pair<uintptr_t, size_t>> LargeBufferPool::Mappings() const {
    std::lock_guard<std::mutex> guard(mLock);
    return {mMappings.begin(), mMappings.end()};
}

size_t LargeBufferPool::FreeBytes() const {
    std::lock_guard<std::mutex> guard(mLock);
    size_t total = 0;
    for (const auto& [start, length] : mFreeByAddress) total += length;
    return total;
}

size_t LargeBufferPool::LargestFreeBlock() const {
    std::lock_guard<std::mutex> guard(mLock);
    // The set is ordered by length first, so its last entry is the largest block.
    return mFreeBySize.empty() ? 0 : mFreeBySize.rbegin()->first;
}

LargeBufferPool& ProcessLargeBufferPool() {
    // Never destroyed: pictures freed by other objects' destructors at exit still come back.
    static LargeBufferPool* const pool = new LargeBufferPool();
    return *pool;
}

}  // namespace platform
