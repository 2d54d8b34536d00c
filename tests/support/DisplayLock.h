#pragma once
// Tests that open windows on the shared X display take this lock for their whole run, so that
// no other test's window lies over theirs while they read pixels back or send input.
#include <string>

namespace testing_support {

class SharedDisplayLock {
public:
    SharedDisplayLock();  // waits until no other test holds the display
    ~SharedDisplayLock();
    SharedDisplayLock(const SharedDisplayLock&) = delete;
    SharedDisplayLock& operator=(const SharedDisplayLock&) = delete;

private:
    int mFd = -1;
};

}  // namespace testing_support
