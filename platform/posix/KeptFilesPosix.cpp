#include "platform/KeptFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/FileSystem.h"
#include "platform/ReplaceFile.h"

namespace platform {
namespace {

void Say(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// rename that refuses to replace an existing name; link and unlink where the file system
// cannot do that in one step (folders cannot be kept that way).
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

}  // namespace

WholeFileStatus ReadWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                              std::string* error) {
    bytes.clear();
    const std::string resolved = ResolvePath(path);
    if (resolved.empty() || resolved.find('\0') != std::string::npos) {
        Say(error, "no usable file name: " + path);
        return WholeFileStatus::Failed;
    }
    // Not blocking, so that a pipe put under the name cannot hold the program at its open.
    int fd = -1;
    do {
        fd = open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return WholeFileStatus::Missing;
        const bool link = errno == ELOOP;
        Say(error, link ? resolved + " is a symbolic link" : Reason("cannot open " + resolved));
        return link ? WholeFileStatus::NotAFile : WholeFileStatus::Failed;
    }
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Say(error, resolved + " is not a plain file");
        close(fd);
        return WholeFileStatus::NotAFile;
    }
    // Read straight into the buffer: the size the file gives, and one byte more to see
    // whether it has grown past it (or past the limit) meanwhile.
    const size_t capacity = std::min<size_t>(static_cast<size_t>(std::max<off_t>(info.st_size, 0)), limit) + 1;
    bytes.resize(capacity);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit) {
                bytes.resize(limit);
                Say(error, resolved + " is larger than " + std::to_string(limit) + " bytes");
                close(fd);
                return WholeFileStatus::TooLarge;
            }
            bytes.resize(std::min(limit + 1, filled * 2));
        }
        const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            Say(error, Reason("cannot read " + resolved));
            bytes.clear();
            close(fd);
            return WholeFileStatus::Failed;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    close(fd);
    return WholeFileStatus::Read;
}

std::string SetFileAside(const std::string& path, std::string* error) {
    const std::string resolved = ResolvePath(path);
    if (resolved.empty() || resolved.back() == '/') {
        Say(error, "no file name: " + path);
        return "";
    }
    const std::string stem = resolved + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = n == 0 ? stem : stem + "-" + std::to_string(n);
        if (MoveWithoutReplacing(resolved, aside)) return aside;
        if (errno != EEXIST) break;
    }
    Say(error, Reason("cannot keep " + resolved + " aside"));
    return "";
}

bool NameIsFree(const std::string& path) {
    const std::string resolved = ResolvePath(path);
    struct stat info{};
    return !resolved.empty() && lstat(resolved.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool CanMakeFilesIn(const std::string& folder, std::string* error) {
    const std::string resolved = ResolvePath(folder);
    struct stat info{};
    if (resolved.empty() || stat(resolved.c_str(), &info) != 0) {
        Say(error, Reason("cannot open the folder " + folder));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        Say(error, resolved + " is not a folder");
        return false;
    }
    // A temporary's name, so that a probe left by a killed process is cleared like one.
    const std::string probe = TemporaryNameFor(resolved + "/.probe");
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Say(error, Reason("cannot make files in " + resolved));
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

}  // namespace platform
