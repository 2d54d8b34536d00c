/*
 * Checks that a thread can take the lock again while holding it, that a guard releases it when an
 * exception leaves its scope, and that it keeps threads from losing each other's updates.
 */
#include "base/CriticalSection.h"

#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(CriticalSection, SameThreadMayTakeItAgain) {
    CriticalSection section;
    CritSectGuard outer(section);
    CritSectGuard inner(&section);
    section.Lock();
    section.Unlock();
}

TEST(CriticalSection, GuardReleasesWhenAnExceptionPasses) {
    CriticalSection section;
    try {
        CritSectGuard guard(section);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    bool taken = false;
    // A second thread is needed: the first could take the lock again even if the guard had kept
    // it. A lock still held would leave join waiting.
    std::thread other([&] {
        CritSectGuard guard(section);
        taken = true;
    });
    other.join();
    EXPECT_TRUE(taken);
}

TEST(CriticalSection, SerialisesThreads) {
    CriticalSection section;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                CritSectGuard guard(section);
                ++counter;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, 40000);
}

}  // namespace
