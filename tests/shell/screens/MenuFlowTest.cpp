// The menus in the running game, driven only by mouse and key messages through the window
// procedure: the first start's name, the greeting, the options, the exit question, the saved
// player at the next start, and the second click or Enter during a dialog's fade-out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "gui/objects/sObjText.h"
#include "platform/DisplayPresenter.h"
#include "shell/dialogs/CDialogHighscore.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "shell/screens/CMainMenu.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

constexpr int kFade = 51;

std::u16string Welcome(GameHarness& game) {
    auto* menu = dynamic_cast<CMainMenu*>(game.app->GetScreen(SCREEN_MAIN_MENU));
    if (menu == nullptr) return u"(no main menu)";
    return dynamic_cast<const sObjText*>(menu->FindObject("welcome"))->GetText();
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Clicks a button of the dialog on top once its fade-in has ended.
void ClickWhenShown(GameHarness& game, const std::string& name) {
    game.Step(kFade);
    ASSERT_TRUE(game.ClickObject(name)) << name;
}

}  // namespace

TEST(MenuFlow, AFirstStartNamesThePlayerWhoIsGreetedSavedAndGreetedAgain) {
    std::vector<uint8_t> saved;
    {
        GameHarness game;
        ASSERT_TRUE(game.WaitForLoadingThread());
        // The splash pictures, then the loading screen with its continue button.
        ASSERT_TRUE(game.StepUntil([&] { return game.app->GetScreen(SCREEN_SPLASH) != nullptr; }, 5));
        ASSERT_TRUE(game.StepUntil([&] { return game.CurrentScreenSlot() == SCREEN_LOADING; }, 3000));
        ASSERT_TRUE(game.FinishFade());
        ASSERT_TRUE(game.StepUntil([&] { return game.ClickObject("btnClickHere"); }, 50));
        ASSERT_TRUE(game.FinishFade());
        ASSERT_EQ(game.CurrentScreenSlot(), SCREEN_MAIN_MENU);

        // No player yet: the name is asked for once the fade has finished.
        ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kName; }, 5));
        game.Step(kFade);
        game.Type(u"Anna\r");
        ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
        ASSERT_EQ(gProfiles.size(), 1u);
        EXPECT_EQ(Welcome(game), u"Welcome, Anna");

        // The options: the effects slider pressed at a quarter of its length.
        ASSERT_TRUE(game.ClickObject("btnOptions"));
        ASSERT_EQ(game.TopDialogId(), DialogId::kOptions);
        game.Step(kFade);
        const sObj* slider = game.FindObject("progSound");
        ASSERT_NE(slider, nullptr);
        const sQuad& q = slider->GetRestCorners();
        game.Click(static_cast<int>(q[0].x + (q[1].x - q[0].x) / 4), static_cast<int>((q[0].y + q[2].y) / 2));
        const float volume = gCurrentProfile->effectsVolume;
        EXPECT_NEAR(volume, 0.25f, 0.05f);
        EXPECT_FLOAT_EQ(static_cast<float>(game.app->GetSfxVolume()), volume);
        ASSERT_TRUE(game.ClickObject("btnOK"));
        ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));

        // "No" keeps the menu; "Yes" ends the program.
        ASSERT_TRUE(game.ClickObject("btnExit"));
        ClickWhenShown(game, "btnNo");
        game.Step(kFade + 60);
        EXPECT_FALSE(game.app->mShutdown.load());
        ASSERT_TRUE(game.ClickObject("btnExit"));
        ClickWhenShown(game, "btnYes");
        ASSERT_TRUE(game.StepUntil([&] { return game.app->mShutdown.load(); }, 300));
        const std::string profilePath = game.PlayerFolder() + "/profile.dat";
        game.app->mInMainLoop = false;
        game.app.reset();  // the exit saves the players
        saved = ReadFile(profilePath);
        ASSERT_EQ(saved.size(), kProfileHeaderSize + kProfileRecordSize);
        const sProfile anna = DecodeProfile(saved.data() + kProfileHeaderSize);
        EXPECT_EQ(NameOf(anna.name), u"Anna");
        EXPECT_FLOAT_EQ(anna.effectsVolume, volume);
        EXPECT_EQ(NameOf(DecodeProfileHeader(saved.data()).currentName), u"Anna");
    }

    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", saved}};
    GameHarness again(options);
    game_test::GoToScreen(again, SCREEN_MAIN_MENU);
    again.Step(20);
    EXPECT_EQ(again.TopDialogId(), 0);
    EXPECT_EQ(Welcome(again), u"Welcome, Anna");
    ASSERT_NE(gCurrentProfile, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(again.app->GetSfxVolume()), gCurrentProfile->effectsVolume);
}

