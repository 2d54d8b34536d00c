#include "platform/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>

namespace platform {
namespace {

// Linux schedules normal threads by their own nice value; lower is more processor time.
int NiceValueFor(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::Lowest: return 10;
        case ThreadPriority::BelowNormal: return 5;
        case ThreadPriority::Normal: return 0;
        case ThreadPriority::AboveNormal: return -5;
        case ThreadPriority::Highest: return -10;
    }
    return 0;
}

}  // namespace

bool SetCurrentThreadPriority(ThreadPriority priority) {
    const auto tid = static_cast<id_t>(CurrentThreadId());
    return setpriority(PRIO_PROCESS, tid, NiceValueFor(priority)) == 0;
}

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

bool Thread::Start(std::function<void()> body) {
    if (mThread.joinable() || !body) return false;
    try {
        mThread = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void Thread::Join() {
    if (!mThread.joinable()) return;
    // A thread cannot wait for itself; it is let go instead.
    if (mThread.get_id() == std::this_thread::get_id()) {
        mThread.detach();
        return;
    }
    mThread.join();
}

}  // namespace platform
