#include "devices/d3d/Direct3DProfile.h"

#include <mutex>

#include "devices/InjectedFailures.h"

namespace platform {
namespace {

struct ProfileStore {
    std::mutex mutex;
    Direct3DProfile profile;
    InjectedFailures<Direct3DCall> failures;
};

ProfileStore& Store() {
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
}

void FailDirect3DCall(Direct3DCall call, HResult result, int skip) {
    std::lock_guard<std::mutex> guard(Store().mutex);
    Store().failures.Add(call, result, skip);
}

void ResetDirect3DProfile() {
    std::lock_guard<std::mutex> guard(Store().mutex);
    Store().profile = Direct3DProfile();
    Store().failures.Clear();
}

bool GetDirect3DFailuresPending() { return Store().failures.AnyPending(); }

HResult TakeDirect3DFailure(Direct3DCall call) {
    if (!Store().failures.AnyPending()) return DD_OK;
    std::lock_guard<std::mutex> guard(Store().mutex);
    return Store().failures.Take(call);
}

const char* SoftwareDeviceDescription() { return "Vorn software 3D device"; }

}  // namespace platform
