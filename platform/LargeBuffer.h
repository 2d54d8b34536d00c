#pragma once
// Memory for pixel buffers (pictures, screen surfaces). A fresh process touches tens of
// megabytes of them before its first frame, and every small page costs a fault; buffers of
// kLargeBufferThreshold bytes or more are therefore mapped on huge-page boundaries and the
// kernel is asked to back them with huge pages, and buffers from kPooledBufferMin bytes up to
// that come from a pool of such mappings (LargeBufferPool.h). Smaller ones, and every buffer in
// builds with AddressSanitizer (so overflows of pixel buffers are still caught), come from the
// heap.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

constexpr size_t kLargeBufferThreshold = size_t(1) << 20;
constexpr size_t kPooledBufferMin = size_t(4) << 10;
constexpr size_t kHugePageBytes = size_t(2) << 20;
constexpr size_t kLargeBufferAlignment = 64;  // every buffer starts at least on a cache line

// A buffer of the given size, or null when the memory cannot be had. Its contents are
// unspecified: callers that need zeros write them. Free it with the same size.
void* AllocateLargeBuffer(size_t bytes);
void FreeLargeBuffer(void* memory, size_t bytes);

// Whether AllocateLargeBuffer maps buffers of this size, or serves them from the pool (both
// false on the heap path).
bool LargeBufferIsMapped(size_t bytes);
bool LargeBufferIsPooled(size_t bytes);

// The mapping itself, whatever the build: 2 MB aligned, huge pages asked for, zero-filled by
// the kernel. Falls back to a plain mapping of the exact size when the aligned one fails; null
// when neither can be had. Release with UnmapLargeBuffer and the same size.
void* MapLargeBuffer(size_t bytes);
void UnmapLargeBuffer(void* memory, size_t bytes);
// Gives the whole pages inside the range back to the system; the range stays mapped and reads
// as zeros when next touched.
void ReleaseLargeBufferPages(void* memory, size_t bytes);

// Frees an array from AllocateLargeBuffer; remembers the size it was made with.
template <class T>
struct LargeBufferDeleter {
    size_t bytes = 0;
    void operator()(T* memory) const {
        if (memory != nullptr) FreeLargeBuffer(memory, bytes);
    }
};

// An owning pointer to count elements of T (trivial types only), freed whole by its deleter.
template <class T>
using LargeArray = std::unique_ptr<T[], LargeBufferDeleter<T>>;

// Count uninitialised elements, or null when the size overflows or the memory cannot be had.
template <class T>
LargeArray<T> MakeLargeArray(size_t count) {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    if (count > SIZE_MAX / sizeof(T)) return LargeArray<T>(nullptr, LargeBufferDeleter<T>{});
    const size_t bytes = count * sizeof(T);
    return LargeArray<T>(static_cast<T*>(AllocateLargeBuffer(bytes)), LargeBufferDeleter<T>{bytes});
}

// A zero-filled byte buffer of a size fixed when it is made (a display surface's pixels).
// Mapped memory comes zeroed from the kernel and is not written again, so a surface costs no
// page until it is drawn on.
class ZeroedLargeBuffer {
public:
    // Replaces the buffer with bytes zero bytes; false (and the buffer empty) when the memory
    // cannot be had.
    bool Reset(size_t bytes);
    uint8_t* data() { return mBytes.get(); }
    const uint8_t* data() const { return mBytes.get(); }
    size_t size() const { return mSize; }
    void swap(ZeroedLargeBuffer& other) noexcept {
        mBytes.swap(other.mBytes);
        std::swap(mSize, other.mSize);
    }

private:
    LargeArray<uint8_t> mBytes{nullptr, LargeBufferDeleter<uint8_t>{}};
    size_t mSize = 0;
};

}  // namespace platform
