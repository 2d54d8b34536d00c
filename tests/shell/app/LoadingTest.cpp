// The start-up load and its loading screen, its failure paths, and the loading dialog that
// builds the level or shop screen.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "framework/resources/ResourceManager.h"
#include "game/level/cGame.h"
#include "gui/objects/sObjProgress.h"
#include "shell/app/CLoadingLevelDialog.h"
#include "shell/app/CLoadingMenuGame.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/support/TempDir.h"

using testing_support::GameHarness;

namespace {

std::string WriteManifest(const testing_support::TempDir& dir, const std::string& text) {
    const std::string path = dir.Str() + "/manifest.xml";
    std::ofstream(path) << text;
    return path;
}

TEST(StartupLoad, TheBarStepsThroughEveryPartOfTheLoad) {
    GameHarness game;
    ASSERT_TRUE(game.WaitForLoadingThread());
    const std::vector<float> bar = game.app->BarValues();
    ASSERT_FALSE(bar.empty());
    EXPECT_FLOAT_EQ(bar.front(), 0.1f);
    EXPECT_FLOAT_EQ(bar.back(), 1.0f);
    for (size_t i = 1; i < bar.size(); ++i) EXPECT_GE(bar[i], bar[i - 1]) << "step " << i;

    // One step per sound of the group "Game", from 0.3 to 0.5.
    const int sounds = game.app->mResourceManager->GetNumSounds("Game");
    ASSERT_GT(sounds, 0);
    const auto soundStep = [&](int k) { return 0.3f + 0.2f * static_cast<float>(k) / static_cast<float>(sounds); };
    const auto first = std::find_if(bar.begin(), bar.end(), [&](float v) { return std::fabs(v - soundStep(1)) < 1e-6f; });
    ASSERT_NE(first, bar.end());
    ASSERT_GE(bar.end() - first, sounds);
    for (int k = 1; k <= sounds; ++k) EXPECT_NEAR(first[k - 1], soundStep(k), 1e-6f) << "sound " << k;
    EXPECT_NE(std::find(bar.begin(), bar.end(), 0.55f), bar.end());
}

TEST(StartupLoad, LoadsTheMusicAndStartsTheMenuTrack) {
    GameHarness game;
    ASSERT_TRUE(game.WaitForLoadingThread());
    const std::vector<std::string> expected = {
        "load 0 data/sound/music1.ogg", "load 1 data/sound/music2.ogg", "load 2 data/sound/music3.ogg",
        "load 3 data/sound/music4.ogg", "load 4 data/sound/menu.ogg",   "in 4 0 0.02 loop"};
    EXPECT_EQ(game.music->log, expected);
    EXPECT_EQ(game.app->GetMusicTrack(), GameApp::kMenuMusicTrack);
}

TEST(StartupLoad, TheLoadingScreenOffersToContinueOnceLoaded) {
    GameHarness game;
    game_test::GoToScreen(game, SCREEN_LOADING);
    auto* loading = dynamic_cast<CLoadingMenuGame*>(game.app->GetScreen(SCREEN_LOADING));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(gStartupState, 2);
    EXPECT_FALSE(loading->FindObject("txtLoading")->IsVisible());
    EXPECT_TRUE(loading->FindObject("btnClickHere")->IsVisible());
    // The load ended under the splash: the bar shows where it got to.
    EXPECT_FLOAT_EQ(loading->GetBar()->GetTarget(), 1.0f);

    // Another object only clicks.
    ASSERT_TRUE(game.ClickObject("loadingBar"));
    game.Step(1);
    EXPECT_TRUE(game.app->IsScreenFadeFinished());

    ASSERT_TRUE(game.ClickObject("btnClickHere"));
    EXPECT_TRUE(game.app->IsScreenFadeDarkening());
    EXPECT_EQ(game.app->GetLoadingScreen(), nullptr);  // no more progress for it
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_MAIN_MENU);
    EXPECT_EQ(game.app->GetScreen(SCREEN_LOADING), nullptr);
}

TEST(StartupLoad, TheContinueButtonWaitsForTheLoad) {
    GameHarness::Options options;
    options.startLoading = false;
    GameHarness game(options);
    game.app->RequestScreen(SCREEN_LOADING, SCREEN_SPLASH);
    ASSERT_TRUE(game.FinishFade());
    game.Step(5);
    EXPECT_EQ(gStartupState, 0);
    EXPECT_TRUE(game.FindObject("txtLoading")->IsVisible());
    EXPECT_FALSE(game.ClickObject("btnClickHere"));  // hidden

    game.app->StartLoadingThread();
    ASSERT_TRUE(game.WaitForLoadingThread());
    game.Step(1);
    EXPECT_EQ(gStartupState, 2);
    EXPECT_TRUE(game.FindObject("btnClickHere")->IsVisible());
}

