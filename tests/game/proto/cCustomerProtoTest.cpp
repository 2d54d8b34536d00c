#include "game/proto/cCustomerProto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/LoadingProgress.h"
#include "game/util/cImageCache.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileStore.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<float>* gSteps = nullptr;
void Record(float value) { gSteps->push_back(value); }

// A kind with stand pictures only facing the viewer, idle0 and idle1 but no idle2 (so idle3
// does not count), a missing and an empty portrait, and a shared portrait picture.
constexpr const char* kStay =
    "[param]\nspeed=1.5\nwant_max=3\nlevel=2\nsound_happy=CAT_HAPPY\nsound_angry=CAT_ANGRY\n"
    "[portrait]\nvery_bad=DATA\\C\\sad.tga\nbad=\nnormal=DATA\\C\\face.tga\nvery_good=DATA\\C\\face.tga\n"
    "[icon]\nimage=DATA\\C\\icon.tga\n"
    "[react0]\nfood0=4\nfood1=3\nfood2=2\nfood3=1\nfood4=0\nfood5=1\n"
    "[react2]\nfood0=1\nfood5=4\n"
    "[react3]\nfood1=3\n"
    "[default]\nframes=2\ntime=800\n"
    "[stay_idle_front]\nname=DATA\\C\\stand.tga\n"
    "[stay_move_front]\nname=DATA\\C\\walk.tga\nframes=4\n"
    "[stay_dance_left]\nname=DATA\\C\\stand.tga\n";
constexpr const char* kBody =
    "[default]\nframes=2\n"
    "[idle0]\nname=DATA\\C\\sit.tga\n[idle1]\nname=DATA\\C\\sit.tga\n[idle3]\nname=DATA\\C\\sit.tga\n"
    "[good]\nname=DATA\\C\\happy.tga\n[book]\nname=DATA\\C\\book.tga\nframes=1\n";
constexpr const char* kFoot = "[idle0]\nname=DATA\\C\\legs.tga\nframes=2\n[book]\nname=DATA\\C\\legs.tga\nframes=2\n";

class CustomerProtoTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeIniCache();
        cImageCache::Reset();
        WriteKind("data/c/cat", kStay);
        for (const char* image : {"sad", "face", "icon", "stand", "walk", "sit", "happy", "book", "legs"})
            mServices.images[std::string("DATA\\C\\") + image] = {64, 192};
        mServices.images["DATA\\C\\walk"] = {64, 384};
        mServices.images["DATA\\C\\book"] = {64, 96};
    }
    void TearDown() override {
        SetLoadingProgressObserver(nullptr);
        gCurrentProfile = mSavedProfile;
        cImageCache::Reset();
        FreeIniCache();
    }
    void WriteKind(const std::string& base, const std::string& stay) {
        mDir.WriteFile(base + "_stay.ini", stay);
        mDir.WriteFile(base + "_body.ini", kBody);
        mDir.WriteFile(base + "_foot.ini", kFoot);
    }

    testing_support::OwnPakInterface mPak;
    testing_support::TempDir mDir;
    testing_support::ScopedWorkingFolder mFolder{mDir.Str()};
    FakeGuiServices mServices;
    sProfile* mSavedProfile = gCurrentProfile;
};

