// The level-start dialog in the running game, driven by mouse messages: opened by a level that
// waits for it, the cook's stars given to dishes and taken back, the locked slots, starting the
// level, the game menu over it, and the way from the shop into the level.
#include <gtest/gtest.h>

#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "graphics/memory/MemoryImage.h"
#include "game/stations/cCook.h"
#include "game/tutorial/cTutorial.h"
#include "gui/objects/sObjButton.h"
#include "gui/objects/sObjText.h"
#include "platform/DisplayPresenter.h"
#include "shell/dialogs/CDialogStartLevel.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

constexpr int kFade = 51;

// startFlag: the level opens with its own start dialog; without it the shop opens one.
GameHarness::Options NewDayProfile(int episode, int level, bool startFlag = true) {
    sProfile p = game_test::Profile(u"Anna");
    p.currentEpisode = episode;
    p.currentLevel = level;
    p.furthestEpisode = uint32_t(episode);
    p.furthestLevel = uint32_t(level);
    p.episodeUnlockCount = 1;
    p.levelStartFlag = startFlag ? 1 : 0;
    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({p}, u"Anna")}};
    return options;
}

cGame* LoadLevel(GameHarness& game) {
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    EXPECT_TRUE(game.ClickObject("btnStart"));  // the profile's level loads at once
    EXPECT_EQ(game.TopDialogId(), DialogId::kLoadLevel);
    EXPECT_TRUE(game.StepUntil([&] { return game.app->IsLevelLoading(); }, 100));
    EXPECT_TRUE(game.WaitForLoadingThread());
    EXPECT_TRUE(game.StepUntil([&] { return game.app->GetRunningLevel() != nullptr; }, 200));
    EXPECT_TRUE(game.FinishFade());
    return dynamic_cast<cGame*>(game.app->GetRunningLevel());
}

void ClickSlot(GameHarness& game, const cStartDishSlot& slot) {
    game.Click(int(slot.x + slot.offsetX + slot.width / 2), int(slot.y + slot.offsetY + slot.height / 2));
}

std::u16string Text(GameHarness& game, const char* name) {
    const auto* text = dynamic_cast<const sObjText*>(game.FindObject(name));
    return text != nullptr ? text->GetText() : u"(none)";
}

}  // namespace

TEST(StartLevelDialog, SpendsTheCooksStarsOnDishesThenStartsTheLevel) {
    GameHarness game(NewDayProfile(1, 3));
    cGame* level = LoadLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kLevelGoal; }, 10));
    auto* start = dynamic_cast<CDialogStartLevel*>(game.TopDialog());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(level->levelPaused, 1);
    EXPECT_EQ(level->inputBlocked, 1);
    ASSERT_NE(level->cook, nullptr);
    const int stars = level->cook->GetProduct();
    ASSERT_GE(stars, 2);
    EXPECT_EQ(start->GetTotalStars(), stars);
    const std::u16string all = std::u16string(u"/") + char16_t(u'0' + stars);
    EXPECT_EQ(Text(game, "txtCookStar"), char16_t(u'0' + stars) + all);
    EXPECT_EQ(dynamic_cast<const sObjButton*>(game.FindObject("btnMenu"))->GetCaption(), u"Menu");

    // One portrait per customer kind of the level, placed by their number.
    const size_t kinds = start->CustomerKinds().size();
    ASSERT_EQ(start->Portraits().size(), kinds);
    if (kinds == 3) {
        EXPECT_EQ(start->Portraits()[0].x, 695.0f);
        EXPECT_EQ(start->Portraits()[0].y, 130.0f);
        EXPECT_EQ(start->Portraits()[2].x, 795.0f);
    }
    game.Step(kFade);

    // Stars go to dishes and come back from the reset buttons.
    const auto& dishes = start->DishSlots();
    const auto& resets = start->ResetSlots();
    EXPECT_TRUE(resets[0].disabled);
    ClickSlot(game, dishes[0]);
    ClickSlot(game, dishes[0]);
    EXPECT_EQ(PreparedDishCounts[0], 2);
    EXPECT_EQ(start->GetStarsLeft(), stars - 2);
    EXPECT_EQ(dishes[0].text, u"x2");
    EXPECT_FALSE(resets[0].disabled);
    ClickSlot(game, resets[0]);
    EXPECT_EQ(PreparedDishCounts[0], 1);
    EXPECT_EQ(start->GetStarsLeft(), stars - 1);

    // With no star left every dish is locked; a star taken back opens them again.
    for (int i = 1; i < stars; ++i) ClickSlot(game, dishes[size_t(i % 6)]);
    EXPECT_EQ(start->GetStarsLeft(), 0);
    for (const cStartDishSlot& d : dishes) EXPECT_TRUE(d.disabled);
    ClickSlot(game, dishes[5]);
    EXPECT_EQ(start->GetStarsLeft(), 0);
    ClickSlot(game, resets[0]);
    EXPECT_EQ(start->GetStarsLeft(), 1);
    EXPECT_EQ(PreparedDishCounts[0], 0);
    EXPECT_TRUE(resets[0].disabled);
    for (const cStartDishSlot& d : dishes) EXPECT_FALSE(d.disabled);

    // While the tutorial's introduction runs, the slots take no clicks.
    gTutorialIntro = 1;
    ClickSlot(game, dishes[4]);
    EXPECT_EQ(start->GetStarsLeft(), 1);
    gTutorialIntro = 0;

    // Pointing at a dish hovers it; drawing shows the page with its slots.
    game.MouseMove(0, 0);
    game.MouseMove(int(dishes[4].x), int(dishes[4].y));
    EXPECT_EQ(start->GetHoveredSlot(), &dishes[4]);
    EXPECT_TRUE(game.DrawFrame());

    // Play: the level starts after the dialog's fade-out and runs its clock.
    ASSERT_TRUE(game.ClickObject("btnPlay"));
    EXPECT_EQ(level->levelPaused, 0);
    EXPECT_EQ(level->inputBlocked, 1);
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
    EXPECT_EQ(level->inputBlocked, 0);
    EXPECT_FALSE(level->levelHalted);
    const int before = level->elapsedMs;
    game.Step(20);
    EXPECT_GT(level->elapsedMs, before);
}

