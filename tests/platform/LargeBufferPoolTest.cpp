/*
 * Exercises a pool that hands out blocks of larger memory mappings, through its answers and its
 * counters. Tests take blocks with Allocate and give them back with Free, which is told the size
 * again, then read FreeBytes, LargestFreeBlock and MappingCount to see whether the books balance.
 * Since blocks are picked by best fit and neighbours merge, the order of calls within a test
 * decides which address comes back next. Later tests add threads and ask the kernel which pages
 * are still in memory.
 */
#include "platform/LargeBufferPool.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr size_t kKB = size_t(1) << 10;
constexpr size_t kMB = size_t(1) << 20;

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(LargeBufferPoolTest, BuffersAreAlignedDisjointAndWritable) {
    platform::LargeBufferPool pool(1 * kMB);
    struct Held {
        uint8_t* memory;
        size_t bytes;
    };
    std::vector<Held> held;
    // Sizes off the granule, so that rounding errors would make neighbours overlap.
    for (size_t bytes : {size_t(1), size_t(63), size_t(65), 16 * kKB + 3, 100 * kKB, size_t(4095)}) {
        auto* memory = static_cast<uint8_t*>(pool.Allocate(bytes));
        ASSERT_NE(memory, nullptr) << bytes;
        EXPECT_EQ(Address(memory) % platform::LargeBufferPool::kGranule, 0u) << bytes;
        // held.size() is still the index of this buffer, so the six get the fill values 1 to 6.
        // The check below expects i + 1, and a neighbour's write or untouched zero memory would
        // not match.
        std::memset(memory, static_cast<int>(held.size() + 1), bytes);
        held.push_back({memory, bytes});
    }
    for (size_t i = 0; i < held.size(); ++i) {
        const Held& h = held[i];
        EXPECT_TRUE(std::all_of(h.memory, h.memory + h.bytes, [&](uint8_t b) { return b == i + 1; })) << h.bytes;
    }
    for (const Held& h : held) pool.Free(h.memory, h.bytes);
    EXPECT_EQ(pool.FreeBytes(), 1 * kMB);
}

TEST(LargeBufferPoolTest, FreedBlocksAreReusedAndMergeWithTheirNeighbours) {
    platform::LargeBufferPool pool(1 * kMB);
    void* a = pool.Allocate(200 * kKB);
    void* b = pool.Allocate(200 * kKB);
    void* c = pool.Allocate(200 * kKB);
    ASSERT_TRUE(a && b && c);
    // A freed block serves the next request that fits, rather than untouched memory.
    pool.Free(b, 200 * kKB);
    EXPECT_EQ(pool.Allocate(150 * kKB), b);
    // The 50 KB left over from the hole joins these 150 KB again, so b is once more a 200 KB hole
    // between a and c.
    pool.Free(b, 150 * kKB);
    // The smallest block that fits is taken: the 200 KB hole, not the rest of the mapping.
    EXPECT_EQ(pool.LargestFreeBlock(), 1 * kMB - 600 * kKB);
    // 190 KB would fit the 200 KB hole as well as the 424 KB after c; getting b shows that the
    // tighter block wins.
    EXPECT_EQ(pool.Allocate(190 * kKB), b);
    pool.Free(b, 190 * kKB);
    // Freed in any order, the blocks merge back into the whole mapping.
    pool.Free(a, 200 * kKB);
    EXPECT_EQ(pool.Allocate(400 * kKB), a) << "a and the hole after it are one block";
    pool.Free(a, 400 * kKB);
    pool.Free(c, 200 * kKB);
    EXPECT_EQ(pool.LargestFreeBlock(), 1 * kMB);
    EXPECT_EQ(pool.FreeBytes(), 1 * kMB);
    EXPECT_EQ(pool.MappingCount(), 1u) << "the last mapping is kept";
}

TEST(LargeBufferPoolTest, MappingsAreAddedWhenFullAndGivenBackWhenEmpty) {
    platform::LargeBufferPool pool(1 * kMB);
    void* whole = pool.Allocate(1 * kMB);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(pool.FreeBytes(), 0u);
    void* more = pool.Allocate(64 * kKB);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(pool.MappingCount(), 2u);
    pool.Free(more, 64 * kKB);
    EXPECT_EQ(pool.MappingCount(), 1u) << "a wholly free mapping goes back";
    EXPECT_EQ(pool.FreeBytes(), 0u);
    pool.Free(whole, 1 * kMB);
    EXPECT_EQ(pool.MappingCount(), 1u);
    EXPECT_EQ(pool.FreeBytes(), 1 * kMB);
}

