// The shared image cache: one entry a path, holders counted, kept entries, and use from two
// threads.
#include <gtest/gtest.h>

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

}  // namespace
