#pragma once
// Threads and the lock the framework's critical sections are built on.
// Flags that one thread sets and another polls are std::atomic in the code that owns them.
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// The scheduling levels the program asks for.
enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

// Best effort: true when the calling thread now runs at the level. Raising a level needs a
// privilege most users lack; the program runs on when it is refused.
bool SetCurrentThreadPriority(ThreadPriority priority);

// The system's id of the calling thread (never 0).
uint32_t CurrentThreadId();

// One thread running a function. The owner joins it; the destructor joins a thread that is
// still joinable so that no thread outlives the data it was given.
class Thread {
public:
    Thread() = default;
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when a thread is already running here or the system refuses a new one.
    bool Start(std::function<void()> body);
    // Waits for the thread to end. Called from the thread itself, it lets the thread go.
    void Join();
    bool Joinable() const { return mThread.joinable(); }

private:
    std::thread mThread;
};

// A lock the owning thread may take again while it holds it. Meets the standard Lockable
// requirements, so std::lock_guard and std::unique_lock work with it.
class RecursiveMutex {
public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void lock() { mMutex.lock(); }
    void unlock() { mMutex.unlock(); }
    bool try_lock() { return mMutex.try_lock(); }

private:
    std::recursive_mutex mMutex;
};

}  // namespace platform
