/*
 * Lets one process per product and folder be the first, and lets later ones send it a short
 * message. The constructor tries to lock a file: the winner binds a datagram socket beside it, and
 * a process that finds the lock held can call NotifyFirst. The first process collects messages by
 * calling PollNotification. The system drops the lock when its holder ends, even by a crash.
 */
#include "platform/SingleInstance.h"

#include "platform/UserFolders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr char kMessage[] = "notify";

// Fills a local socket address; false when the path does not fit.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The size must stay below that of sun_path to leave room for the terminating zero.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& product, const std::string& folder) {
    const std::string base = folder.empty() ? RuntimeFolder() : folder;
    const std::string name = SafeFileName(product);
    if (base.empty() || name.empty()) return;
    const std::string lockPath = base + "/" + name + ".lock";
    mSocketPath = base + "/" + name + ".sock";

    // Close-on-exec: a browser started later must not inherit and keep the lock.
    mLockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (mLockFd < 0) return;
    // Does not wait. Only EWOULDBLOCK shows that another holder exists; other errors prove nothing
    // about one.
    if (flock(mLockFd, LOCK_EX | LOCK_NB) != 0) {
        mRole = errno == EWOULDBLOCK ? Role::AlreadyRunning : Role::Unavailable;
        close(mLockFd);
        mLockFd = -1;
        return;
    }
    mRole = Role::First;

    // The lock is ours, so a socket file left here belongs to a run that ended.
    sockaddr_un address{};
    // Failures from here on leave the role as First, only without a socket to be notified through.
    if (!MakeAddress(mSocketPath, address)) return;
    unlink(mSocketPath.c_str());
    mSocketFd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (mSocketFd < 0) return;
    if (bind(mSocketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(mSocketFd);
        mSocketFd = -1;
    }
}

// The socket file goes while the lock is still held. In the other order a new first process could
// bind its socket in between and lose it to this unlink.
SingleInstance::~SingleInstance() {
    if (mSocketFd >= 0) {
        close(mSocketFd);
        unlink(mSocketPath.c_str());
    }
    if (mLockFd >= 0) close(mLockFd);
}

bool SingleInstance::NotifyFirst() const {
    if (mRole != Role::AlreadyRunning) return false;
    sockaddr_un address{};
    if (!MakeAddress(mSocketPath, address)) return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const ssize_t sent = sendto(fd, kMessage, sizeof kMessage - 1, MSG_DONTWAIT | MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
    return sent == static_cast<ssize_t>(sizeof kMessage - 1);
}

// Empties the queue, so several waiting messages give a single true.
bool SingleInstance::PollNotification() {
    if (mSocketFd < 0) return false;
    bool notified = false;
    char buffer[64];
    for (;;) {
        const ssize_t received = recv(mSocketFd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (received < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (received == static_cast<ssize_t>(sizeof kMessage - 1) &&
            std::memcmp(buffer, kMessage, sizeof kMessage - 1) == 0)
            notified = true;
    }
    return notified;
}

}  // namespace platform