TEST(StartupLoad, AMissingSoundStopsTheGameWithTheManagersText) {
    testing_support::TempDir dir;
    GameHarness::Options options;
    // No sounds at all in the group, only an image: the bar must not divide by zero.
    options.manifest = WriteManifest(
        dir, game_test::Manifest({}, "    <Image id=\"IMAGE_KNOB\" path=\"data/images/gui/knob\"/>\n"));
    GameHarness game(options);
    ASSERT_EQ(game.app->StartupError(), "");
    ASSERT_TRUE(game.WaitForLoadingThread());
    for (float value : game.app->BarValues()) {
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_LE(value, 0.5f);
    }
    // The loading thread only notes the fault: the main thread says it at the hand-over.
    EXPECT_TRUE(game.app->fatalErrors.empty());
    game.Step(1);
    ASSERT_EQ(game.app->fatalErrors.size(), 1u);
    EXPECT_NE(game.app->fatalErrors[0].find("SOUND_BEAVER_ANGRY"), std::string::npos) << game.app->fatalErrors[0];
    EXPECT_TRUE(game.app->mShutdown);
    EXPECT_EQ(gStartupState, 0);  // the hand-over did nothing
    EXPECT_TRUE(game.music->log.empty());
}

TEST(StartupLoad, AMissingFontEndsTheStartBeforeTheSplash) {
    testing_support::TempDir dir;
    GameHarness::Options options;
    options.manifest = WriteManifest(dir, game_test::Manifest({"FONT_TEXT", "FONT_BLUE_BOLD"}, ""));
    GameHarness game(options);
    EXPECT_NE(game.app->StartupError().find("FONT_BLUE_BOLD"), std::string::npos) << game.app->StartupError();
    ASSERT_EQ(game.app->fatalErrors.size(), 1u);
    EXPECT_EQ(game.app->GetScreen(SCREEN_SPLASH), nullptr);
}

// ---- The loading dialog ----

class LoadingDialogTest : public ::testing::Test {
protected:
    void SetUp() override { game_test::GoToScreen(game, SCREEN_MAIN_MENU); }

    CLoadingLevelDialog* Dialog() { return game.app->GetLoadingDialog(); }

    // With a player: the main menu asks a first start for a name.
    GameHarness game{game_test::WithPlayer()};
};

TEST_F(LoadingDialogTest, BuildsTheLevelThenShowsIt) {
    game.app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(game.TopDialogId(), DialogId::kLoadLevel);
    ASSERT_TRUE(game.StepUntil([&] { return Dialog()->GetPhase() == CLoadingLevelDialog::PHASE_LOADING; }, 60));
    EXPECT_TRUE(game.app->IsLevelLoading());
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_NE(game.app->GetScreen(SCREEN_GAME), nullptr);
    EXPECT_EQ(game.app->GetRunningLevel(), nullptr);  // built, not yet shown
    // The level of the player's profile, built from its task and its episode's map.
    const auto* level = dynamic_cast<cGame*>(game.app->GetScreen(SCREEN_GAME));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetLoadError(), "");

    game.Step(1);  // hand-over: the dialog fades out
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetPhase(), CLoadingLevelDialog::PHASE_CLOSING);
    ASSERT_TRUE(game.StepUntil([&] { return Dialog() == nullptr; }, 100));
    EXPECT_EQ(game.TopDialogId(), 0);
    EXPECT_NE(game.app->GetRunningLevel(), nullptr);
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_GAME);
    EXPECT_EQ(game.app->GetScreen(SCREEN_MAIN_MENU), nullptr);
    // The episode's music replaced the menu's.
    EXPECT_EQ(game.music->Fades().back(), "in 0 0 0.01 loop");
    EXPECT_EQ(game.app->GetMusicTrack(), 0);
    game.Step(300);  // the level runs its clock under the player's eyes
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_GAME);
}

TEST_F(LoadingDialogTest, WaitsForARunningScreenFadeBeforeLoading) {
    game.app->RequestScreen(SCREEN_MAIN_MENU, kNoScreenSlot);
    game.app->OpenLoadingDialog(SCREEN_SHOP, SCREEN_MAIN_MENU);
    game.Step(80);  // the dialog is shown; the screen fade still runs
    ASSERT_FALSE(game.app->IsScreenFadeFinished());
    EXPECT_EQ(Dialog()->GetPhase(), CLoadingLevelDialog::PHASE_SHOWING);
    EXPECT_FALSE(game.app->mLoadingThreadStarted && game.app->GetLoadingMode() == GameApp::LOADING_SHOP);
    ASSERT_TRUE(game.FinishFade());
    game.Step(1);
    EXPECT_EQ(Dialog()->GetPhase(), CLoadingLevelDialog::PHASE_LOADING);
    EXPECT_EQ(game.app->GetLoadingMode(), GameApp::LOADING_SHOP);
    ASSERT_TRUE(game.WaitForLoadingThread());
    ASSERT_TRUE(game.StepUntil([&] { return Dialog() == nullptr; }, 100));
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_SHOP);
}

TEST_F(LoadingDialogTest, ShowsTheThreadsPercentOnlyWhileLoading) {
    game.app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
    game.app->SetLoadingProgress(0.5f);  // still showing: not taken
    game.Step(1);
    EXPECT_EQ(Dialog()->GetLastPercent(), 0);
    ASSERT_TRUE(game.StepUntil([&] { return Dialog()->GetPhase() == CLoadingLevelDialog::PHASE_LOADING; }, 60));
    ASSERT_TRUE(game.WaitForLoadingThread());
    game.app->SetLoadingProgress(0.999f);
    game.Step(1);
    EXPECT_EQ(Dialog()->GetLastPercent(), 99);
    EXPECT_FLOAT_EQ(Dialog()->GetBar()->GetTarget(), 0.99f);
}

}  // namespace
