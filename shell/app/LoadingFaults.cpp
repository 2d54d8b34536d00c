#include "shell/app/LoadingFaults.h"

void LoadingFaults::Note(const std::string& what) {
    std::lock_guard<std::mutex> guard(mLock);
    // The same file may be asked for by several loaders; it counts once.
    if (!mSeen.insert(what).second) return;
    if (mFirst.size() < kKept) mFirst.push_back(what);
}

bool LoadingFaults::Any() const {
    std::lock_guard<std::mutex> guard(mLock);
    return !mSeen.empty();
}

std::vector<std::string> LoadingFaults::Take(size_t& total) {
    std::lock_guard<std::mutex> guard(mLock);
    total = mSeen.size();
    mSeen.clear();
    std::vector<std::string> first;
    first.swap(mFirst);
    return first;
}
