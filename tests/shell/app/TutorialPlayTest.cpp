// The tutorial on the built data, as a new player meets it: the level-start dialog's
// introduction, the level's first steps, the shop's and the menu board's, each driven by mouse
// messages through the window procedure. The tests read the tutorial only to find its buttons.
#include <gtest/gtest.h>

#include "game/actors/cCustomer.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "graphics/memory/MemoryImage.h"
#include "platform/DisplayPresenter.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/tutorial/cTutorial.h"
#include "game/world/cWorld.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/dialogs/CDialogStartLevel.h"
#include "shell/minigames/CDialogMenu.h"
#include "shell/screens/CShop.h"
#include "tests/game/level/FakeLevelObject.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/support/FrameProbe.h"

using testing_support::GameHarness;
namespace ts = tutorial_step;

namespace {

constexpr int kFade = 51;

// A player on the first level who has seen the given steps only.
GameHarness::Options Player(std::initializer_list<int32_t> seen) {
    sProfile p = game_test::Profile(u"Anna");
    p.tips = 1;
    p.tutorialSteps.fill(0);
    for (int32_t step : seen) p.tutorialSteps[size_t(step)] = 1;
    p.episodeUnlockCount = 1;
    p.levelStartFlag = 1;  // the level opens with its start dialog
    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({p}, u"Anna")}};
    return options;
}

int32_t Active() {
    const cTutorialStep* s = Tutorial().GetActive();
    return s != nullptr ? s->index : -1;
}

// Presses the bubble's next button; the step moves on with the next update.
// The shop opened from the main menu through its loading dialog, faded in.
bool OpenShop(GameHarness& game) {
    game.app->OpenLoadingDialog(SCREEN_SHOP, SCREEN_MAIN_MENU);
    return game.StepUntil(
               [&] { return game.app->GetLoadingDialog() &&
                            game.app->GetLoadingDialog()->GetPhase() == CLoadingLevelDialog::PHASE_LOADING; },
               300) &&
           game.WaitForLoadingThread() &&
           game.StepUntil([&] { return game.app->GetLoadingDialog() == nullptr; }, 300) && game.FinishFade();
}

void ClickNext(GameHarness& game) {
    ASSERT_NE(Tutorial().GetActive(), nullptr);
    const IntRect& r = Tutorial().GetActive()->message.nextButton;
    ASSERT_GT(r.width, 0);
    game.Click(r.x + r.width / 2, r.y + r.height / 2);
    game.Step(1);
}

class TutorialPlay : public ::testing::Test {
protected:
    // The profile's level, loaded from the main menu; its start dialog faded in.
    cGame* StartLevel() {
        game_test::GoToScreen(game(), SCREEN_MAIN_MENU);
        EXPECT_TRUE(game().ClickObject("btnStart"));
        EXPECT_TRUE(game().StepUntil([&] { return game().app->IsLevelLoading(); }, 100));
        EXPECT_TRUE(game().WaitForLoadingThread());
        EXPECT_TRUE(game().StepUntil([&] { return game().app->GetRunningLevel() != nullptr; }, 200));
        EXPECT_TRUE(game().FinishFade());
        EXPECT_TRUE(game().StepUntil([&] { return game().TopDialogId() == DialogId::kLevelGoal; }, 10));
        game().Step(kFade);
        return dynamic_cast<cGame*>(game().app->GetRunningLevel());
    }
    // Plays the start dialog off with its Play button and waits for it to close.
    void Play(cGame* level) {
        ASSERT_TRUE(game().ClickObject("btnPlay"));
        ASSERT_TRUE(game().StepUntil([&] { return game().TopDialogId() == 0 && level->inputBlocked == 0; }, 100));
    }
    virtual GameHarness& game() = 0;
};

class NewPlayer : public TutorialPlay {
protected:
    GameHarness& game() override { return mGame; }
    GameHarness mGame{Player({})};
};

class PlayerPastTheIntroduction : public TutorialPlay {
protected:
    GameHarness& game() override { return mGame; }
    GameHarness mGame{Player({ts::kPreIntro, ts::kPreSelect, ts::kPreNumber, ts::kPreStart, ts::kGameGoal,
                              ts::kGameScore, ts::kGameClock})};
};

}  // namespace

