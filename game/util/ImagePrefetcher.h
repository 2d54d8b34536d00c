#pragma once
// Threads that decode a list of pictures into the image cache ahead of the loader that will
// fetch them (cImageCache::Prefetch), taking them in list order; the first thread makes the
// list (reading files takes time too). The loader's own Get finds a picture ready, decodes one
// no thread has reached, or, finding one being decoded, decodes the next listed pictures
// itself until it is ready (so the loader's thread shares the work rather than idle). Finish
// stops the threads after the picture each is on, waits for them and drops what the loader
// never fetched, so nothing prefetched outlives the load. Decoding draws nothing from the
// game's generators.
// Thread rule: Start and Finish on the loader's thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Thread.h"

class ImagePrefetcher {
public:
    ImagePrefetcher() = default;
    ~ImagePrefetcher() { Finish(); }
    ImagePrefetcher(const ImagePrefetcher&) = delete;
    ImagePrefetcher& operator=(const ImagePrefetcher&) = delete;

    // Starts up to `workers` threads; false when none could start (nothing is prefetched).
    // The calling thread is the loader: its waits in the image cache help until Finish.
    bool Start(std::function<std::vector<std::string>()> listPictures, int32_t workers);
    void Finish();

    // What the threads cost, summed over them: processor milliseconds and fresh memory pages;
    // and the wall milliseconds from Start to the last thread's end. Read after Finish.
    double CpuMilliseconds() const { return mCpu; }
    long PageFaults() const { return mFaults; }
    double WallMilliseconds() const { return mWall; }
    int32_t Threads() const { return mStarted; }

private:
    void Work();
    // Decodes the next listed picture; false when there is none (or no list yet).
    bool DecodeNext();

    std::function<std::vector<std::string>()> mListPictures;
    std::mutex mListLock;  // the first thread makes the list while the others wait
    bool mListed = false;
    std::atomic<bool> mListReady{false};
    std::vector<std::string> mPictures;
    std::atomic<size_t> mNext{0};
    std::atomic<bool> mStop{false};
    std::vector<std::unique_ptr<platform::Thread>> mThreads;
    std::mutex mCostLock;
    double mStartedAt = 0, mCpu = 0, mWall = 0;
    long mFaults = 0;
    int32_t mStarted = 0;
    bool mRunning = false;
};
