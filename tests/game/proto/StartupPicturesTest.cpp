// Decoding the prototype database's pictures ahead of its load: the list read from the built
// data names what the load fetches, and a load with threads decoding ahead leaves the image
// cache exactly as a load alone does, keeping nothing the load did not fetch.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "game/proto/StartupPictures.h"
#include "game/proto/cProtoDatabase.h"
#include "game/util/ImagePrefetcher.h"
#include "game/util/cImageCache.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniFile.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/BuiltEpisodeData.h"

namespace {

std::string Folded(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return path;
}

// Every picture a small one of its own: size and pixels follow from the path, so equal
// pixels mean the same file was decoded. Safe from several threads.
class PathPictures : public FakeGuiServices {
public:
    MemoryImage* LoadImage(const std::string& path) override {
        uint32_t hash = 2166136261u;
        for (char c : Folded(path)) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
        const int32_t width = 1 + static_cast<int32_t>(hash % 13), height = 1 + static_cast<int32_t>(hash / 13 % 11);
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (hash * static_cast<uint32_t>(i + 1)) | 0xFF000000u;
        auto* image = new MemoryImage();
        image->SetBits(pixels.data(), width, height, true);
        std::lock_guard<std::mutex> guard(mLock);
        decoded.push_back(Folded(path));
        return image;
    }
    std::mutex mLock;
    std::vector<std::string> decoded;
};

// What the cache holds, by folded path: holders, keep flag, stamp, cell rows, size and pixels.
using Snapshot =
    std::map<std::string, std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, std::vector<uint32_t>>>;

Snapshot SnapshotOf(const std::set<std::string>& paths) {
    Snapshot snapshot;
    for (const std::string& path : paths) {
        const cImageCacheEntry* entry = cImageCache::Find(path);
        if (entry == nullptr) continue;
        std::vector<uint32_t> pixels;
        const MemoryImage* image = entry->image.get();
        if (image != nullptr && image->IsPalettized()) {
            for (size_t i = 0; i < image->PixelCount(); ++i) pixels.push_back(image->mColorTable[image->mColorIndices[i]]);
        } else if (image != nullptr) {
            pixels.assign(image->mBits.get(), image->mBits.get() + image->PixelCount());
        }
        snapshot[path] = {entry->useCount, entry->keep, entry->stamp, image ? image->mNumRows : -1,
                          image ? image->GetWidth() : -1, image ? image->GetHeight() : -1, pixels};
    }
    return snapshot;
}

class StartupPictures : public testing_support::BuiltEpisodeData<testing::TestWithParam<int>> {
protected:
    // The listed pictures, each once, folded.
    std::set<std::string> Listed() {
        std::set<std::string> listed;
        for (const std::string& path : ListStartupPictures(GetParam())) listed.insert(Folded(path));
        return listed;
    }
    // Loads the common data and the episode as the start-up does, with `workers` threads
    // decoding the listed pictures ahead (none: the load alone); what the cache then holds of
    // the listed pictures, how many entries it has, and the files decoded (sorted).
    struct Result {
        Snapshot listed;
        size_t entries = 0;
        std::vector<std::string> decoded;
    };
    Result Load(int32_t workers) {
        cImageCache::Reset();
        services.decoded.clear();
        cProtoDatabase database;
        ImagePrefetcher ahead;
        if (workers > 0) ahead.Start([this] { return ListStartupPictures(GetParam()); }, workers);
        database.LoadCommon(0.0f, 0.5f);
        database.LoadEpisode(GetParam(), true, 0.5f, 0.5f);
        ahead.Finish();
        Result result{SnapshotOf(Listed()), cImageCache::EntryCount(), services.decoded};
        std::sort(result.decoded.begin(), result.decoded.end());
        return result;
    }
    PathPictures services;
};

TEST_P(StartupPictures, TheListNamesEveryPictureTheLoadFetches) {
    const Result alone = Load(0);
    const std::set<std::string> listed = Listed();
    ASSERT_GT(listed.size(), 300u);
    EXPECT_EQ(alone.listed.size(), listed.size()) << "every listed picture is fetched";
    EXPECT_EQ(alone.entries, listed.size()) << "and nothing else";
    for (const std::string& path : listed) EXPECT_TRUE(alone.listed.contains(path)) << path << " is never fetched";
    std::set<std::string> bare;  // the loader is given paths without their endings
    for (const std::string& path : listed) bare.insert(path.substr(0, path.rfind('.')));
    for (const std::string& path : alone.decoded) EXPECT_TRUE(bare.contains(path)) << path << " is not listed";
}

TEST_P(StartupPictures, DecodingAheadLeavesTheCacheAsTheLoadAloneDoes) {
    const Result alone = Load(0);
    ASSERT_FALSE(alone.listed.empty());
    for (int32_t workers : {1, 3}) {
        SCOPED_TRACE(workers);
        const Result ahead = Load(workers);
        EXPECT_EQ(ahead.decoded, alone.decoded) << "the same files decoded, none twice";
        EXPECT_EQ(ahead.entries, alone.entries) << "nothing kept that the load did not fetch";
        EXPECT_TRUE(ahead.listed == alone.listed) << "holders, keep flags, stamps, cells and pixels";
    }
    EXPECT_TRUE(services.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Episodes, StartupPictures, testing::Values(0, 1, 2, 3));

// A thread decoding ahead keeps nothing the load never asks for, and a picture it could not
// decode shows no warning unless the load asks for it.
TEST(ImagePrefetcherTest, KeepsNothingUnclaimedAndWarnsOnlyForWhatTheLoadAsksFor) {
    FakeGuiServices services;
    services.images["data\\a"] = {4, 4};
    services.images["data\\b"] = {4, 4};
    cImageCache::Reset();
    {
        ImagePrefetcher ahead;
        ASSERT_TRUE(ahead.Start([] { return std::vector<std::string>{"data\\a.tga", "data\\b.tga", "data\\gone.tga",
                                                                      "data\\lost.tga"}; },
                                2));
        EXPECT_NE(cImageCache::GetImage("data\\a.tga"), nullptr);
        EXPECT_EQ(cImageCache::GetImage("data\\gone.tga"), nullptr);
        ahead.Finish();
        EXPECT_EQ(ahead.Threads(), 2);
    }
    EXPECT_EQ(cImageCache::EntryCount(), 2u);
    EXPECT_EQ(cImageCache::Find("data\\b.tga"), nullptr);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].text.find("gone"), std::string::npos);
    cImageCache::Reset();
}

}  // namespace
