// The image table: loading on first use, holders, preloading and its progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/memory/MemoryImage.h"
#include "gui/tables/ImageTable.h"
#include "tests/support/FakeGuiServices.h"

namespace {

struct ImageTableFixture : ::testing::Test {
    FakeGuiServices services;
    // The fake image files are keyed by path without extension, with their width and height. A
    // record's path is cut at its dot even when the dot sits in a folder name: "img.old\pic" is
    // looked up as "img".
    ImageTableFixture() {
        services.images["img\\button"] = {40, 20};
        services.images["img"] = {8, 8};
        services.images["pre\\a"] = {4, 4};
        // A record gives key, path, whether it is preloaded, then columns and rows of the grid.
        // "gone" has no entry in the fake files, so loading it fails.
        SetImageTable({
            {"btn", "img\\button.png", false, 2, 1},
            {"old", "img.old\\pic", false, 0, 0},
            {"pre", "pre\\a.png", true, 1, 1},
            {"gone", "img\\missing.png", false, 1, 1},
        });
    }
    // Runs before the services member is destroyed, so the table lets go of its images while the
    // fake services still exist.
    ~ImageTableFixture() override { ClearImageTable(); }
};

}  // namespace

TEST_F(ImageTableFixture, LoadsWithoutTheExtensionAndSetsTheGrid) {
    MemoryImage* image = GetImageByKey("btn");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mNumCols, 2);
    EXPECT_EQ(image->mNumRows, 1);
    EXPECT_EQ(GetImageByKey("btn"), image);
    ASSERT_NE(GetImageByKey("old"), nullptr);
    // Three successful requests made two loads: the second "btn" came from the table.
    EXPECT_EQ(services.loadedPaths, (std::vector<std::string>{"img\\button", "img"}));
    EXPECT_EQ(GetImageByKey("unknown"), nullptr);
    // An unknown key returns null silently; a message appears only for a known record whose file
    // is missing.
    EXPECT_TRUE(services.messages.empty());
}

// A failed load is not remembered, so two requests try twice and give two messages.
TEST_F(ImageTableFixture, AMissingFileShowsItsPathEveryTime) {
    EXPECT_EQ(GetImageByKey("gone"), nullptr);
    EXPECT_EQ(GetImageByKey("gone"), nullptr);
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[0].text, "Not Found Item!");
    EXPECT_EQ(services.messages[0].caption, "img\\missing.png");
}

// Each successful request counts as one hold. Two requests need two releases before the image
// goes, and a third release must not spoil the count for the next request. That request loads the
// file afresh, which makes two loads in total.
TEST_F(ImageTableFixture, AnImageIsFreedOnlyWhenNoHolderIsLeft) {
    ASSERT_NE(GetImageByKey("btn"), nullptr);  // a screen's button
    ASSERT_NE(GetImageByKey("btn"), nullptr);  // a dialog's button
    FreeImageByKey("btn");                     // the dialog goes
    EXPECT_TRUE(IsImageLoaded("btn"));
    FreeImageByKey("btn");
    EXPECT_FALSE(IsImageLoaded("btn"));
    FreeImageByKey("btn");  // more releases than holds change nothing
    ASSERT_NE(GetImageByKey("btn"), nullptr);
    EXPECT_EQ(services.loadedPaths.size(), 2u);
}

TEST_F(ImageTableFixture, PreloadedImagesStayAndReportProgress) {
    std::vector<float> targets;
    SetPreloadProgress([&](float target) { targets.push_back(target); });
    PreloadImages(0.1f, 0.3f);
    SetPreloadProgress(nullptr);
    // Progress advances for records that are not preloaded too. Four records over 0.1 to 0.3 give
    // steps of 0.05, so the first target is 0.15 and the last 0.3.
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_NEAR(targets[0], 0.15f, 1e-5);
    EXPECT_NEAR(targets[3], 0.3f, 1e-5);
    EXPECT_TRUE(IsImageLoaded("pre"));
    EXPECT_FALSE(IsImageLoaded("btn"));
    ASSERT_NE(GetImageByKey("pre"), nullptr);
    // Using and releasing a preloaded image does not unload it, unlike one loaded on first use.
    FreeImageByKey("pre");
    EXPECT_TRUE(IsImageLoaded("pre"));
}

