#pragma once
// Failures that tests ask a backend call to return: "fail the Nth next call of this kind with
// this result". Shared by the display and the 3D device; callers hold their own lock, except
// for AnyPending(), which draws read on every call without it.
#include <algorithm>
#include <atomic>
#include <vector>

#include "devices/display/DirectDrawTypes.h"

namespace platform {

template <typename Call>
class InjectedFailures {
public:
    // The call fails with `result` after `skip` more calls of its kind succeed.
    void Add(Call call, HResult result, int skip) {
        mPending.push_back({call, result, std::max(skip, 0)});
        mCount.store(mPending.size(), std::memory_order_release);
    }
    void Clear() {
        mPending.clear();
        mCount.store(0, std::memory_order_release);
    }
    // False when no failure is pending: the caller need not take its lock.
    bool AnyPending() const { return mCount.load(std::memory_order_acquire) != 0; }
    // DD_OK, or the result a pending failure asks this call to return (used up once returned).
    HResult Take(Call call) {
        for (auto it = mPending.begin(); it != mPending.end(); ++it) {
            if (it->call != call) continue;
            if (it->skip > 0) {
                --it->skip;
                return DD_OK;
            }
            const HResult result = it->result;
            mPending.erase(it);
            mCount.store(mPending.size(), std::memory_order_release);
            return result;
        }
        return DD_OK;
    }

private:
    struct Pending {
        Call call;
        HResult result;
        int skip;
    };
    std::vector<Pending> mPending;
    std::atomic<size_t> mCount{0};
};

}  // namespace platform
