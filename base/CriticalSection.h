#pragma once
// A recursive lock: the thread that holds it may take it again. The lock type of the display,
// the font code and the HTTP transfer.
#include <mutex>

class CriticalSection {
public:
    CriticalSection() = default;
    ~CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Lock() { mMutex.lock(); }
    void Unlock() { mMutex.unlock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds a critical section for the rest of a scope, released on every way out (also when an
// exception passes).
class CritSectGuard {
public:
    explicit CritSectGuard(CriticalSection* section) : mSection(section) { mSection->Lock(); }
    explicit CritSectGuard(CriticalSection& section) : CritSectGuard(&section) {}
    ~CritSectGuard() { mSection->Unlock(); }
    CritSectGuard(const CritSectGuard&) = delete;
    CritSectGuard& operator=(const CritSectGuard&) = delete;

private:
    CriticalSection* mSection;
};
