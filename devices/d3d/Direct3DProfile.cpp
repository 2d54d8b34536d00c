/*
 * Keeps one process-wide profile and its pending failures under a mutex, and hands the profile out
 * as copies. Two atomics spare frequent callers that lock: the generation shows whether a kept
 * copy is stale, and the failure count whether there is anything to take.
 */
#include "devices/d3d/Direct3DProfile.h"

#include <atomic>
#include <mutex>

#include "devices/InjectedFailures.h"

namespace platform {
namespace {

struct ProfileStore {
    std::mutex mutex;
    Direct3DProfile profile;
    InjectedFailures<Direct3DCall> failures;
    std::atomic<uint64_t> generation{1};
};

ProfileStore& Store() {
    // Built on first use, which the language makes thread-safe.
    static ProfileStore store;
    return store;
}

}  // namespace

Direct3DProfile GetDirect3DProfile() {
    std::lock_guard<std::mutex> guard(Store().mutex);
    return Store().profile;
}

void SetDirect3DProfile(const Direct3DProfile& profile) {
    std::lock_guard<std::mutex> guard(Store().mutex);
    Store().profile = profile;
    // Raised after the profile is stored: a reader that sees the new number and then asks for the
    // profile cannot get the older one.
    Store().generation.fetch_add(1, std::memory_order_release);
}

uint64_t Direct3DProfileGeneration() { return Store().generation.load(std::memory_order_acquire); }

void FailDirect3DCall(Direct3DCall call, HResult result, int skip) {
    std::lock_guard<std::mutex> guard(Store().mutex);
    Store().failures.Add(call, result, skip);
}

void ResetDirect3DProfile() {
    std::lock_guard<std::mutex> guard(Store().mutex);
    Store().profile = Direct3DProfile();
    Store().failures.Clear();
    Store().generation.fetch_add(1, std::memory_order_release);
}

bool GetDirect3DFailuresPending() { return Store().failures.AnyPending(); }

HResult TakeDirect3DFailure(Direct3DCall call) {
    // Another thread may use up the failure before the lock is held; Take then finds none and
    // returns DD_OK.
    if (!Store().failures.AnyPending()) return DD_OK;
    std::lock_guard<std::mutex> guard(Store().mutex);
    return Store().failures.Take(call);
}

const char* SoftwareDeviceDescription() { return "Vorn software 3D device"; }

}  // namespace platform
