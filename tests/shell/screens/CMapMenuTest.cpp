// The episode map in the running game, driven by mouse messages: each level's result from the
// player's profile, hovering, choosing a level, locked levels, the way to the shop, and the
// intro after a level (flying stars, the badge, the jar).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "game/GameHost.h"
#include "gui/objects/sObjText.h"
#include "platform/DisplayPresenter.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/screens/CMapMenu.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

GameHarness::Options WithProfile(const sProfile& profile) {
    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({profile}, u"Anna")}};
    return options;
}

// Anna has played the first three days of the first quarter: gold, silver, missed.
sProfile Played() {
    sProfile p = game_test::Profile(u"Anna");
    p.currentEpisode = 0;
    p.currentLevel = 3;
    p.furthestEpisode = 0;
    p.furthestLevel = 3;
    p.SetLevelRating(0, 0, 4);
    p.SetLevelRating(0, 1, 3);
    p.SetLevelRating(0, 2, 1);
    p.SetLevelScore(0, 0, 900);
    p.SetLevelScore(0, 1, 700);
    p.SetLevelScore(0, 2, 120);
    p.ratingTotal = 10;
    p.previousRatingTotal = 8;
    p.gradePoints = 5;
    p.episodeUnlockCount = 2;
    p.levelStartFlag = 0;
    return p;
}

std::u16string Text(GameHarness& game, const char* name) {
    const auto* text = dynamic_cast<const sObjText*>(game.FindObject(name));
    return text != nullptr ? text->GetText() : u"(none)";
}

bool Visible(GameHarness& game, const std::string& name) {
    const sObj* object = game.FindObject(name);
    return object != nullptr && object->IsVisible();
}

CMapMenu* Map(GameHarness& game) { return dynamic_cast<CMapMenu*>(game.app->GetScreen(SCREEN_MAP)); }

const cMapPoint& PointOf(CMapMenu& map, int episode, int level) {
    for (const cMapPoint& p : map.Points())
        if (p.episode == episode && p.level == level) return p;
    static const cMapPoint none;
    return none;
}

}  // namespace

TEST(CMapMenu, RatingBandsOfTheRatingTotal) {
    const std::pair<int, int> cases[] = {{0, 0},  {5, 0},  {6, 1},  {23, 1}, {24, 2},
                                         {47, 2}, {48, 3}, {79, 3}, {80, 4}};
    for (const auto& [points, band] : cases) EXPECT_EQ(CMapMenu::GetRatingBand(points), band) << points;
}

TEST(CMapMenu, ShowsEachLevelsResultFromTheProfile) {
    GameHarness game(WithProfile(Played()));
    game_test::GoToScreen(game, SCREEN_MAP);
    CMapMenu* map = Map(game);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Points().size(), 40u);
    EXPECT_EQ(map->Points()[10].episode, 1);
    EXPECT_EQ(map->Points()[10].level, 0);
    EXPECT_EQ(PointOf(*map, 0, 0).rating, 4);
    EXPECT_EQ(PointOf(*map, 0, 1).rating, 3);
    EXPECT_EQ(PointOf(*map, 0, 2).rating, 1);
    EXPECT_EQ(PointOf(*map, 0, 3).rating, 0);
    EXPECT_FALSE(Visible(game, "sprPoint0-0"));  // the screen draws its own markers there

    // Today's level is chosen; it has no score yet, so no score is shown.
    ASSERT_NE(map->GetSelected(), nullptr);
    EXPECT_EQ(map->GetSelected(), &PointOf(*map, 0, 3));
    EXPECT_EQ(Text(game, "txtLevelName"), u"Day 1-4 (today)");
    EXPECT_EQ(Text(game, "txtLevelStatus"), u"Not played yet");
    EXPECT_TRUE(map->GetScorePopup().IsHidden());

    // Rating 10 of 80: the first badge; the jar holds five of its forty rows.
    EXPECT_TRUE(Visible(game, "sprRatingVal0"));
    EXPECT_FALSE(Visible(game, "sprRatingGr0"));
    for (const char* name : {"sprRatingVal1", "sprRatingVal2", "sprRatingVal3"}) EXPECT_FALSE(Visible(game, name));
    for (const char* name : {"sprRatingGr1", "sprRatingGr2", "sprRatingGr3"}) EXPECT_TRUE(Visible(game, name));
    EXPECT_EQ(map->GetJar().GetFilledRows(), 5);
    EXPECT_EQ(map->GetJar().TokenCount(), 50);
    EXPECT_EQ(map->GetRatingText(), u"15/120");
    EXPECT_EQ(map->GetScoreText(), u"5/80");
    // Two quarters unlocked: the gray stars of the other two show.
    EXPECT_FALSE(Visible(game, "sprGrayStar0"));
    EXPECT_FALSE(Visible(game, "sprGrayStar1"));
    EXPECT_TRUE(Visible(game, "sprGrayStar2"));
    EXPECT_TRUE(Visible(game, "sprGrayStar3"));
    EXPECT_EQ(map->BorderCount(), 3u);
    EXPECT_EQ(map->GetIntroState(), CMapMenu::kIntroReady);
    EXPECT_EQ(map->GetFill(), CMapMenu::kFillMax);  // the grade bar shows without an intro
    EXPECT_TRUE(game.DrawFrame());
}

