/*
 * Replaces files so that a reader of the name finds either the old contents or the complete new
 * ones. The new contents go to a temporary beside the target, are synced, and then take the
 * target's name by rename; a failure before that removes the temporary and leaves the target as it
 * was. The stream and memory variants only supply the body writer for that one sequence.
 * Temporaries carry the process id in their name, which lets a later sweep tell the leftovers of
 * ended processes from files still being written.
 */
#include "platform/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/FileSystem.h"

namespace platform {
namespace {

constexpr const char* kTemporaryMark = ".tmp-";
constexpr time_t kStaleAge = 24 * 60 * 60;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Describe(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool Fail(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
    return false;
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Signal 0 delivers nothing and only tests for the process. Any error but ESRCH, such as EPERM,
// counts as still running; an id outside the range 1 to INT32_MAX counts as gone.
bool ProcessIsGone(int64_t processId) {
    if (processId <= 0 || processId > INT32_MAX) return true;
    return kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

bool AllDigits(const std::string& text, size_t from, size_t to) {
    // Eighteen digits always fit in an int64_t, so the std::stoll in ParseTemporaryName cannot
    // throw.
    if (from >= to || to - from > 18) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

std::string TemporaryNameFor(const std::string& resolvedPath) {
    // The counter keeps names apart between threads of this process, the process id between
    // running processes.
    static std::atomic<uint64_t> counter{0};
    return resolvedPath + kTemporaryMark + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

bool ParseTemporaryName(const std::string& name, int64_t& processId) {
    // The last mark counts, as the target's own name may contain one: "a.txt.tmp-120-3" gives
    // process id 120. A name that starts with the mark has no target part and is refused.
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0) return false;
    const size_t pidStart = mark + std::strlen(kTemporaryMark);
    const size_t dash = name.find('-', pidStart);
    if (dash == std::string::npos || !AllDigits(name, pidStart, dash) || !AllDigits(name, dash + 1, name.size()))
        return false;
    processId = std::stoll(name.substr(pidStart, dash - pidStart));
    return true;
}

bool ReplaceFile(const std::string& path, const std::function<bool(int fd)>& writeBody, std::string* error,
                 uint32_t mode) {
    const std::string target = ResolvePath(path);
    if (target.empty() || target.back() == '/') return Fail(error, "no file name: " + path);
    std::string temporary;
    int fd = -1;
    // A name taken by anything (a file, a link someone put there) is passed over, never opened.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(target);
        do {
            // This makes a new file, so its permissions come from mode and the umask, not from the
            // file being replaced.
            fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        } while (fd < 0 && errno == EINTR);
        if (fd < 0 && errno != EEXIST) return Fail(error, Describe("cannot create", temporary));
    }
    if (fd < 0) return Fail(error, Describe("cannot create", temporary));

    // The callback must leave fd open, since it is synced and closed here.
    bool ok = writeBody(fd);
    std::string problem = ok ? "" : "cannot write " + temporary;
    // The sync has to come before the rename; otherwise a crash could leave the target's name on
    // contents that never reached the disk.
    if (ok && fsync(fd) != 0) {
        ok = false;
        problem = Describe("cannot sync", temporary);
    }
    if (close(fd) != 0 && ok && errno != EINTR) {
        ok = false;
        problem = Describe("cannot close", temporary);
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        problem = Describe("cannot replace", target);
    }
    if (!ok) {
        unlink(temporary.c_str());
        return Fail(error, problem);
    }
    // Makes the rename itself last through a crash. The target is already replaced by now, so a
    // failure here is not reported.
    SyncFolder(FolderOf(target));
    return true;
}

bool ReplaceFileStream(const std::string& path, const std::function<bool(std::FILE*)>& writeBody, std::string* error,
                       uint32_t mode) {
    return ReplaceFile(
        path,
        [&writeBody](int fd) {
            // fclose closes the descriptor it owns, so the stream gets a duplicate and ReplaceFile
            // keeps fd for its sync and close.
            const int own = dup(fd);
            if (own < 0) return false;
            std::FILE* file = fdopen(own, "wb");
            if (file == nullptr) {
                close(own);
                return false;
            }
            bool ok = writeBody(file);
            // Each call stands before "&& ok" so that it runs even after an earlier failure;
            // fclose in particular must run to free the stream.
            ok = std::fflush(file) == 0 && ok;
            ok = !std::ferror(file) && ok;
            ok = std::fclose(file) == 0 && ok;
            return ok;
        },
        error, mode);
}

bool ReplaceFileContents(const std::string& path, const void* data, size_t size, std::string* error, uint32_t mode) {
    return ReplaceFile(
        path,
        [data, size](int fd) {
            const char* bytes = static_cast<const char*>(data);
            size_t done = 0;
            while (done < size) {
                // A write may take fewer bytes than asked, so the loop goes on from done.
                const ssize_t wrote = write(fd, bytes + done, size - done);
                if (wrote < 0) {
                    if (errno == EINTR) continue;
                    return false;
                }
                if (wrote == 0) return false;
                done += static_cast<size_t>(wrote);
            }
            return true;
        },
        error, mode);
}

int RemoveStaleTemporaries(const std::string& folder, const std::string& namePrefix) {
    const std::string resolved = ResolvePath(folder.empty() ? std::string(".") : folder);
    const int folderFd = open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return 0;
    // On success the stream owns folderFd and closedir closes it; only a failure leaves it to be
    // closed here.
    DIR* dir = fdopendir(folderFd);
    if (dir == nullptr) {
        close(folderFd);
        return 0;
    }
    // Names are gathered first so that the folder is not changed while it is being read.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        int64_t processId = 0;
        if (name.compare(0, namePrefix.size(), namePrefix) == 0 && ParseTemporaryName(name, processId))
            names.push_back(name);
    }
    const time_t now = std::time(nullptr);
    int removed = 0;
    for (const std::string& name : names) {
        int64_t processId = 0;
        ParseTemporaryName(name, processId);
        struct stat info{};
        if (fstatat(dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) continue;
        // Past a day a temporary goes whatever its process id says, because the id may since
        // belong to another process. A younger one goes only when its process is gone, and never
        // when it carries this process's own id.
        const bool old = now - info.st_mtime > kStaleAge;
        const bool ours = processId == static_cast<int64_t>(getpid());
        if (!old && (ours || !ProcessIsGone(processId))) continue;
        if (unlinkat(dirfd(dir), name.c_str(), 0) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

}  // namespace platform
