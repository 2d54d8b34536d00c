/*
 * Holds an exclusive file lock for the object's lifetime, with one lock file per DISPLAY value.
 */
#include "tests/support/DisplayLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace testing_support {

SharedDisplayLock::SharedDisplayLock() {
    const char* display = std::getenv("DISPLAY");
    std::string name = display != nullptr ? display : "none";
    // Keeps the name a single path component: ":0" becomes "_0".
    for (char& c : name) {
        if (c == '/' || c == ':') c = '_';
    }
    const auto path = std::filesystem::temp_directory_path() / ("vorn-test-display" + name + ".lock");
    mFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mFd >= 0) {
        // Tries again when a signal interrupts the wait.
        while (::flock(mFd, LOCK_EX) != 0) {
        }
    }
}

SharedDisplayLock::~SharedDisplayLock() {
    if (mFd >= 0) ::close(mFd);  // closing releases the lock
}

}  // namespace testing_support