// The score of a chosen level shows in a cloud by its point; from the upper row of a quarter
// it would cover the quarter's title above it, so the title looks the same whichever level of
// the quarter is chosen.
TEST(CMapMenu, TheScoreCloudLeavesTheQuartersTitleClear) {
    sProfile p = Played();
    p.furthestLevel = 9;
    for (int l = 0; l < 10; ++l) p.SetLevelScore(0, l, 500 + l);
    GameHarness game(WithProfile(p));
    game_test::GoToScreen(game, SCREEN_MAP);
    CMapMenu* map = Map(game);
    ASSERT_NE(map, nullptr);
    auto frameAfterChoosing = [&](int level) {
        const cMapPoint& point = PointOf(*map, 0, level);
        game.MouseMove(point.x, point.y);
        game.Click(point.x, point.y);
        game.Step(100);  // the cloud has grown in
        EXPECT_TRUE(game.DrawFrame());
        return dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter())->Frame();
    };
    const std::vector<uint32_t> lower = frameAfterChoosing(9), upper = frameAfterChoosing(0);
    // The first quarter's title lies at (30..310, 108..144), right of the flag of the first point.
    int differing = 0;
    for (int y = 106; y < 148; ++y)
        for (int x = 100; x < 310; ++x) differing += lower[size_t(y) * 1024 + size_t(x)] != upper[size_t(y) * 1024 + size_t(x)];
    EXPECT_EQ(differing, 0);
}

// Every level's score cloud stands whole inside the screen, its number inside the cloud; the
// first level's point lies near the screen's left edge, where the cloud moves inwards (drawn
// where it is said to stand: its outline at its left end).
TEST(CMapMenu, EveryScoreCloudIsWholeOnTheScreenWithItsNumberInside) {
    sProfile p = Played();
    p.furthestEpisode = 3;
    p.furthestLevel = 9;
    p.episodeUnlockCount = 4;
    for (int e = 0; e < 4; ++e)
        for (int l = 0; l < 10; ++l) p.SetLevelScore(e, l, 98765);
    GameHarness game(WithProfile(p));
    game_test::GoToScreen(game, SCREEN_MAP);
    CMapMenu* map = Map(game);
    ASSERT_NE(map, nullptr);
    for (const cMapPoint& point : map->Points()) {
        map->ShowLevelScore(point);
        const IntRect cloud = map->ScoreCloudRect();
        const std::string level = std::to_string(point.episode + 1) + "-" + std::to_string(point.level + 1);
        ASSERT_GT(cloud.width, 0) << level;
        EXPECT_GE(cloud.x, 0) << level;
        EXPECT_GE(cloud.y, 0) << level;
        EXPECT_LE(cloud.x + cloud.width, 1024) << level;
        EXPECT_LE(cloud.y + cloud.height, 768) << level;
        // The letters keep a fifth of the cloud's height clear above and below them.
        const cTextEffect& popup = map->GetScorePopup();
        const IntRect letters = popup.RestingBounds();
        const float left = popup.GetX() + float(letters.x), top = popup.GetY() + float(letters.y);
        EXPECT_GE(left, float(cloud.x)) << level;
        EXPECT_LE(left + float(letters.width), float(cloud.x + cloud.width)) << level;
        EXPECT_GE(top, float(cloud.y + cloud.height / 5)) << level;
        EXPECT_LE(top + float(letters.height), float(cloud.y + cloud.height - cloud.height / 5)) << level;
    }

    const cMapPoint& first = PointOf(*map, 0, 0);
    map->ShowLevelScore(first);
    game.Step(100);  // grown in
    ASSERT_TRUE(game.DrawFrame());
    const std::vector<uint32_t> frame = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter())->Frame();
    const IntRect cloud = map->ScoreCloudRect();
    // The outline (#8aa6c0) crosses the cloud's middle row within its first tenth.
    int outline = 0;
    const int y = cloud.y + cloud.height / 2;
    for (int x = cloud.x; x < cloud.x + cloud.width / 10; ++x) {
        const uint32_t c = frame[size_t(y) * 1024 + size_t(x)];
        const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
        outline += std::abs(r - 0x8a) < 40 && std::abs(g - 0xa6) < 40 && std::abs(b - 0xc0) < 40;
    }
    EXPECT_GT(outline, 0) << "no cloud outline at x " << cloud.x << ".." << cloud.x + cloud.width / 10;
}