TEST(ImageTablePreloadTest, ThreeRecordsGiveThirdsOfTheRange) {
    FakeGuiServices services;
    SetImageTable({{"a", "a", true, 1, 1}, {"b", "b", true, 1, 1}, {"c", "", true, 1, 1}});
    std::vector<float> targets;
    SetPreloadProgress([&](float target) { targets.push_back(target); });
    PreloadImages(0.1f, 0.3f);
    // The callback holds a reference to the local vector, so it is removed as soon as the preload
    // is done.
    SetPreloadProgress(nullptr);
    ASSERT_EQ(targets.size(), 3u);
    // The range of 0.2 split over three records gives steps of 0.0667: 0.1667, 0.2333 and 0.3.
    EXPECT_NEAR(targets[0], 0.1667f, 1e-4);
    EXPECT_NEAR(targets[1], 0.2333f, 1e-4);
    EXPECT_NEAR(targets[2], 0.3f, 1e-4);
    // Two files missing: a message each, naming key and path, however long they are.
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[0].text, "a - resource\n a - not found");
    EXPECT_EQ(services.messages[0].caption, "Error");
    ClearImageTable();

    // Key and path of 200 characters each make a message of over 400, which must arrive uncut. It
    // is the third message because the same services object still holds the two from above.
    const std::string longKey(200, 'k');
    const std::string longPath(200, 'p');
    SetImageTable({{longKey, longPath, true, 1, 1}});
    PreloadImages(0, 1);
    ASSERT_EQ(services.messages.size(), 3u);
    EXPECT_EQ(services.messages[2].text, longKey + " - resource\n " + longPath + " - not found");
    ClearImageTable();
    PreloadImages(0, 1);  // an empty table reports nothing
}

// Several workers: every preload record loads once, the others stay unloaded, missing files
// give one message each, and progress rises to the end of the range in one step a record.
TEST(ImageTablePreloadTest, WorkersLoadEachRecordOnceWithRisingProgress) {
    FakeGuiServices services;
    std::vector<sImageRecord> records;
    // Files 3, 10, 17, 24, 31 and 38 are missing, and the eight multiples of 5 are not preloaded.
    // That leaves 32 preload records, of which five have no file, as 10 is in both groups.
    for (int i = 0; i < 40; ++i) {
        const std::string name = "pic" + std::to_string(i);
        if (i % 7 != 3) services.images[name] = {8 + i, 4};  // every seventh file from 3 on is missing
        records.push_back({name, name + ".png", i % 5 != 0, 1, 1});  // every fifth is loaded on use
    }
    for (const int32_t workers : {2, 4}) {
        SCOPED_TRACE(workers);
        // The services object outlives both rounds, so its logs are emptied to count each worker
        // setting on its own.
        services.loadedPaths.clear();
        services.messages.clear();
        SetImageTable(records);
        std::vector<float> targets;
        // The vector is filled without a lock, so this test relies on the calls not overlapping,
        // whatever the number of workers.
        SetPreloadProgress([&](float target) { targets.push_back(target); });
        PreloadImages(0.1f, 0.3f, workers);
        SetPreloadProgress(nullptr);

        ASSERT_EQ(targets.size(), records.size());
        for (size_t i = 1; i < targets.size(); ++i) EXPECT_GT(targets[i], targets[i - 1]) << i;
        EXPECT_NEAR(targets.back(), 0.3f, 1e-5);
        size_t preloadable = 0, missing = 0;
        for (int i = 0; i < 40; ++i) {
            const bool preload = i % 5 != 0, present = i % 7 != 3;
            preloadable += preload;
            missing += preload && !present;
            EXPECT_EQ(IsImageLoaded(records[i].key), preload && present) << records[i].key;
        }
        // A failed load is logged as well, so the count is 32 and not 27.
        EXPECT_EQ(services.loadedPaths.size(), preloadable) << "one decode a preload record";
        EXPECT_EQ(services.messages.size(), missing);
        MemoryImage* image = GetImageByKey("pic1");
        ASSERT_NE(image, nullptr);
        // The width is 8 + i, so 9 shows that "pic1" got its own file and not one loaded by
        // another worker.
        EXPECT_EQ(image->GetWidth(), 9);
        EXPECT_EQ(services.loadedPaths.size(), preloadable) << "a preloaded record is not loaded again";
        ClearImageTable();
    }
}