TEST_F(NewPlayer, TheFirstLevelIntroducesTheCookAndTheGoalsStepByStep) {
    cGame* level = StartLevel();
    ASSERT_NE(level, nullptr);
    auto* start = dynamic_cast<CDialogStartLevel*>(game().TopDialog());
    ASSERT_NE(start, nullptr);

    // The introduction holds the dialog: dishes and Play take no click.
    ASSERT_EQ(Active(), ts::kPreIntro);
    EXPECT_EQ(gTutorialIntro, 1);
    const int32_t stars = start->GetStarsLeft();
    ASSERT_GE(stars, 1);
    const cStartDishSlot& first = start->DishSlots()[0];
    const int firstX = int(first.x + first.offsetX + first.width / 2), firstY = int(first.y + first.offsetY + first.height / 2);
    game().Click(firstX, firstY);
    EXPECT_TRUE(game().ClickObject("btnPlay"));
    game().Step(5);
    EXPECT_EQ(start->GetStarsLeft(), stars);
    EXPECT_EQ(game().TopDialogId(), DialogId::kLevelGoal);
    EXPECT_TRUE(game().DrawFrame()) << "the bubble draws over the dialog";

    ClickNext(game());
    EXPECT_EQ(Active(), ts::kPreSelect);
    EXPECT_EQ(gTutorialIntro, 0);
    // A star on the first dish: the step about the plates' number follows.
    game().MouseMove(firstX, firstY);
    game().Click(firstX, firstY);
    EXPECT_EQ(start->GetStarsLeft(), stars - 1);
    EXPECT_EQ(Active(), ts::kPreNumber);
    Play(level);
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    for (int32_t step : {ts::kPreIntro, ts::kPreSelect, ts::kPreNumber, ts::kPreStart})
        EXPECT_EQ(gCurrentProfile->tutorialSteps[size_t(step)], 1) << step;

    // The play's first tick shows the goals; the clock stands until the steps are read.
    game().Step(2);
    ASSERT_EQ(Active(), ts::kGameGoal);
    const int32_t at = level->elapsedMs;
    game().Step(50);
    EXPECT_EQ(level->elapsedMs, at);
    EXPECT_TRUE(game().DrawFrame());
    for (int32_t step : {ts::kGameGoal, ts::kGameScore, ts::kGameClock}) {
        EXPECT_EQ(Active(), step);
        ClickNext(game());
    }
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    game().Step(10);
    EXPECT_GT(level->elapsedMs, at);

    // The first guests' table wish: an arrow beside their bubble until the wish is queued.
    cCustomer* guest = nullptr;
    ASSERT_TRUE(game().StepUntil(
        [&] {
            for (cCustomer* c : level->customers)
                if (c->IsAlive() && c->GetState() == kCustWishing) guest = c;
            return guest != nullptr;
        },
        6000));
    ASSERT_EQ(Active(), ts::kGameStartTable);
    int32_t x = 0, y = 0;
    guest->GetBubbleScreenPos(x, y);
    const cTutorialPoint& arrow = Tutorial().GetActive()->points.at(0);
    EXPECT_FLOAT_EQ(arrow.x, float(x - 5));
    EXPECT_FLOAT_EQ(arrow.y, float(y + 30));
    EXPECT_TRUE(game().DrawFrame());
    game().MouseMove(x, y + 30);
    game().Step(1);
    game().Click(x, y + 30);
    game().Step(1);
    EXPECT_NE(guest->GetState(), kCustWishing) << "the click went through to the guest";
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    EXPECT_EQ(gCurrentProfile->tutorialSteps[ts::kGameStartTable], 1);
    EXPECT_EQ(gCurrentProfile->tutorialSteps[ts::kShopStars], 0) << "the shop's steps wait";
}

