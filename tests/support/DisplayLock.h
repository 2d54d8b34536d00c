#pragma once
// Tests that open windows on the shared X display take this lock for their whole run, so that
// no other test's window lies over theirs while they read pixels back or send input.
#include <string>

namespace testing_support {

void PauseBeforeDisplayRetry();  // half a second

class SharedDisplayLock {
public:
    SharedDisplayLock();  // waits until no other test holds the display
    ~SharedDisplayLock();
    SharedDisplayLock(const SharedDisplayLock&) = delete;
    SharedDisplayLock& operator=(const SharedDisplayLock&) = delete;

private:
    int mFd = -1;
};

// Runs `connect` until it succeeds or about five seconds have passed: a busy virtual X server
// can refuse a new client for a moment while the whole suite runs at once.
template <typename Connect>
auto RetryOnBusyDisplay(Connect connect) -> decltype(connect()) {
    for (int attempt = 0;; ++attempt) {
        auto result = connect();
        if (result || attempt == 9) return result;
        PauseBeforeDisplayRetry();
    }
}

}  // namespace testing_support
