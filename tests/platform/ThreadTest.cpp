/*
 * Tests the thread wrapper and the recursive mutex by running small bodies on real threads.
 * Results come back through atomics or under the mutex, and are checked after the join, which
 * guarantees that the body has finished. The mutex test needs a second thread for its attempts,
 * because the owner would always succeed.
 */
#include "platform/Thread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <mutex>

namespace {

TEST(ThreadTest, RunsTheBodyOnAnotherThreadWithItsOwnId) {
    const uint32_t mainId = platform::CurrentThreadId();
    EXPECT_NE(mainId, 0u);
    EXPECT_EQ(platform::CurrentThreadId(), mainId);
    std::atomic<uint32_t> workerId{0};
    platform::Thread thread;
    ASSERT_TRUE(thread.Start([&] { workerId = platform::CurrentThreadId(); }));
    // Refused until Join, even if the first body has already returned.
    EXPECT_FALSE(thread.Start([] {})) << "one thread per object";
    thread.Join();
    EXPECT_FALSE(thread.Joinable());
    EXPECT_NE(workerId.load(), 0u);
    EXPECT_NE(workerId.load(), mainId);
    // This one is not joined here; the destructor does it.
    EXPECT_TRUE(thread.Start([] {})) << "can start again once joined";
}

TEST(ThreadTest, DestructorWaitsForTheThread) {
    // Declared outside the block, so it outlives the thread that writes to it.
    std::atomic<bool> finished{false};
    {
        platform::Thread thread;
        thread.Start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
    }
    EXPECT_TRUE(finished.load());
}

TEST(ThreadTest, LoweringPriorityChangesOnlyTheCallingThread) {
    // On Linux the nice value belongs to each thread, and getpriority accepts a thread id.
    const int mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(platform::CurrentThreadId()));
    std::atomic<bool> lowered{false};
    std::atomic<int> workerNice{0};
    platform::Thread thread;
    thread.Start([&] {
        lowered = platform::SetCurrentThreadPriority(platform::ThreadPriority::BelowNormal);
        // Read before the priority is raised again below, which might change it.
        workerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(platform::CurrentThreadId()));
        // Raising may be refused without privilege; it must not fail loudly either way.
        platform::SetCurrentThreadPriority(platform::ThreadPriority::AboveNormal);
    });
    thread.Join();
    ASSERT_TRUE(lowered.load());
    // A higher nice value means a lower priority.
    EXPECT_GT(workerNice.load(), mainNice);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(platform::CurrentThreadId())), mainNice);
}

TEST(RecursiveMutexTest, OwnerMayRelockOthersWaitUntilFullyReleased) {
    platform::RecursiveMutex mutex;
    mutex.lock();
    ASSERT_TRUE(mutex.try_lock());  // the owner takes it again
    auto otherTries = [&] {
        std::atomic<bool> got{false};
        platform::Thread other;
        other.Start([&] {
            if (mutex.try_lock()) {
                got = true;
                // Released on the thread that took it, so an attempt leaves the mutex as it was.
                mutex.unlock();
            }
        });
        other.Join();
        return got.load();
    };
    EXPECT_FALSE(otherTries());
    mutex.unlock();
    EXPECT_FALSE(otherTries()) << "still held once";
    mutex.unlock();
    EXPECT_TRUE(otherTries());
}

TEST(RecursiveMutexTest, GuardsACounterAcrossThreads) {
    platform::RecursiveMutex mutex;
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            // Taking the lock twice per round checks that the count of locks returns to zero each
            // time; otherwise the other thread would wait forever.
            std::lock_guard<platform::RecursiveMutex> outer(mutex);
            std::lock_guard<platform::RecursiveMutex> inner(mutex);
            ++counter;
        }
    };
    platform::Thread a, b;
    a.Start(work);
    b.Start(work);
    a.Join();
    b.Join();
    EXPECT_EQ(counter, 20000);
}

}  // namespace
