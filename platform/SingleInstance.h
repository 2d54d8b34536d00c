#pragma once
// One running copy of a product per user. The first instance holds a lock in the user's
// private runtime folder and listens on a local socket beside it; a later instance finds the
// lock taken and sends the first one a notification (which the first turns into bringing
// its window to the front) before it quits.
#include <string>

namespace platform {

class SingleInstance {
public:
    enum class Role {
        First,           // this process holds the lock
        AlreadyRunning,  // another process of this user holds it
        Unavailable,     // no private folder or the lock could not be made: run unguarded
    };

    // Tries to take the product's lock in the folder (by default RuntimeFolder()).
    explicit SingleInstance(const std::string& product, const std::string& folder = std::string());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role GetRole() const { return mRole; }

    // Second instance: tells the first one. False when it could not be reached.
    bool NotifyFirst() const;

    // First instance: true when one or more notifications arrived since the last call.
    // Never blocks.
    bool PollNotification();

private:
    Role mRole = Role::Unavailable;
    int mLockFd = -1;
    int mSocketFd = -1;
    std::string mSocketPath;
};

}  // namespace platform
