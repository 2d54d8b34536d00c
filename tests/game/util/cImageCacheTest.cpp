// The shared image cache: one entry a path, holders counted, kept entries, use from two
// threads, decoding outside the lock, and pictures decoded ahead by Prefetch.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/support/FakeGuiServices.h"

namespace {

class cImageCacheTest : public testing::Test {
protected:
    void SetUp() override {
        services.images["data\\a"] = {4, 4};
        services.images["data\\b"] = {4, 4};
        services.images["data\\c"] = {4, 4};
        cImageCache::Reset();
    }
    void TearDown() override { cImageCache::ReleaseAll(); }
    FakeGuiServices services;
};

TEST_F(cImageCacheTest, OnePathInAnyLetterCaseOrSlashSharesOneEntry) {
    cImageCacheEntry* first = cImageCache::Get("data\\a.tga", false);
    ASSERT_NE(first->image, nullptr);
    // The file lookup finds one file for all of these: one decoded image serves them all.
    for (const char* same : {"data\\a.tga", "DATA\\A.TGA", "data/a.tga", "Data/A.tga"}) {
        SCOPED_TRACE(same);
        EXPECT_EQ(cImageCache::Get(same, false), first);
    }
    EXPECT_EQ(first->useCount, 5);
    EXPECT_EQ(first->path, "data\\a.tga") << "the first request names the entry";
    EXPECT_EQ(services.loadedPaths.size(), 1u);
    EXPECT_EQ(cImageCache::Find("DATA/A.TGA"), first);

    // Other names stay apart, also when only a character outside the letters differs.
    for (const char* other : {"data\\b.tga", "data\\a.tg", "data\\a_tga", "data\\a.tga "}) {
        SCOPED_TRACE(other);
        EXPECT_NE(cImageCache::Get(other, false), first);
    }
}

TEST_F(cImageCacheTest, TheImageLivesUntilItsLastHolderReleasesIt) {
    MemoryImage* image = cImageCache::GetImage("data\\a.tga");
    EXPECT_EQ(cImageCache::GetImage("data\\a.tga"), image);
    cImageCache::Release(image);
    const cImageCacheEntry* entry = cImageCache::Find("data\\a.tga");
    ASSERT_NE(entry, nullptr) << "a second holder still draws it";
    EXPECT_EQ(entry->useCount, 1);
    EXPECT_EQ(entry->image.get(), image);
    cImageCache::Release(image);
    EXPECT_EQ(cImageCache::Find("data\\a.tga"), nullptr);

    MemoryImage stranger;
    cImageCache::Release(&stranger);
    cImageCache::Release(nullptr);
    EXPECT_EQ(cImageCache::EntryCount(), 0u);
}

TEST_F(cImageCacheTest, AFailedPathWarnsOnceAndStaysNull) {
    EXPECT_EQ(cImageCache::GetImage("data\\none.tga"), nullptr);
    EXPECT_EQ(cImageCache::GetImage("data\\none.tga"), nullptr);
    EXPECT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.loadedPaths.size(), 1u);
}

TEST_F(cImageCacheTest, KeptEntriesSurviveReleaseUnused) {
    cImageCache::Get("data\\a.tga", true);
    cImageCache::Get("data\\a.tga", false);
    EXPECT_EQ(cImageCache::Find("data\\a.tga")->keep, 1) << "a later plain request keeps it kept";

    cImageCache::SetKeepNew(true);
    cImageCache::Get("data\\b.tga", false);
    cImageCache::SetKeepNew(false);
    cImageCache::Get("data\\c.tga", false);
    cImageCache::Get("DATA\\B.TGA", false);  // the kept entry of another spelling stays kept

    cImageCache::ReleaseUnused();
    EXPECT_NE(cImageCache::Find("data\\a.tga"), nullptr);
    EXPECT_NE(cImageCache::Find("data\\b.tga"), nullptr);
    EXPECT_EQ(cImageCache::Find("data\\c.tga"), nullptr);

    cImageCache::SetKeepNew(true);
    cImageCache::Reset();
    EXPECT_FALSE(cImageCache::GetKeepNew());
    EXPECT_EQ(cImageCache::EntryCount(), 0u);
}

TEST_F(cImageCacheTest, TwoThreadsFetchAndReleaseTheSamePaths) {
    auto work = [] {
        for (int i = 0; i < 200; ++i) {
            MemoryImage* a = cImageCache::GetImage("data\\a.tga");
            MemoryImage* b = cImageCache::GetImage("data\\b.tga");
            cImageCache::Release(a);
            cImageCache::Release(b);
        }
    };
    cImageCache::GetImage("data\\a.tga");  // held throughout: the image must stay one
    MemoryImage* held = cImageCache::Find("data\\a.tga")->image.get();
    std::thread other(work);
    work();
    other.join();
    const cImageCacheEntry* entry = cImageCache::Find("data\\a.tga");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->image.get(), held);
    EXPECT_EQ(entry->useCount, 1);
    EXPECT_EQ(cImageCache::Find("data\\b.tga"), nullptr);
}

// Decodes that stop inside the loader until the test opens the gate, so that the test can
// act while a picture is being decoded.
class GatedImages : public FakeGuiServices {
public:
    MemoryImage* LoadImage(const std::string& path) override {
        {
            std::unique_lock<std::mutex> lock(mGateLock);
            ++mEntered;
            mChanged.notify_all();
            mChanged.wait(lock, [this] { return mOpen; });
        }
        return FakeGuiServices::LoadImage(path);
    }
    void WaitUntilDecoding(int decodes) {
        std::unique_lock<std::mutex> lock(mGateLock);
        mChanged.wait(lock, [&] { return mEntered >= decodes; });
    }
    int Entered() {
        std::lock_guard<std::mutex> lock(mGateLock);
        return mEntered;
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mGateLock);
        mOpen = true;
        mChanged.notify_all();
    }