TEST_F(CustomerProtoTest, LoadReadsTheThreeFiles) {
    cCustomerProto proto;
    proto.Load("data\\c\\cat", 0.0f, 1.0f);
    EXPECT_EQ(proto.GetPath(), "data\\c\\cat");
    EXPECT_FLOAT_EQ(proto.speed, 1.5f);
    EXPECT_EQ(proto.wantMax, 3);
    EXPECT_EQ(proto.level, 2);
    EXPECT_FLOAT_EQ(proto.timeScale, 1.0f);  // no "time_scale"
    EXPECT_EQ(proto.soundHappy, "CAT_HAPPY");
    EXPECT_EQ(proto.soundAngry, "CAT_ANGRY");

    // Portraits: an empty or missing value leaves none; one picture may serve twice.
    EXPECT_NE(proto.portrait[0], nullptr);
    EXPECT_EQ(proto.portrait[1], nullptr);
    EXPECT_NE(proto.portrait[2], nullptr);
    EXPECT_EQ(proto.portrait[3], nullptr);
    EXPECT_EQ(proto.portrait[4], proto.portrait[2]);
    EXPECT_EQ(proto.GetPortrait(5), nullptr);
    EXPECT_EQ(proto.GetPortrait(-1), nullptr);
    EXPECT_NE(proto.icon, nullptr);

    // The react table row by row; missing keys are 0.
    const int32_t expected[4][6] = {{4, 3, 2, 1, 0, 1}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 4}, {0, 3, 0, 0, 0, 0}};
    for (int e = 0; e < 4; ++e)
        for (int d = 0; d < 6; ++d) EXPECT_EQ(proto.react[e][d], expected[e][d]) << e << "," << d;

    // Idles count from idle0 up to the first without a picture.
    EXPECT_EQ(proto.idleCount, 2);

    // Stand actions by row, body actions whatever the row, legs only for body actions.
    EXPECT_TRUE(proto.HasAnim(kCustomerStayMove, 4));
    EXPECT_FALSE(proto.HasAnim(kCustomerStayMove, 0));
    EXPECT_EQ(proto.GetAnimDef(kCustomerStayMove, 4), &proto.stayAnim[4][1]);
    EXPECT_EQ(proto.stayAnim[4][1].frames, 4);
    EXPECT_EQ(proto.stayAnim[4][1].CellHeight(), 96);
    EXPECT_TRUE(proto.HasAnim(kCustomerStayDance, 2));
    EXPECT_EQ(proto.GetAnimDef(kCustomerBook, 0), &proto.bodyAnim[24]);
    EXPECT_EQ(proto.GetAnimDef(kCustomerBook, 3), &proto.bodyAnim[24]);
    EXPECT_TRUE(proto.HasAnim(kCustomerGood, 0));
    EXPECT_FALSE(proto.HasAnim(kCustomerVeryGood, 0));
    EXPECT_EQ(proto.GetFootAnimDef(kCustomerBook), &proto.footAnim[24]);
    EXPECT_TRUE(cCustomerProto::Exists(proto.GetFootAnimDef(kCustomerIdle0)));
    EXPECT_EQ(proto.GetFootAnimDef(kCustomerStayIdle), nullptr);
    EXPECT_EQ(proto.GetAnimDef(28, 0), nullptr);
    EXPECT_EQ(proto.GetAnimDef(-1, 0), nullptr);
    EXPECT_EQ(proto.GetAnimDef(kCustomerStayIdle, 5), nullptr);
    EXPECT_FALSE(proto.HasAnim(kCustomerStayIdle, -1));
}

TEST_F(CustomerProtoTest, TimeScaleIsAWholeNumberAndZeroMeansOne) {
    const struct {
        const char* line;
        float scale;
    } cases[] = {{"", 1.0f}, {"time_scale=0\n", 1.0f}, {"time_scale=3\n", 3.0f}, {"time_scale=2.5\n", 2.0f}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string base = "data/t" + std::to_string(n++);
        WriteKind(base, std::string("[param]\n") + c.line);
        cCustomerProto proto;
        proto.Load(base, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(proto.timeScale, c.scale) << c.line;
    }
}

TEST_F(CustomerProtoTest, ProgressRunsThroughTheShareInItsPhases) {
    std::vector<float> steps;
    gSteps = &steps;
    SetLoadingProgressObserver(&Record);
    cCustomerProto proto;
    proto.Load("data\\c\\cat", 0.5f, 0.25f);
    ASSERT_FALSE(steps.empty());
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_GT(steps.front(), 0.5f);
    EXPECT_FLOAT_EQ(steps.back(), 0.75f);
    // Stand animations and portraits end by four tenths, the body by seven.
    EXPECT_NE(std::find(steps.begin(), steps.end(), 0.5f + 0.25f * 0.4f), steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), 0.5f + 0.25f * 0.7f), steps.end());
}