// A goal of two pictures (the dish and the guests' mood) keeps them apart on its board: a
// column between them shows the board itself from top to bottom of the row.
TEST(StartLevelDialog, TheTwoPicturesOfAGoalStandApartOnItsBoard) {
    GameHarness game(NewDayProfile(0, 1));  // goals: a score, then a dish served to pleased guests
    ASSERT_NE(LoadLevel(game), nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kLevelGoal; }, 10));
    game.Step(kFade);
    game.MouseMove(1000, 20);
    ASSERT_TRUE(game.DrawFrame());
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter());
    ASSERT_NE(presenter, nullptr);
    // The last goal's board is centred on (30 + half its width, 500), its row of pictures on
    // y 495; where no picture covers it, the frame shows the board's own pixels.
    MemoryImage* board = GetProtoDatabase()->GetCommonImage("DATA\\ORDERS\\board.tga");
    ASSERT_NE(board, nullptr);
    const int bw = board->GetCellWidth(), bh = board->GetCellHeight();
    const int cx = 30 + bw / 2, left = cx - bw / 2, top = 500 - bh / 2;
    const uint32_t* bits = board->GetBits();
    bool apart = false;
    for (int x = cx - 2; x <= cx + 2 && !apart; ++x) {
        bool clear = true;
        for (int y = 472; y <= 518 && clear; ++y)
            clear = presenter->FramePixel(x, y) == (bits[size_t(y - top) * size_t(board->GetWidth()) + size_t(x - left)] & 0xFFFFFFu);
        apart = clear;
    }
    EXPECT_TRUE(apart) << "the dish and the mood pictures touch";
}

TEST(StartLevelDialog, TheMenuButtonOpensTheGameMenuOverIt) {
    GameHarness game(NewDayProfile(1, 3));
    cGame* level = LoadLevel(game);
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kLevelGoal; }, 10));
    game.Step(kFade);
    ASSERT_TRUE(game.ClickObject("btnMenu"));
    EXPECT_EQ(game.TopDialogId(), DialogId::kGameMenu);
    EXPECT_NE(game.app->GetDialog(DialogId::kLevelGoal), nullptr);
    game.Step(kFade);
    ASSERT_TRUE(game.ClickObject("btnResume"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kLevelGoal; }, 100));
    EXPECT_EQ(level->inputBlocked, 1);  // the start dialog still holds the level
}

// The button that opens the restaurant looks the same in both uses: from the level it is
// "btnPlay", from the shop "btnMenu"; the other button plainly leads back.
TEST(StartLevelDialog, FromTheShopTheGreenButtonOnTheRightOpensTheRestaurant) {
    GameHarness game(NewDayProfile(0, 2, false));
    game_test::GoToScreen(game, SCREEN_MAP);
    ASSERT_TRUE(game.ClickObject("btnPlay"));
    ASSERT_TRUE(game.StepUntil([&] { return game.app->IsLevelLoading(); }, 100));
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(game.StepUntil([&] { return game.app->GetScreen(SCREEN_MAP) == nullptr; }, 400));
    ASSERT_TRUE(game.FinishFade());
    ASSERT_EQ(game.CurrentScreenSlot(), SCREEN_SHOP);
    game.Step(1);
    ASSERT_TRUE(game.ClickObject("btnPlay"));  // the shop's own
    ASSERT_EQ(game.TopDialogId(), DialogId::kLevelGoal);
    game.Step(kFade);

    CDialogStartLevel fromLevel("dlgLevelGoal", DialogId::kLevelGoal, true, 3, 2);
    const auto* levelGo = dynamic_cast<const sObjButton*>(fromLevel.FindObject("btnPlay"));
    const auto* levelBack = dynamic_cast<const sObjButton*>(fromLevel.FindObject("btnMenu"));
    const auto* shopGo = dynamic_cast<const sObjButton*>(game.FindObject("btnMenu"));
    const auto* shopBack = dynamic_cast<const sObjButton*>(game.FindObject("btnPlay"));
    ASSERT_TRUE(levelGo && levelBack && shopGo && shopBack);
    EXPECT_EQ(levelGo->GetCaption(), u"Open the restaurant");
    EXPECT_EQ(shopGo->GetCaption(), levelGo->GetCaption());
    EXPECT_EQ(shopGo->GetImage(), levelGo->GetImage());
    EXPECT_EQ(shopGo->GetRestCorners(), levelGo->GetRestCorners());
    EXPECT_EQ(shopBack->GetImage(), levelBack->GetImage());
    EXPECT_EQ(shopBack->GetRestCorners(), levelBack->GetRestCorners());
    EXPECT_NE(shopBack->GetImage(), shopGo->GetImage());
    EXPECT_EQ(shopBack->GetCaption(), u"Back to the shop");

    ASSERT_TRUE(game.ClickObject("btnMenu"));
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kLoadLevel; }, 100));
    ASSERT_TRUE(game.StepUntil([&] { return game.app->IsLevelLoading(); }, 100));
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(game.StepUntil([&] { return game.app->GetRunningLevel() != nullptr; }, 200));
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_GAME);
    EXPECT_EQ(game.app->GetScreen(SCREEN_SHOP), nullptr);
}