TEST(CMapMenu, HoverAndClickChooseAnOpenLevelOnly) {
    GameHarness game(WithProfile(Played()));
    game_test::GoToScreen(game, SCREEN_MAP);
    CMapMenu* map = Map(game);
    ASSERT_NE(map, nullptr);

    // Pointing at a played level shows its name and result.
    const cMapPoint& silver = PointOf(*map, 0, 1);
    game.MouseMove(silver.x, silver.y);
    EXPECT_EQ(map->GetHovered(), &silver);
    EXPECT_EQ(Text(game, "txtLevelName"), u"Day 1-2");
    EXPECT_EQ(Text(game, "txtLevelStatus"), u"Passed: silver medal");
    game.Step(20);
    EXPECT_GT(silver.pop, 0.9f);

    // A level beyond the furthest one cannot be pointed at or chosen.
    const cMapPoint& locked = PointOf(*map, 0, 5);
    game.Click(locked.x, locked.y);
    EXPECT_EQ(map->GetHovered(), nullptr);
    EXPECT_EQ(Text(game, "txtLevelName"), u"Day 1-4 (today)");
    EXPECT_EQ(gCurrentProfile->currentLevel, 3);
    const cMapPoint& nextEpisode = PointOf(*map, 1, 0);
    game.Click(nextEpisode.x, nextEpisode.y);
    EXPECT_EQ(gCurrentProfile->currentEpisode, 0);

    // A click on a played level chooses it and shows its score.
    game.Click(silver.x, silver.y);
    EXPECT_EQ(map->GetSelected(), &silver);
    EXPECT_EQ(gCurrentProfile->currentLevel, 1);
    EXPECT_EQ(Text(game, "txtLevelName"), u"Day 1-2 (today)");
    EXPECT_FALSE(map->GetScorePopup().Letters().empty());
    EXPECT_TRUE(game.DrawFrame());

    // A press that leaves the marker before the release chooses nothing.
    const cMapPoint& gold = PointOf(*map, 0, 0);
    game.MouseMove(gold.x, gold.y);
    game.Post(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, game.PointParam(gold.x, gold.y));
    game.Drain();
    game.MouseMove(silver.x + 200, silver.y + 200);
    game.Post(platform::WM_LBUTTONUP, 0, game.PointParam(silver.x + 200, silver.y + 200));
    game.Drain();
    EXPECT_EQ(gCurrentProfile->currentLevel, 1);
}

TEST(CMapMenu, PlaySavesTheChosenLevelAndLoadsTheShop) {
    GameHarness game(WithProfile(Played()));
    game_test::GoToScreen(game, SCREEN_MAP);
    CMapMenu* map = Map(game);
    ASSERT_NE(map, nullptr);
    const cMapPoint& missed = PointOf(*map, 0, 2);
    game.Click(missed.x, missed.y);
    ASSERT_EQ(gCurrentProfile->currentLevel, 2);

    int x = 0, y = 0;
    ASSERT_TRUE(game.ObjectCentre("btnPlay", x, y));
    game.DoubleClick(x, y);  // the second click starts no second load
    EXPECT_EQ(game.TopDialogId(), DialogId::kLoadLevel);
    ASSERT_NE(game.app->GetLoadingDialog(), nullptr);
    EXPECT_EQ(game.app->mDialogList.size(), 1u);
    // Saved before the load starts: the choice survives an end of the game while loading.
    std::ifstream in(game.PlayerFolder() + "/profile.dat", std::ios::binary);
    const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(saved.size(), kProfileHeaderSize + kProfileRecordSize);
    EXPECT_EQ(DecodeProfile(saved.data() + kProfileHeaderSize).currentLevel, 2);

    ASSERT_TRUE(game.StepUntil([&] { return game.app->IsLevelLoading(); }, 100));
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(game.StepUntil([&] { return game.app->GetScreen(SCREEN_MAP) == nullptr; }, 400));
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_SHOP);
}