// The name question that a first start opens over the resting main menu fades in whole: the
// frames the game presents by itself (no redraw forced) end with its panel opaque. Probed
// where the panel shows its plain colour (the panel's picture: #f8f0dc, lightly shaded).
TEST(MenuFlow, TheFirstStartsNameQuestionIsPresentedWhole) {
    GameHarness game;
    game_test::StartAndLoad(game);
    game.app->RequestScreen(SCREEN_MAIN_MENU, SCREEN_SPLASH);
    ASSERT_TRUE(game.FinishFade());
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == DialogId::kName; }, 50));
    // Each update is followed by the draw the loop makes of what is marked for drawing.
    for (int i = 0; i < kFade + 20; ++i) {
        game.Step(1);
        game.app->GameApp::DrawIfDirty();
    }
    const std::vector<uint32_t> frame = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter())->Frame();
    ASSERT_EQ(frame.size(), size_t(1024) * 768);
    int panel = 0, probed = 0;
    for (int y = 480; y < 515; y += 5)
        for (int x = 270; x < 410; x += 5) {
            const uint32_t c = frame[size_t(y) * 1024 + size_t(x)];
            const int r = int(c >> 16 & 0xff), g = int(c >> 8 & 0xff), b = int(c & 0xff);
            panel += std::abs(r - 0xf8) < 24 && std::abs(g - 0xf0) < 24 && std::abs(b - 0xdc) < 24;
            ++probed;
        }
    EXPECT_GT(panel, probed * 9 / 10);
}

TEST(MenuFlow, ASecondEnterOrClickDuringAFadeOutDoesNothingMore) {
    GameHarness game(game_test::WithPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    EXPECT_EQ(Welcome(game), u"Welcome, Anna");

    // The player list: "New player" opens the name dialog; Enter twice creates one player.
    ASSERT_TRUE(game.ClickObject("btnWelcome"));
    ASSERT_EQ(game.TopDialogId(), DialogId::kPlayer);
    ClickWhenShown(game, "btnCreate");
    ASSERT_EQ(game.TopDialogId(), DialogId::kName);
    game.Step(kFade);
    game.Type(u"Bob\r\r");
    game.Step(kFade + 2);
    EXPECT_EQ(gProfiles.size(), 2u);
    EXPECT_EQ(game.TopDialogId(), DialogId::kPlayer);  // no duplicate-name message

    // OK, then a second click on "New player" while the list fades out: no name dialog.
    ASSERT_TRUE(game.ClickObject("btnOK"));
    game.Step(2);
    int x = 0, y = 0;
    ASSERT_TRUE(game.ObjectCentre("btnCreate", x, y));
    game.DoubleClick(x, y);
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
    EXPECT_EQ(Welcome(game), u"Welcome, Bob");

    // The high scores and the trophies open over the menu and close with their buttons.
    ASSERT_TRUE(game.ClickObject("btnHighscore"));
    ASSERT_NE(dynamic_cast<CDialogHighscore*>(game.TopDialog()), nullptr);
    game.Step(kFade);
    int okX = 0, okY = 0;
    ASSERT_TRUE(game.ObjectCentre("btnOk", okX, okY));
    game.DoubleClick(okX, okY);
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
    ASSERT_TRUE(game.ClickObject("btnTrophy"));
    ASSERT_NE(dynamic_cast<CDialogTrophy*>(game.TopDialog()), nullptr);
    ClickWhenShown(game, "btnOK");
    ASSERT_TRUE(game.StepUntil([&] { return game.TopDialogId() == 0; }, 100));
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_MAIN_MENU);
}

TEST(MenuFlow, LosingTheFocusInTheMainMenuOpensNoPauseDialog) {
    GameHarness game(game_test::WithPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    game.LoseFocus();
    game.Step(5);
    EXPECT_EQ(game.TopDialogId(), 0);
    game.GainFocus();
}