// The bubble of the introduction as drawn over the dialog: its next button whole and on top
// of the frame it hangs from, its words dark on the light bubble.
TEST_F(NewPlayer, TheBubbleShowsItsWholeNextButtonOnTopAndDarkWords) {
    ASSERT_NE(StartLevel(), nullptr);
    ASSERT_EQ(Active(), ts::kPreIntro);
    const cTutorialMessage& m = Tutorial().GetActive()->message;
    const IntRect& r = m.nextButton;
    ASSERT_TRUE(m.hasNext);
    ASSERT_LT(r.y, m.y + m.height) << "the button hangs from the bubble's lower edge";
    // Pointed at, the button shows one cell, without the pulse of the other.
    const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    game().MouseMove(cx, cy);
    ASSERT_TRUE(m.nextHovered);
    ASSERT_TRUE(game().DrawFrame());
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game().app->GetPresenter());
    ASSERT_NE(presenter, nullptr);
    const testing_support::FrameView frame{presenter->Frame(), presenter->FrameWidth(), presenter->FrameHeight()};
    MemoryImage* button = GetProtoDatabase()->GetCommonImage("DATA\\IMAGES\\TUTORIAL\\button.tga");
    ASSERT_NE(button, nullptr);
    const uint32_t* bits = button->GetBits();
    const int pitch = button->GetWidth(), cellTop = button->GetCellHeight();
    // Every opaque pixel of the button's part inside the bubble is the button's own, away from
    // its label (centred 6 pixels below the middle) and the pointer (below and right of it).
    int opaque = 0, shown = 0;
    for (int y = r.y; y < std::min(m.y + m.height, r.y + r.height); ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (std::abs(y - (cy + 6)) < 12 || (x >= cx - 2 && y >= cy - 2)) continue;
            const uint32_t p = bits[size_t(cellTop + y - r.y) * size_t(pitch) + size_t(x - r.x)];
            if ((p >> 24) != 0xFF) continue;
            ++opaque;
            shown += (frame.At(x, y) == (p & 0xFFFFFFu)) ? 1 : 0;
        }
    ASSERT_GT(opaque, 50);
    EXPECT_GE(shown * 100, opaque * 95) << shown << " of " << opaque << " pixels of the button are seen";
    // The words: from below the bubble's top edge to the hints box.
    const double contrast =
        testing_support::StrongestContrast(frame, m.x + 30, m.y + 40, m.width - 60, m.skipBox.y - m.y - 40);
    EXPECT_GE(contrast, 4.5);
}

// The label of an arrow ("Click here") is written dark on its light plate.
TEST_F(NewPlayer, TheLabelOfAnArrowIsDarkOnItsPlate) {
    ASSERT_NE(StartLevel(), nullptr);
    ClickNext(game());
    ASSERT_EQ(Active(), ts::kPreSelect);
    const cTutorialPoint& p = Tutorial().GetActive()->points.at(0);
    ASSERT_TRUE(p.labelled);
    ASSERT_EQ(p.direction, 0) << "the content points it to the right";
    const MemoryImage* hand = GetProtoDatabase()->GetCommonImage("DATA\\IMAGES\\TUTORIAL\\arr_right.tga");
    const MemoryImage* plate = GetProtoDatabase()->GetCommonImage("DATA\\IMAGES\\TUTORIAL\\arr_base.tga");
    ASSERT_TRUE(hand && plate);
    game().MouseMove(1000, 20);
    ASSERT_TRUE(game().DrawFrame());
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game().app->GetPresenter());
    const testing_support::FrameView frame{presenter->Frame(), presenter->FrameWidth(), presenter->FrameHeight()};
    // The plate lies left of the hand and bobs 8 pixels along the arrow: its middle third,
    // where the label is written, is on the plate whatever the bob.
    const int pw = plate->GetCellWidth(), ph = plate->GetCellHeight();
    const int left = int(p.x) - hand->GetCellWidth() - pw + 5 + 8 + pw / 3;
    EXPECT_GE(testing_support::StrongestContrast(frame, left, int(p.y) - ph / 2 + 8, pw / 3 - 16, ph - 16), 4.5);
}

TEST_F(PlayerPastTheIntroduction, SeenStepsStayAwayAndTheRatingStepsComeNext) {
    cGame* level = StartLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(Active(), ts::kPreRating0);
    EXPECT_EQ(gTutorialIntro, 0);
    ClickNext(game());
    ASSERT_EQ(Active(), ts::kPreRating1);
    ClickNext(game());
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    Play(level);
    const int32_t at = level->elapsedMs;
    game().Step(20);
    EXPECT_EQ(Tutorial().GetActive(), nullptr) << "the goal steps were seen";
    EXPECT_GT(level->elapsedMs, at);
}

TEST_F(NewPlayer, TheShopShowsItsStarsThenWaitsForAnUpgradeClick) {
    game_test::GoToScreen(game(), SCREEN_MAIN_MENU);
    gCurrentProfile->currentLevel = 2;
    gCurrentProfile->money = 1000;
    ASSERT_TRUE(OpenShop(game()));
    auto* shop = dynamic_cast<CShop*>(game().app->GetScreen(SCREEN_SHOP));
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(Active(), ts::kShopStars);
    EXPECT_TRUE(Tutorial().IsPaused());
    EXPECT_TRUE(game().DrawFrame());

    cUpgrade* plant = shop->Catalogue().FindUpgrade("plant");
    ASSERT_NE(plant, nullptr);
    const Vector2 marker = ViewWorldToScreen(*shop->GetPreviewWorld(), Vector2(plant->x, plant->y));
    game().Click(int(marker.x), int(marker.y));
    game().Step(5);
    EXPECT_NE(game().TopDialogId(), DialogId::kBuy) << "the stars step takes the clicks";

    ClickNext(game());
    ASSERT_EQ(Active(), ts::kShopBuy);
    EXPECT_FALSE(Tutorial().IsPaused());
    game().MouseMove(int(marker.x), int(marker.y));
    game().Click(int(marker.x), int(marker.y));
    game().Step(5);
    EXPECT_EQ(game().TopDialogId(), DialogId::kBuy);
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    EXPECT_EQ(gCurrentProfile->tutorialSteps[ts::kShopStars], 1);
    EXPECT_EQ(gCurrentProfile->tutorialSteps[ts::kShopBuy], 1);
}

