/*
 * Makes real system calls refuse writes, through inode flags, folder permissions and the process's
 * file size limit. Each constructor notes whether its change took hold, and the destructor undoes
 * only what did.
 */
#include "tests/support/FileFaults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace testing_support {
namespace {

bool SetImmutableFlag(const std::string& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Changes one bit of the flags just read, so the file's other flags survive.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return ok;
}

// Whether a file can be made in the folder now.
bool CanMakeFile(const std::string& folder) {
    const std::string probe = folder + "/.can-write-probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

}  // namespace

Immutable::Immutable(std::string path) : mPath(std::move(path)) { mActive = SetImmutableFlag(mPath, true); }

Immutable::~Immutable() {
    if (mActive) SetImmutableFlag(mPath, false);
}

ReadOnlyFolder::ReadOnlyFolder(std::string path) : mPath(std::move(path)) {
    mModeChanged = chmod(mPath.c_str(), 0500) == 0;
    // Probes instead of trusting chmod, because root can still write to a folder with mode 0500.
    if (CanMakeFile(mPath)) mImmutable = new Immutable(mPath);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // The immutable mark must go first: while it is set, chmod on the folder fails.
    delete mImmutable;
    if (mModeChanged) chmod(mPath.c_str(), 0700);
}

bool ReadOnlyFolder::Active() const { return !CanMakeFile(mPath); }

DiskFullAt::DiskFullAt(unsigned long bytes) {
    // A write past the limit fails with an error instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    mOldSoft = limit.rlim_cur;
    // Lowers only the soft limit. The hard limit stays, so the destructor may raise the soft one
    // again without privileges.
    limit.rlim_cur = bytes;
    mSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

DiskFullAt::~DiskFullAt() {
    if (!mSet) return;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = mOldSoft;
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace testing_support
