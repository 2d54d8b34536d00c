#pragma once
// The first level of the first episode running in the game on the built data, reached as a
// player reaches it (main menu, loading dialog, fade), for tests that open boards over it.
#include <gtest/gtest.h>

#include "game/actors/cCustomer.h"
#include "game/level/cGame.h"
#include "shell/minigames/CDialogMini.h"
#include "tests/shell/app/GameAppTestSupport.h"

class RunningLevelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game_test::GoToScreen(game, SCREEN_MAIN_MENU);
        game.app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
        ASSERT_TRUE(game.StepUntil([&] { return game.app->IsLevelLoading(); }, 100));
        ASSERT_TRUE(game.WaitForLoadingThread());
        ASSERT_TRUE(game.StepUntil([&] { return game.app->GetLoadingDialog() == nullptr; }, 200));
        ASSERT_TRUE(game.FinishFade());
        level = dynamic_cast<cGame*>(game.app->GetRunningLevel());
        ASSERT_NE(level, nullptr);
    }

    // The level opens the board the object wishes for; the board once its dialog has faded in,
    // or null when none opens.
    CDialogMini* Open(int type, cObject* object) {
        level->tasks.minigameRequests.push_back({type, object});
        if (!game.StepUntil([&] { return level->openMinigame != nullptr; }, 2000)) return nullptr;
        game.Step(52);
        return dynamic_cast<CDialogMini*>(level->openMinigame);
    }

    // The first customer of the level still in the game, or null.
    cCustomer* FirstCustomer() const {
        for (cCustomer* c : level->customers)
            if (c->IsAlive()) return c;
        return nullptr;
    }

    testing_support::GameHarness game{game_test::WithPlayer()};
    cGame* level = nullptr;
};