TEST_F(CustomerProtoTest, DishRatingFollowsTheProfilesEpisodeClamped) {
    cCustomerProto proto;
    proto.Load("data\\c\\cat", 0.0f, 1.0f);
    gCurrentProfile = nullptr;
    EXPECT_EQ(proto.GetDishRating(0), 4);  // no profile: episode 0
    sProfile profile;
    gCurrentProfile = &profile;
    const struct {
        int32_t episode, dish, rating;
    } cases[] = {
        {0, 1, 3}, {2, 5, 4}, {3, 1, 3},
        {0, 6, 2}, {2, 99, 2},   // a dish outside the menu: 2 whatever the table holds
        {0, -1, 0},              // nor does a negative dish index read outside it
        {7, 1, 3}, {-5, 0, 4},   // a damaged episode is clamped into 0..3
    };
    for (const auto& c : cases) {
        profile.currentEpisode = c.episode;
        EXPECT_EQ(proto.GetDishRating(c.dish), c.rating) << c.episode << "," << c.dish;
        EXPECT_EQ(proto.GetDishRating(c.episode, c.dish), c.rating);
    }
}

TEST_F(CustomerProtoTest, KindsShareAFavouriteWhenBothLikeADishTwoOrMore) {
    cCustomerProto a, b;
    const int32_t likesA[6] = {4, 3, 2, 1, 0, 1};
    const int32_t likesB0[6] = {1, 1, 1, 2, 4, 3};  // nothing liked by both
    const int32_t likesB1[6] = {0, 1, 2, 0, 0, 0};  // dish 2 liked 2 by both
    for (int d = 0; d < 6; ++d) {
        a.react[0][d] = a.react[1][d] = a.react[3][d] = likesA[d];
        b.react[0][d] = likesB0[d];
        b.react[1][d] = likesB1[d];
        b.react[3][d] = likesB1[d];
    }
    EXPECT_FALSE(a.SharesFavouriteDish(0, b));
    EXPECT_FALSE(b.SharesFavouriteDish(0, a));
    EXPECT_TRUE(a.SharesFavouriteDish(1, b));
    EXPECT_TRUE(b.SharesFavouriteDish(1, a));
    EXPECT_FALSE(a.SharesFavouriteDish(2, b));  // b likes nothing in episode 2
    EXPECT_TRUE(a.SharesFavouriteDish(9, b));   // clamped to episode 3
    EXPECT_FALSE(a.SharesFavouriteDish(-3, b));  // clamped to episode 0
}

TEST_F(CustomerProtoTest, UnloadGivesEveryPictureBackEvenWhenShared) {
    // A second kind shares the stand, sitting and portrait pictures.
    WriteKind("data/c/dog", kStay);
    cCustomerProto cat, dog;
    cat.Load("data\\c\\cat", 0.0f, 1.0f);
    dog.Load("data\\c\\dog", 0.0f, 1.0f);
    const cImageCacheEntry* face = cImageCache::Find("DATA\\C\\face.tga");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->useCount, 4);  // two portraits of each kind
    EXPECT_EQ(cImageCache::EntryCount(), 9u);

    cat.Unload();
    EXPECT_EQ(cat.portrait[2], nullptr);
    EXPECT_EQ(cat.icon, nullptr);
    EXPECT_EQ(cat.bodyAnim[0].image, nullptr);
    EXPECT_EQ(cat.idleCount, 0);
    // The dog's pictures are still there.
    ASSERT_NE(cImageCache::Find("DATA\\C\\face.tga"), nullptr);
    EXPECT_EQ(cImageCache::Find("DATA\\C\\face.tga")->useCount, 2);
    EXPECT_EQ(cImageCache::Find("DATA\\C\\face.tga")->image.get(), dog.portrait[2]);
    EXPECT_EQ(dog.bodyAnim[0].CellHeight(), 96);

    // Loading again gives the old pictures back first.
    dog.Load("data\\c\\dog", 0.0f, 1.0f);
    EXPECT_EQ(cImageCache::Find("DATA\\C\\face.tga")->useCount, 2);
    dog.Unload();
    EXPECT_EQ(cImageCache::EntryCount(), 0u);
    dog.Unload();  // twice is harmless
    EXPECT_EQ(cImageCache::EntryCount(), 0u);
}