TEST(CMapMenu, MenuButtonLeadsBackToTheMainMenu) {
    GameHarness game(WithProfile(Played()));
    game_test::GoToScreen(game, SCREEN_MAP);
    ASSERT_TRUE(game.ClickObject("btnMenu"));
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_MAIN_MENU);
    EXPECT_EQ(game.app->GetScreen(SCREEN_MAP), nullptr);
}

TEST(CMapMenu, CodeWordChoosesTheNextLevel) {
    GameHarness game(WithProfile(Played()));
    game_test::GoToScreen(game, SCREEN_MAP);
    game.Type(u"quomfix");
    EXPECT_EQ(gCurrentProfile->currentEpisode, 0);
    EXPECT_EQ(gCurrentProfile->currentLevel, 4);
    EXPECT_GE(gCurrentProfile->furthestLevel, 4u);
}

// After a level: the stars fly into the jar, the badge rises when the band does, then the
// map hands over with today's level chosen.
TEST(CMapMenu, IntroAfterALevel) {
    struct Case {
        int previous, total;
        bool badgeRises;
    };
    for (const Case c : {Case{4, 6, true}, Case{6, 8, false}}) {
        SCOPED_TRACE(c.total);
        sProfile p = Played();
        p.lastEpisode = 0;
        p.lastLevel = 2;
        p.lastResult = 2;
        p.previousRatingTotal = c.previous;
        p.ratingTotal = c.total;
        GameHarness game(WithProfile(p));
        game_test::GoToScreen(game, SCREEN_MAP);
        CMapMenu* map = Map(game);
        ASSERT_NE(map, nullptr);
        // The finished level is shown; the profile keeps today's level.
        EXPECT_EQ(map->GetSelected(), &PointOf(*map, 0, 2));
        EXPECT_EQ(gCurrentProfile->currentLevel, 3);
        EXPECT_EQ(map->GetJar().GetFilledRows(), c.previous * 40 / 80);
        EXPECT_EQ(Visible(game, "sprRatingVal0"), !c.badgeRises);

        bool sawFlyers = false, sawBadge = false;
        ASSERT_TRUE(game.StepUntil(
            [&] {
                sawFlyers = sawFlyers || map->FlyObjectCount() == 6;
                sawBadge = sawBadge || map->GetIntroState() == CMapMenu::kIntroBadge;
                return map->GetIntroState() == CMapMenu::kIntroReady;
            },
            3000));
        EXPECT_TRUE(sawFlyers);
        EXPECT_EQ(sawBadge, c.badgeRises);
        EXPECT_EQ(gCurrentProfile->lastResult, 0);
        EXPECT_TRUE(Visible(game, "sprRatingVal0"));
        EXPECT_EQ(map->GetSelected(), &PointOf(*map, 0, 3));
        EXPECT_EQ(map->GetFill(), CMapMenu::kFillMax);
        game.Step(100);
        EXPECT_EQ(map->GetJar().GetFilledRows(), c.total * 40 / 80);
        EXPECT_TRUE(game.DrawFrame());
    }
}

// A finished level the map has no marker for (a damaged profile) falls back to the first one.
TEST(CMapMenu, AnUnknownLastLevelFallsBackToTheFirstMarker) {
    sProfile p = Played();
    p.lastEpisode = 9;
    p.lastLevel = 42;
    p.lastResult = 1;
    GameHarness game(WithProfile(p));
    game_test::GoToScreen(game, SCREEN_MAP);
    CMapMenu* map = Map(game);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetSelected(), &map->Points().front());
    ASSERT_TRUE(game.StepUntil([&] { return map->GetIntroState() == CMapMenu::kIntroReady; }, 3000));
    EXPECT_EQ(map->GetSelected(), &PointOf(*map, 0, 3));
}
