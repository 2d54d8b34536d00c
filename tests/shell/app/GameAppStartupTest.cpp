// Start-up and exit of the game application: window and title from the data, the first run,
// the player files and options, the generators, and an orderly tear-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/audio/SoundManager.h"
#include "gui/data/ProfileStore.h"
#include "gui/math/GameRandom.h"
#include "tests/shell/app/GameAppTestSupport.h"

using testing_support::GameHarness;

namespace {

// Starts the game with different options and player files, then checks what the start has set up
// and what the exit leaves on disk. Resetting game.app runs the tear-down; the harness still knows
// the player folder afterwards, so the file can be read back with ReadBytes and the game's own
// decoders, but game.app must not be used again. ReadBytes gives an empty vector for a file it
// cannot open, so callers check the size before they decode.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(GameStartup, TheWindowAndTitleComeFromTheLayoutMain) {
    GameHarness game;
    EXPECT_EQ(game.app->mWidth, 1024);
    EXPECT_EQ(game.app->mHeight, 768);
    EXPECT_EQ(game.app->mTitle, u"Vorn Diner - 0.1");
    EXPECT_EQ(game.app->mRegistryKey, "Vorn Diner");
    EXPECT_EQ(game.app->GetLayoutObjects().size(), 1u);
}

TEST(GameStartup, TheGeneratorsFollowTheFrameworksSeed) {
    GameHarness::Options options;
    options.randomSeed = 777;
    GameHarness game(options);
    EXPECT_EQ(gRand.seed, 777u);
    // Each generator gets its own value from the one seed: 777 gives 9592065 here, while gRand
    // takes 777 as it is.
    EXPECT_EQ(GetRandomSeed(), 777u * 12345u);
    EXPECT_EQ(gMenuRand.seed, 777u ^ kMenuSeedMix);
}

// "-nosound": the sound manager is silent, yet every sound of the manifest loads (it once
// failed the start-up load with "Out of free sound ids" and the game never reached its menu).
TEST(GameStartup, WithoutSoundTheStartUpLoadFinishesAndTheMenuOpens) {
    GameHarness::Options options;
    options.noSound = true;
    GameHarness game(options);
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    EXPECT_EQ(game.app->StartupError(), "");
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(game.app->fatalErrors.empty()) << game.app->fatalErrors.front();
    ASSERT_NE(game.app->mSoundManager, nullptr);
    EXPECT_EQ(game.app->mSoundManager->GetNumSounds(), 0) << "nothing is played or held";
}

TEST(GameStartup, AFirstRunUsesTheDefaultsAndWritesNoProfile) {
    GameHarness game;
    EXPECT_EQ(gCurrentProfile, nullptr);
    EXPECT_EQ(gOptFullscreen, 1);
    EXPECT_EQ(gOptCustomCursors, 1);
    EXPECT_EQ(gOpt3D, 1);
    EXPECT_DOUBLE_EQ(game.app->GetMusicVolume(), 0.5);
    EXPECT_DOUBLE_EQ(game.app->GetSfxVolume(), 0.7);
    game_test::StartAndLoad(game);
    game.app.reset();
    // With no player there is nothing to save, so even a complete start and exit must leave no
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(game.PlayerFolder() + "/profile.dat"));
}

// Unlike on a first run, a file exists already. It must end up with a count of 0, or Ann would be
// back at the next start.
TEST(GameStartup, RemovingTheLastPlayerIsSaved) {
    GameHarness::Options options;
    options.playerFiles.push_back({"profile.dat", game_test::ProfileFile({game_test::Profile(u"Ann")}, u"Ann")});
    GameHarness game(options);
    DeleteProfile(u"Ann");
    game.app.reset();
    const std::vector<uint8_t> bytes = ReadBytes(game.PlayerFolder() + "/profile.dat");
    // The decoder gets a bare pointer and no length, so a file shorter than the header has to stop
    // the test here.
    ASSERT_GE(bytes.size(), kProfileHeaderSize);
    EXPECT_EQ(DecodeProfileHeader(bytes.data()).count, 0u);
}

TEST(GameStartup, TheCurrentProfileGivesOptionsAndVolumes) {
    GameHarness::Options options;
    sProfile ann = game_test::Profile(u"Ann", 0.25f, 0.75f);
    // Both the default and the Profile helper give 1, so a 0 in the option can only have come from
    // the file.
    ann.customCursors = 0;
    options.playerFiles.push_back({"profile.dat", game_test::ProfileFile({ann}, u"Ann")});
    GameHarness game(options);
    ASSERT_NE(gCurrentProfile, nullptr);
    EXPECT_EQ(gOptCustomCursors, 0);
    EXPECT_DOUBLE_EQ(game.app->GetMusicVolume(), 0.25);
    EXPECT_DOUBLE_EQ(game.app->GetSfxVolume(), 0.75);
}

TEST(GameStartup, AHeaderNamingNoProfileSelectsTheFirst) {
    GameHarness::Options options;
    // The header names Zed, who is not among the records, so the choice falls on Ann, the first in
    // file order.
    options.playerFiles.push_back(
        {"profile.dat", game_test::ProfileFile({game_test::Profile(u"Ann"), game_test::Profile(u"Bob")}, u"Zed")});
    GameHarness game(options);
    ASSERT_NE(gCurrentProfile, nullptr);
    EXPECT_EQ(NameOf(gCurrentProfile->name), u"Ann");
}

TEST(GameStartup, ExitKeepsAWindowSwitchedWithTheKeyboard) {
    GameHarness::Options options;
    options.playerFiles.push_back({"profile.dat", game_test::ProfileFile({game_test::Profile(u"Ann")}, u"Ann")});
    GameHarness game(options);
    game_test::StartAndLoad(game);
    // The Profile helper sets fullScreen to 1, so the game starts full screen and the key press
    // below has something to change.
    EXPECT_FALSE(game.app->mWindowed);
    // Post only queues the key message; the mode changes once Drain has handled it.
    game.Post(platform::WM_SYSKEYDOWN, platform::VK_RETURN, 0);  // Alt+Enter
    game.Drain();
    ASSERT_TRUE(game.app->mWindowed);
    game.app.reset();

    const std::vector<uint8_t> bytes = ReadBytes(game.PlayerFolder() + "/profile.dat");
    // One header and exactly one record, which also keeps the decoding below inside the buffer.
    ASSERT_EQ(bytes.size(), kProfileHeaderSize + kProfileRecordSize);
    // The byte is the reverse of mWindowed: 0 means that the player left the game in a window.
    EXPECT_EQ(DecodeProfile(bytes.data() + kProfileHeaderSize).fullScreen, 0);
}

TEST(GameStartup, TearDownWithOpenDialogsAndAScreenStillBeingBuilt) {
    GameHarness game;
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    // Three things are left unfinished at once: a loading dialog asked for, a modal dialog open
    // above the menu, and a screen that has its slot but was not added to the widget manager.
    game.app->OpenLoadingDialog(SCREEN_GAME, SCREEN_MAIN_MENU);
    auto* dialog = new CBaseDialog("dlgLoadLevel", 900, nullptr);
    dialog->ShowModal(nullptr);
    game.app->SetScreen(SCREEN_SHOP, new CBaseMenu("mnShop"));  // never shown
    game.Step(3);
    game.app.reset();  // sanitizers watch the order
    // Nothing is compared here: the test passes when the reset returns without a crash or a
    // sanitizer report.
    SUCCEED();
}

}  // namespace