private:
    std::mutex mGateLock;
    std::condition_variable mChanged;
    int mEntered = 0;
    bool mOpen = false;
};

class cImageCacheDecodeTest : public testing::Test {
protected:
    void SetUp() override {
        services.images["data\\a"] = {4, 4};
        services.images["data\\b"] = {8, 2};
        cImageCache::Reset();
    }
    void TearDown() override {
        services.Open();
        cImageCache::ReleaseAll();
    }
    // Time for a thread just started to reach the cache (and, if it would, the loader).
    static void LetItRun() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
    GatedImages services;
};

TEST_F(cImageCacheDecodeTest, APathBeingDecodedIsWaitedForNotDecodedAgain) {
    cImageCacheEntry* first = nullptr;
    cImageCacheEntry* second = nullptr;
    std::thread a([&] { first = cImageCache::Get("data\\a.tga", false); });
    services.WaitUntilDecoding(1);
    int helps = 0;
    std::thread b([&] {
        // While it waits, this thread does other work as long as there is some.
        cImageCache::SetThreadWaitHelper([&] { return ++helps < 3; });
        second = cImageCache::Get("DATA/A.TGA", false);
        cImageCache::SetThreadWaitHelper(nullptr);
    });
    // Another path decodes meanwhile: the lock is not held while decoding.
    std::thread other([&] { cImageCache::Get("data\\b.tga", false); });
    services.WaitUntilDecoding(2);
    LetItRun();
    EXPECT_EQ(services.Entered(), 2) << "the second request of data\\a waits for the first";
    services.Open();
    a.join();
    b.join();
    other.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(helps, 3) << "helped twice, then waited";
    ASSERT_NE(first->image, nullptr);
    EXPECT_EQ(first->image->GetWidth(), 4);
    EXPECT_EQ(first->useCount, 2);
    EXPECT_FALSE(first->loading);
    EXPECT_EQ(services.loadedPaths.size(), 2u);
    EXPECT_EQ(cImageCache::EntryCount(), 2u);
}

TEST_F(cImageCacheDecodeTest, APrefetchedPictureIsTheNextGetsAndAFailureWarnsOnlyWhenAskedFor) {
    services.Open();
    cImageCache::Prefetch("data\\a.tga");
    cImageCache::Prefetch("data\\none.tga");
    cImageCache::Prefetch("data\\unwanted.tga");
    cImageCache::Prefetch("DATA\\A.TGA");  // already there: nothing more
    cImageCache::Prefetch("");
    EXPECT_EQ(services.loadedPaths.size(), 3u);
    EXPECT_TRUE(services.messages.empty()) << "a prefetch never asked for stays quiet";
    cImageCache::ReleaseUnused();  // switching episodes keeps what is about to be taken
    EXPECT_EQ(cImageCache::EntryCount(), 3u);

    cImageCache::SetKeepNew(true);
    cImageCacheEntry* a = cImageCache::Get("data/a.tga", false);
    cImageCache::SetKeepNew(false);
    EXPECT_EQ(a->useCount, 1);
    EXPECT_EQ(a->keep, 1) << "kept as a picture loaded by this Get would be";
    EXPECT_FALSE(a->prefetched);
    EXPECT_EQ(cImageCache::GetImage("data\\none.tga"), nullptr);
    EXPECT_EQ(cImageCache::GetImage("data\\none.tga"), nullptr);
    ASSERT_EQ(services.messages.size(), 1u) << "the failure shows once, to the one who asked";
    EXPECT_NE(services.messages[0].text.find("data\\none.tga"), std::string::npos);
    EXPECT_EQ(services.loadedPaths.size(), 3u) << "nothing decoded twice";

    cImageCache::DropUnclaimedPrefetches();
    EXPECT_EQ(cImageCache::Find("data\\unwanted.tga"), nullptr);
    EXPECT_EQ(cImageCache::Find("data\\a.tga"), a);
    EXPECT_NE(cImageCache::Find("data\\none.tga"), nullptr);
    EXPECT_EQ(cImageCache::EntryCount(), 2u);
}

TEST_F(cImageCacheDecodeTest, ClearingWhilePicturesAreDecodedLosesNothingAHolderWaitsFor) {
    cImageCacheEntry* first = nullptr;
    cImageCacheEntry* second = nullptr;
    std::thread a([&] { first = cImageCache::Get("data\\a.tga", false); });
    std::thread prefetch([] { cImageCache::Prefetch("data\\b.tga"); });
    services.WaitUntilDecoding(2);
    std::thread b([&] { second = cImageCache::Get("data\\a.tga", false); });
    LetItRun();
    cImageCache::Clear();  // b, waiting for a's entry, finds it gone and asks again
    services.WaitUntilDecoding(3);
    cImageCache::Reset();
    services.Open();
    a.join();
    b.join();
    prefetch.join();
    // Both requests hold one entry; the prefetch of a cleared cache is dropped.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->useCount, 2);
    ASSERT_NE(first->image, nullptr);
    EXPECT_EQ(cImageCache::Find("data\\b.tga"), nullptr);
    EXPECT_EQ(cImageCache::EntryCount(), 1u);
    EXPECT_TRUE(services.messages.empty());
}

}  // namespace