TEST(LargeBufferPoolTest, RequestsItCannotServeGiveNullAndForeignFreesAreIgnored) {
    platform::LargeBufferPool pool(1 * kMB);
    EXPECT_EQ(pool.Allocate(0), nullptr);
    // One byte more than a mapping holds is refused rather than given a mapping of its own, and
    // the count of 0 below shows that neither refusal mapped anything.
    EXPECT_EQ(pool.Allocate(1 * kMB + 1), nullptr);
    EXPECT_EQ(pool.MappingCount(), 0u);
    void* held = pool.Allocate(64 * kKB);
    ASSERT_NE(held, nullptr);
    // Stack memory that no mapping of the pool contains; were it accepted, FreeBytes would exceed
    // the 960 KB expected below.
    uint8_t outside[128];
    pool.Free(outside, sizeof outside);
    pool.Free(nullptr, 64 * kKB);
    EXPECT_EQ(pool.FreeBytes(), 1 * kMB - 64 * kKB);
    pool.Free(held, 64 * kKB);
}

TEST(LargeBufferPoolTest, ThreadsShareThePoolWithoutLosingOrOverlappingBlocks) {
    // Four threads with up to eight blocks of at most 96 KB can want 3 MB at once, more than one 2
    // MB mapping, so mappings may also be added and dropped during the run.
    platform::LargeBufferPool pool(2 * kMB);
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    // Each thread writes its own element, so the counters need no lock; they are read after the
    // joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<uint32_t>(t + 1));
            std::vector<std::pair<uint8_t*, size_t>> held;
            for (int step = 0; step < 2000; ++step) {
                if (held.size() < 8 && random() % 3 != 0) {
                    const size_t bytes = 1 + random() % (96 * kKB);
                    auto* memory = static_cast<uint8_t*>(pool.Allocate(bytes));
                    if (memory == nullptr) {
                        ++failures[t];
                        continue;
                    }
                    std::memset(memory, t + 1, bytes);
                    held.emplace_back(memory, bytes);
                } else if (!held.empty()) {
                    auto [memory, bytes] = held.back();
                    held.pop_back();
                    // Another thread writing into this block would show here.
                    if (!std::all_of(memory, memory + bytes, [&](uint8_t b) { return b == t + 1; })) ++failures[t];
                    pool.Free(memory, bytes);
                }
            }
            for (auto [memory, bytes] : held) pool.Free(memory, bytes);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    EXPECT_EQ(pool.MappingCount(), 1u);
    EXPECT_EQ(pool.FreeBytes(), 2 * kMB);
    EXPECT_EQ(pool.LargestFreeBlock(), 2 * kMB);
}

// Freed buffers' pages go back to the system when asked, the pages of buffers still out stay,
// and the pool serves the released range again as before.
TEST(LargeBufferPoolTest, ReleasingFreePagesDropsThemAndKeepsTheBuffersOut) {
    platform::LargeBufferPool pool(4 * kMB);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down, because mincore wants a page-aligned address and
    // edge pages may hold a neighbour's bytes. With 4096-byte pages, 0x3000 bytes at 0x1040 count
    // as the two pages from 0x2000 to 0x4000.
    auto resident = [page](const void* memory, size_t bytes) {  // resident pages among the whole ones
        const uintptr_t start = (Address(memory) + page - 1) / page * page;
        const uintptr_t end = (Address(memory) + bytes) / page * page;
        std::vector<unsigned char> pages((end - start) / page);
        EXPECT_EQ(mincore(reinterpret_cast<void*>(start), end - start, pages.data()), 0);
        return static_cast<size_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }));
    };
    auto* kept = static_cast<uint8_t*>(pool.Allocate(512 * kKB));
    auto* freed = static_cast<uint8_t*>(pool.Allocate(1 * kMB));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(freed, nullptr);
    std::memset(kept, 0x5A, 512 * kKB);
    // Writing brings the pages into memory; without it the count of 0 after the release would
    // prove nothing.
    std::memset(freed, 0x33, 1 * kMB);
    ASSERT_GT(resident(freed, 1 * kMB), 0u);
    pool.Free(freed, 1 * kMB);
    const size_t freeBytes = pool.FreeBytes();

    // The result counts all free bytes, including the part of the mapping that was never written,
    // not the pages that were resident.
    EXPECT_EQ(pool.ReleaseFreePages(), freeBytes);
    EXPECT_EQ(resident(freed, 1 * kMB), 0u);
    EXPECT_EQ(pool.FreeBytes(), freeBytes);
    EXPECT_TRUE(std::all_of(kept, kept + 512 * kKB, [](uint8_t b) { return b == 0x5A; }));

    auto* again = static_cast<uint8_t*>(pool.Allocate(1 * kMB));
    ASSERT_EQ(again, freed);  // the smallest free block that fits, from its start
    std::memset(again, 0x77, 1 * kMB);
    EXPECT_TRUE(std::all_of(again, again + 1 * kMB, [](uint8_t b) { return b == 0x77; }));
    pool.Free(again, 1 * kMB);
    pool.Free(kept, 512 * kKB);
}

}  // namespace
