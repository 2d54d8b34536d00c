/*
 * Runs worker threads that share one atomic index into a list of picture paths. The first worker
 * to take the list lock builds the list; each worker then claims indexes until the list runs out
 * or a stop is asked. The starting thread joins in through the cache's wait helper, which claims
 * from the same index.
 */
#include "game/util/ImagePrefetcher.h"

#include <algorithm>

#include "game/util/cImageCache.h"
#include "platform/Clock.h"

bool ImagePrefetcher::Start(std::function<std::vector<std::string>()> listPictures, int32_t workers) {
    Finish();
    mListPictures = std::move(listPictures);
    mPictures.clear();
    mListed = false;
    mListReady = false;
    mNext = 0;
    mStop = false;
    mCpu = mWall = 0;
    mFaults = 0;
    mStarted = 0;
    mStartedAt = platform::MonotonicMilliseconds();
    for (int32_t i = 0; i < workers; ++i) {
        auto thread = std::make_unique<platform::Thread>();
        if (!thread->Start([this] { Work(); })) break;
        mThreads.push_back(std::move(thread));
        ++mStarted;
    }
    mRunning = mStarted > 0;
    if (mRunning) cImageCache::SetThreadWaitHelper([this] { return DecodeNext(); });
    return mRunning;
}

void ImagePrefetcher::Finish() {
    if (!mRunning) return;
    // The helper is kept per thread and captures this object, so it must be unset on the thread
    // that called Start.
    cImageCache::SetThreadWaitHelper(nullptr);
    mStop = true;
    for (auto& thread : mThreads) thread->Join();
    mThreads.clear();
    mRunning = false;
    // After the joins, because entries still loading would be skipped and left behind.
    cImageCache::DropUnclaimedPrefetches();
}

bool ImagePrefetcher::DecodeNext() {
    if (mStop || !mListReady.load(std::memory_order_acquire)) return false;
    // Each index is handed out once, so no two threads claim the same list position; it may run
    // past the end, which the size check catches.
    const size_t i = mNext.fetch_add(1);
    if (i >= mPictures.size()) return false;
    cImageCache::Prefetch(mPictures[i]);
    return true;
}

void ImagePrefetcher::Work() {
    const double cpu = platform::ThreadCpuMilliseconds();
    const long faults = platform::ThreadMinorPageFaults();
    {
        std::lock_guard<std::mutex> guard(mListLock);
        if (!mListed) mPictures = mListPictures();
        mListed = true;
        mListReady.store(true, std::memory_order_release);
    }
    while (DecodeNext()) {
    }
    std::lock_guard<std::mutex> guard(mCostLock);
    mCpu += platform::ThreadCpuMilliseconds() - cpu;
    mFaults += platform::ThreadMinorPageFaults() - faults;
    mWall = std::max(mWall, platform::MonotonicMilliseconds() - mStartedAt);
}
