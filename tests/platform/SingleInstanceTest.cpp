/*
 * Exercises the guard that lets one process per product and folder be the first, and lets later
 * ones signal it. Forked children play the other processes, since the lock must hold between
 * processes and vanish with its owner. Each child reports through its exit code, while the parent
 * holds the first instance and polls it for the signal.
 */
#include "platform/SingleInstance.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using platform::SingleInstance;

// Runs body in a child process; returns its exit code (or -1 when it did not exit).
template <typename Body>
int RunChild(Body body) {
    pid_t child = fork();
    // _exit skips the destructors of the objects the child inherited, such as the parent's
    // instance and folder. Objects made inside body are still destroyed when it returns.
    if (child == 0) _exit(body());
    int status = 0;
    // The child < 0 test comes first because waitpid(-1) would wait for just any child.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Polls up to 200 times with 5 ms between tries, so about one second at most. A successful poll
// uses the notification up.
bool WaitForNotification(SingleInstance& instance) {
    for (int i = 0; i < 200; ++i) {
        if (instance.PollNotification()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(SingleInstanceTest, SecondProcessFindsTheFirstAndNotifiesIt) {
    testing_support::TempDir folder;
    SingleInstance first("Vorn Game", folder.Str());
    ASSERT_EQ(first.GetRole(), SingleInstance::Role::First);
    EXPECT_FALSE(first.PollNotification());

    // The exit code tells the failures apart: 2 for a wrong role, 3 for a notification that was
    // not sent.
    const int code = RunChild([&] {
        SingleInstance second("Vorn Game", folder.Str());
        if (second.GetRole() != SingleInstance::Role::AlreadyRunning) return 2;
        return second.NotifyFirst() ? 0 : 3;
    });
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(WaitForNotification(first));
    EXPECT_FALSE(first.PollNotification()) << "each notification is seen once";

    // Another product is not affected.
    EXPECT_EQ(RunChild([&] {
                  SingleInstance other("Other Game", folder.Str());
                  return other.GetRole() == SingleInstance::Role::First ? 0 : 1;
              }),
              0);
}

TEST(SingleInstanceTest, LockEndsWithTheProcessThatHeldIt) {
    testing_support::TempDir folder;
    // A first instance that dies without cleaning up.
    ASSERT_EQ(RunChild([&] {
                  // Never deleted, so its destructor does not run and only the end of the process
                  // can release the lock.
                  auto* leaked = new SingleInstance("Game", folder.Str());
                  return leaked->GetRole() == SingleInstance::Role::First ? 0 : 1;
              }),
              0);
    SingleInstance next("Game", folder.Str());
    EXPECT_EQ(next.GetRole(), SingleInstance::Role::First);
    // Its stale socket was replaced, so notifications reach the new first instance.
    ASSERT_EQ(RunChild([&] {
                  SingleInstance second("Game", folder.Str());
                  return second.NotifyFirst() ? 0 : 1;
              }),
              0);
    EXPECT_TRUE(WaitForNotification(next));
}

TEST(SingleInstanceTest, WithoutAUsableFolderTheProgramRunsUnguarded) {
    SingleInstance instance("Game", "/nonexistent/folder");
    EXPECT_EQ(instance.GetRole(), SingleInstance::Role::Unavailable);
    EXPECT_FALSE(instance.NotifyFirst());
    EXPECT_FALSE(instance.PollNotification());
}

TEST(SingleInstanceTest, OtherDatagramsAreNotNotifications) {
    testing_support::TempDir folder;
    SingleInstance first("Game", folder.Str());
    ASSERT_EQ(first.GetRole(), SingleInstance::Role::First);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder.Str() + "/Game.sock";
    // Strictly less, because the copy below also takes the terminating zero.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    // One text merely begins like a notification and one datagram is empty; neither may count.
    for (const char* text : {"hello", "notify-more", ""})
        sendto(fd, text, std::strlen(text), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
    EXPECT_FALSE(first.PollNotification());
}

}  // namespace
