#include "platform/LargeBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr size_t kMB = size_t(1) << 20;

bool AlignedTo(const void* p, size_t unit) { return reinterpret_cast<uintptr_t>(p) % unit == 0; }

// Sizes on both sides of the threshold, and tails short of and past half a huge page (the
// mapping's length is rounded differently for the two).
const size_t kSizes[] = {1,       4096,    platform::kPooledBufferMin, platform::kLargeBufferThreshold - 1, platform::kLargeBufferThreshold,
                         3 * kMB, 3 * kMB + kMB / 2 + 4, 4 * kMB + 1};

TEST(LargeBufferTest, ArraysAreAlignedAndWritableEndToEnd) {
    for (size_t bytes : kSizes) {
        const size_t count = bytes / sizeof(uint32_t) + 2;  // first and last are distinct
        auto array = platform::MakeLargeArray<uint32_t>(count);
        ASSERT_NE(array, nullptr) << bytes;
        EXPECT_EQ(array.get_deleter().bytes, count * sizeof(uint32_t)) << bytes;
        EXPECT_TRUE(AlignedTo(array.get(), platform::kLargeBufferAlignment)) << bytes;
        if (platform::LargeBufferIsMapped(count * sizeof(uint32_t))) {
            EXPECT_TRUE(AlignedTo(array.get(), platform::kHugePageBytes)) << bytes;
        }
        array[0] = 0x11111111u;
        array[count - 1] = 0x22222222u;  // the heap path's sanitizer would catch a short buffer
        EXPECT_EQ(array[0] + array[count - 1], 0x33333333u);
    }
}

TEST(LargeBufferTest, SmallBuffersAndSanitizedBuildsUseTheHeap) {
    EXPECT_FALSE(platform::LargeBufferIsMapped(0));
    EXPECT_FALSE(platform::LargeBufferIsMapped(platform::kLargeBufferThreshold - 1));
    EXPECT_FALSE(platform::LargeBufferIsPooled(platform::kPooledBufferMin - 1));
    EXPECT_FALSE(platform::LargeBufferIsPooled(platform::kLargeBufferThreshold));
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_FALSE(platform::LargeBufferIsMapped(64 * kMB));
    EXPECT_FALSE(platform::LargeBufferIsPooled(platform::kPooledBufferMin));
#else
    EXPECT_TRUE(platform::LargeBufferIsPooled(platform::kPooledBufferMin));
    EXPECT_TRUE(platform::LargeBufferIsPooled(platform::kLargeBufferThreshold - 1));
#endif
}

TEST(LargeBufferTest, MoveAndReleaseHandOverOwnershipAndSize) {
    auto first = platform::MakeLargeArray<uint8_t>(3 * kMB);
    ASSERT_NE(first, nullptr);
    uint8_t* memory = first.get();
    memory[3 * kMB - 1] = 7;

    platform::LargeArray<uint8_t> second = std::move(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second.get(), memory);
    EXPECT_EQ(second.get_deleter().bytes, 3 * kMB);

    // Assigning over a holder frees what it held with that holder's own size.
    platform::LargeArray<uint8_t> third = platform::MakeLargeArray<uint8_t>(16);
    third = std::move(second);
    EXPECT_EQ(third.get(), memory);
    EXPECT_EQ(third.get_deleter().bytes, 3 * kMB);
    EXPECT_EQ(third[3 * kMB - 1], 7);

    const size_t bytes = third.get_deleter().bytes;
    uint8_t* released = third.release();
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(released, memory);
    platform::FreeLargeBuffer(released, bytes);
}

TEST(LargeBufferTest, SizesThatCannotBeHadGiveNull) {
    EXPECT_EQ(platform::MakeLargeArray<uint32_t>(SIZE_MAX / 2), nullptr);  // bytes overflow
    EXPECT_EQ(platform::MapLargeBuffer(0), nullptr);
    EXPECT_EQ(platform::MapLargeBuffer(SIZE_MAX / 2 + 1), nullptr);
    // Past any user address space: the aligned mapping and the plain one both fail.
    EXPECT_EQ(platform::MapLargeBuffer(size_t(1) << 50), nullptr);
    platform::FreeLargeBuffer(nullptr, 3 * kMB);  // harmless, like delete of null
}

// The mapping is exercised directly, since sanitized builds never take it through the arrays.
TEST(LargeBufferTest, MappingsAreHugePageAlignedZeroFilledAndWritable) {
    for (size_t bytes : kSizes) {
        auto* memory = static_cast<uint8_t*>(platform::MapLargeBuffer(bytes));
        ASSERT_NE(memory, nullptr) << bytes;
        EXPECT_TRUE(AlignedTo(memory, platform::kHugePageBytes)) << bytes;
        EXPECT_EQ(memory[0], 0) << bytes;
        EXPECT_EQ(memory[bytes / 2], 0) << bytes;
        EXPECT_EQ(memory[bytes - 1], 0) << bytes;
        std::memset(memory, 0xA5, bytes);
        EXPECT_EQ(memory[bytes - 1], 0xA5) << bytes;
        platform::UnmapLargeBuffer(memory, bytes);
    }
}

}  // namespace

namespace {

bool AllZero(const platform::ZeroedLargeBuffer& buffer) {
    for (size_t i = 0; i < buffer.size(); ++i)
        if (buffer.data()[i] != 0) return false;
    return true;
}

// The memory of a freed buffer is often handed out again: a new buffer still reads as zeros,
// whether it came from the heap or from a mapping.
TEST(ZeroedLargeBufferTest, EveryBufferReadsAsZerosEvenOverFreedDirtyMemory) {
    for (size_t bytes : kSizes) {
        for (int round = 0; round < 3; ++round) {
            platform::ZeroedLargeBuffer buffer;
            ASSERT_TRUE(buffer.Reset(bytes)) << bytes;
            ASSERT_EQ(buffer.size(), bytes);
            EXPECT_TRUE(AlignedTo(buffer.data(), platform::kLargeBufferAlignment)) << bytes;
            EXPECT_TRUE(AllZero(buffer)) << bytes << " round " << round;
            std::memset(buffer.data(), 0xA5, bytes);
        }
    }
}

TEST(ZeroedLargeBufferTest, SwapAndResetExchangeAndReplaceTheBytes) {
    platform::ZeroedLargeBuffer large, small;
    ASSERT_TRUE(large.Reset(3 * kMB));
    ASSERT_TRUE(small.Reset(16));
    large.data()[3 * kMB - 1] = 9;
    small.data()[15] = 4;
    uint8_t* largeBytes = large.data();
    large.swap(small);
    EXPECT_EQ(small.data(), largeBytes);
    EXPECT_EQ(small.size(), 3 * kMB);
    EXPECT_EQ(small.data()[3 * kMB - 1], 9);
    EXPECT_EQ(large.size(), 16u);
    EXPECT_EQ(large.data()[15], 4);

    ASSERT_TRUE(small.Reset(2 * kMB));  // the old bytes are gone, not kept at the front
    EXPECT_TRUE(AllZero(small));
}

}  // namespace
