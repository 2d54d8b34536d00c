/*
 * Keeps one process-wide device profile and a list of arranged call failures behind a single
 * mutex. FailDirect3DCall appends to the list and TakeDirect3DFailure consumes from it, answering
 * DD_OK when nothing is due. The profile is copied in and out whole, so no caller holds a
 * reference into the store.
 */
#include "platform/Direct3DProfile.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct PendingFailure {
    Direct3DCall call;
    HResult result;
    int skip;
};

struct ProfileStore {
    std::mutex mutex;
    Direct3DProfile profile;
    std::vector<PendingFailure> failures;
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
    Store().failures.push_back({call, result, std::max(skip, 0)});
}

void ResetDirect3DProfile() {
    std::lock_guard<std::mutex> guard(Store().mutex);
    Store().profile = Direct3DProfile();
    Store().failures.clear();
}

HResult TakeDirect3DFailure(Direct3DCall call) {
    std::lock_guard<std::mutex> guard(Store().mutex);
    auto& failures = Store().failures;
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        if (it->call != call) continue;
        // Only the first entry for this call counts down. With skip 2, two takes return DD_OK and
        // the third returns the result and removes the entry.
        if (it->skip > 0) {
            --it->skip;
            return DD_OK;
        }
        const HResult result = it->result;
        failures.erase(it);
        return result;
    }
    return DD_OK;
}

const char* SoftwareDeviceDescription() { return "Vorn software 3D device"; }

}  // namespace platform
