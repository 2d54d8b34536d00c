#include "platform/LargeBuffer.h"
#include "platform/LargeBufferPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBuffers = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeBuffers = false;
#else
constexpr bool kMapLargeBuffers = true;
#endif
#else
constexpr bool kMapLargeBuffers = true;
#endif

constexpr std::align_val_t kHeapAlignment{kLargeBufferAlignment};

size_t PageBytes() {
    static const size_t bytes = [] {
        const long page = sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<size_t>(page) : size_t(4096);
    }();
    return bytes;
}

size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

// The length mapped for a buffer: whole pages, and a whole last huge page when that wastes
// less than half of one (a partial huge page at the end is served by small pages only).
size_t MappedLength(size_t bytes) {
    const size_t tail = bytes % kHugePageBytes;
    if (tail >= kHugePageBytes / 2) return RoundUp(bytes, kHugePageBytes);
    return RoundUp(bytes, PageBytes());
}

void* MapAnonymous(size_t length) {
    void* memory = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

}  // namespace

void* MapLargeBuffer(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
    const size_t length = MappedLength(bytes);
    // Map a huge page more than needed, then trim both ends to the aligned run.
    if (uint8_t* region = static_cast<uint8_t*>(MapAnonymous(length + kHugePageBytes))) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(region);
        uint8_t* aligned = region + (RoundUp(start, kHugePageBytes) - start);
        const size_t head = static_cast<size_t>(aligned - region);
        const size_t tail = kHugePageBytes - head;
        if (head > 0) munmap(region, head);
        if (tail > 0) munmap(aligned + length, tail);
        // Without transparent huge pages the advice fails; the mapping still serves.
        madvise(aligned, length, MADV_HUGEPAGE);
        return aligned;
    }
    return MapAnonymous(length);
}

void UnmapLargeBuffer(void* memory, size_t bytes) {
    if (memory != nullptr) munmap(memory, MappedLength(bytes));
}

void ReleaseLargeBufferPages(void* memory, size_t bytes) {
    const size_t page = PageBytes();
    const uintptr_t start = RoundUp(reinterpret_cast<uintptr_t>(memory), page);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) / page * page;
    if (memory == nullptr || end <= start) return;
    madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

bool LargeBufferIsMapped(size_t bytes) { return kMapLargeBuffers && bytes >= kLargeBufferThreshold; }

bool LargeBufferIsPooled(size_t bytes) {
    return kMapLargeBuffers && bytes >= kPooledBufferMin && bytes < kLargeBufferThreshold;
}

void* AllocateLargeBuffer(size_t bytes) {
    if (LargeBufferIsMapped(bytes)) return MapLargeBuffer(bytes);
    if (LargeBufferIsPooled(bytes)) return ProcessLargeBufferPool().Allocate(bytes);
    return ::operator new(bytes == 0 ? 1 : bytes, kHeapAlignment, std::nothrow);
}

void FreeLargeBuffer(void* memory, size_t bytes) {
    if (memory == nullptr) return;
    if (LargeBufferIsMapped(bytes)) {
        UnmapLargeBuffer(memory, bytes);
    } else if (LargeBufferIsPooled(bytes)) {
        ProcessLargeBufferPool().Free(memory, bytes);
    } else {
        ::operator delete(memory, kHeapAlignment);
    }
}

bool ZeroedLargeBuffer::Reset(size_t bytes) {
    mBytes.reset();
    mSize = 0;
    LargeArray<uint8_t> fresh = MakeLargeArray<uint8_t>(bytes);
    if (fresh == nullptr) return false;
    // A fresh mapping reads as zeros already; pooled or heap memory may hold an earlier
    // buffer's bytes.
    if (!LargeBufferIsMapped(bytes)) std::memset(fresh.get(), 0, bytes);
    mBytes = std::move(fresh);
    mSize = bytes;
    return true;
}

}  // namespace platform