TEST_F(CustomerProtoTest, PrototypeGivesItsPicturesBackWhenDeleted) {
    {
        cCustomerProto proto;
        proto.Load("data\\c\\cat", 0.0f, 1.0f);
        EXPECT_GT(cImageCache::EntryCount(), 0u);
    }
    EXPECT_EQ(cImageCache::EntryCount(), 0u);
}

// The rectangle of drawn pixels of the target (left, top, right, bottom; right and bottom
// exclusive), or all zero when nothing was drawn.
struct Drawn {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Drawn DrawnArea(MemoryImage& target) {
    const uint32_t* bits = target.GetBits();
    Drawn d{target.GetWidth(), target.GetHeight(), 0, 0};
    bool any = false;
    for (int y = 0; y < target.GetHeight(); ++y) {
        for (int x = 0; x < target.GetWidth(); ++x) {
            if ((bits[y * target.GetWidth() + x] >> 24) == 0) continue;
            any = true;
            d.left = std::min(d.left, x);
            d.top = std::min(d.top, y);
            d.right = std::max(d.right, x + 1);
            d.bottom = std::max(d.bottom, y + 1);
        }
    }
    return any ? d : Drawn{};
}

TEST(CustomerPortraitTest, PortraitFitsItsBoxStandingOnTheBottomEdge) {
    // Box (20, 20)-(120, 100): 100 wide, 80 high.
    const struct {
        int width, height;
        Drawn expected;
    } cases[] = {
        {40, 30, {50, 70, 90, 100}},    // smaller: own size, centred across, on the bottom edge
        {200, 50, {20, 75, 120, 100}},  // wider: scaled by width to 100 x 25
        {50, 160, {57, 20, 83, 100}},   // taller: scaled by height to 25 x 80
        {100, 80, {20, 20, 120, 100}},  // exactly the box
    };
    for (const auto& c : cases) {
        MemoryImage picture;
        picture.Create(c.width, c.height);
        std::fill_n(picture.GetBits(), c.width * c.height, 0xFFFF0000u);
        picture.MarkPixelsChanged();
        cCustomerProto proto;
        proto.portrait[3] = &picture;
        MemoryImage target;
        target.Create(200, 200);
        std::fill_n(target.GetBits(), 200 * 200, 0u);
        target.MarkPixelsChanged();
        Graphics g(&target);
        proto.DrawPortrait(&g, 255, Vector2(20, 20), Vector2(120, 100), 3);
        const Drawn d = DrawnArea(target);
        EXPECT_NEAR(d.left, c.expected.left, 1) << c.width << "x" << c.height;
        EXPECT_NEAR(d.top, c.expected.top, 1) << c.width << "x" << c.height;
        EXPECT_NEAR(d.right, c.expected.right, 1) << c.width << "x" << c.height;
        EXPECT_NEAR(d.bottom, c.expected.bottom, 1) << c.width << "x" << c.height;
        // Drawn in the image's own colours (white tinting may round a channel down by one).
        const uint32_t inside = target.GetBits()[(d.top + 1) * 200 + d.left + 1];
        EXPECT_GE(inside >> 16 & 0xFF, 0xFEu);
        EXPECT_EQ(inside & 0xFFFF, 0u);

        // Nothing for a portrait the kind lacks, an index outside 0..4 or an empty box.
        std::fill_n(target.GetBits(), 200 * 200, 0u);
        target.MarkPixelsChanged();
        proto.DrawPortrait(&g, 255, Vector2(20, 20), Vector2(120, 100), 2);
        proto.DrawPortrait(&g, 255, Vector2(20, 20), Vector2(120, 100), 5);
        proto.DrawPortrait(&g, 255, Vector2(120, 100), Vector2(20, 20), 3);
        proto.DrawPortrait(nullptr, 255, Vector2(20, 20), Vector2(120, 100), 3);
        EXPECT_EQ(DrawnArea(target).right, 0);
        proto.portrait[3] = nullptr;  // not the cache's
    }
}

}  // namespace