// A hint belongs to the screen that raised it: the shop's waits for an upgrade click, and
// when the player goes on instead, it closes (seen) and the level-start dialog shows its own.
TEST_F(PlayerPastTheIntroduction, TheShopsHintClosesWithTheShopAndTheStartDialogShowsItsOwn) {
    game_test::GoToScreen(game(), SCREEN_MAIN_MENU);
    gCurrentProfile->currentLevel = 2;
    gCurrentProfile->money = 1000;
    gCurrentProfile->levelStartFlag = 0;  // the shop opens the level-start dialog
    ASSERT_TRUE(OpenShop(game()));
    ASSERT_EQ(Active(), ts::kShopStars);
    ClickNext(game());
    ASSERT_EQ(Active(), ts::kShopBuy);
    EXPECT_EQ(gCurrentProfile->tutorialSteps[ts::kShopStars], 1) << "a step read is seen at once";

    ASSERT_TRUE(game().ClickObject("btnPlay"));
    ASSERT_EQ(game().TopDialogId(), DialogId::kLevelGoal);
    EXPECT_EQ(Active(), ts::kPreRating0) << "the dialog's own hint, not the shop's";
    EXPECT_EQ(gCurrentProfile->tutorialSteps[ts::kShopBuy], 1);
}

TEST_F(NewPlayer, TheMenuBoardsStepsPointAtItsDishesAndLetGoOfItWhenItCloses) {
    cGame* level = StartLevel();
    ASSERT_NE(level, nullptr);
    Tutorial().Close();  // past the introduction
    Play(level);
    game().Step(2);
    game_test::ReadTutorialHints(game());
    ASSERT_EQ(Tutorial().GetActive(), nullptr);

    level_test::FakeLevelObject table(kObjTable, nullptr);
    level->tasks.minigameRequests.push_back({kMiniMenu, &table});
    ASSERT_TRUE(game().StepUntil([&] { return level->openMinigame != nullptr; }, 2000));
    EXPECT_EQ(level->minigameTutorialHold, 1) << "the level waits for the board's first step";
    game().Step(52);
    auto* menu = dynamic_cast<CDialogMenu*>(level->openMinigame);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(Active(), ts::kMiniMenu);
    EXPECT_EQ(Tutorial().GetActive()->board, static_cast<cTutorialDishBoard*>(menu));
    EXPECT_TRUE(game().DrawFrame());

    // The next step explains the first dish of the board in the cook's best state.
    ClickNext(game());
    int32_t x = 0, y = 0;
    int32_t expected = -1;
    if (menu->FindReadyDish(x, y)) expected = ts::kMiniMenuComplete;
    else if (menu->FindCookingDish(x, y)) expected = ts::kMiniMenuProcess;
    else if (menu->FindIdleDish(x, y)) expected = ts::kMiniMenuIncomplete;
    ASSERT_NE(expected, -1);
    ASSERT_EQ(Active(), expected);
    EXPECT_FLOAT_EQ(Tutorial().GetActive()->points.at(0).x, float(x));
    EXPECT_FLOAT_EQ(Tutorial().GetActive()->points.at(0).y, float(y - 20));

    // Read to the end, the board takes its order; once it has closed no step points into it.
    game_test::ReadTutorialHints(game());
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    EXPECT_EQ(gCurrentProfile->tutorialSteps[ts::kMiniMenu], 1);
    const cMenuEntry& dish = menu->GetEntries()[0];
    game().MouseMove(int(dish.x), int(dish.y));
    game().Click(int(dish.x), int(dish.y));
    ASSERT_TRUE(menu->IsChosen());
    ASSERT_TRUE(game().StepUntil([&] { return level->openMinigame == nullptr; }, 1000));
    for (const cTutorialStep& s : Tutorial().GetSteps()) EXPECT_EQ(s.board, nullptr) << s.name;
    EXPECT_EQ(level->minigameTutorialHold, 0);
}
