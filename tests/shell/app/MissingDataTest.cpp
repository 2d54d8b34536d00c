// A game folder without its data: a missing data folder, a missing or damaged archive and
// missing files each end the start with one message naming what is missing, and the program
// then ends with an error; no loading thread opens a box. A later load tells the player once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/DebugOutput.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/support/LinkedTree.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

using testing_support::GameHarness;

namespace {

namespace fs = std::filesystem;

// A game folder made from the built one by links, less what a test leaves out or breaks.
class GameFolder {
public:
    std::string Str() const { return mDir.Str(); }

    void LinkArchive() { fs::create_symlink(Built() / "main.pak", mDir.Path() / "main.pak"); }
    // The archive's first `bytes` bytes only, as a copy broken off part way leaves it.
    void CutArchive(size_t bytes) {
        std::ifstream in(Built() / "main.pak", std::ios::binary);
        std::string whole((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(mDir.Path() / "main.pak", std::ios::binary).write(whole.data(), static_cast<std::streamsize>(bytes));
    }
    // data/ as links to the built folders and files, less one path below it ("images/menu").
    void LinkDataWithout(const fs::path& leftOut) {
        testing_support::LinkTreeWithout(Built() / "data", mDir.Path() / "data", leftOut);
    }

private:
    static fs::path Built() { return VORN_GAME_DIR; }

    testing_support::TempDir mDir;
};

TEST(MissingData, TheStartNamesTheMissingFolderOrTheMissingOrDamagedArchive) {
    struct Case {
        const char* what;
        std::function<void(GameFolder&)> make;
        const char* reason;
        const char* named;
    } cases[] = {
        {"no data folder", [](GameFolder& f) { f.LinkArchive(); }, "its data folder is missing", "/data"},
        {"no archive", [](GameFolder& f) { f.LinkDataWithout("none"); }, "its archive is missing", "/main.pak"},
        {"an archive cut short",
         [](GameFolder& f) {
             f.LinkDataWithout("none");
             f.CutArchive(600000);
         },
         "its archive is damaged", "/main.pak"},
        {"an empty archive",
         [](GameFolder& f) {
             f.LinkDataWithout("none");
             f.CutArchive(0);
         },
         "its archive is damaged", "/main.pak"},
    };
    const platform::DebugOutputHook previous = platform::SetDebugOutputHook([](const std::string&) {});
    for (const Case& c : cases) {
        GameFolder folder;
        c.make(folder);
        testing_support::ScopedWorkingFolder keep(platform::GetWorkingFolder());
        testing_support::HarnessGameApp app(folder.Str());
        const std::string& error = app.StartupError();
        EXPECT_NE(error.find("The game cannot start"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(folder.Str() + c.named), std::string::npos) << c.what << ": " << error;
    }
    platform::SetDebugOutputHook(previous);
}

TEST(MissingData, MissingPicturesEndTheStartWithOneMessageFromTheMainThread) {
    GameFolder folder;
    folder.LinkArchive();
    folder.LinkDataWithout("images/menu");  // the menus' pictures, loaded beside the rest
    GameHarness::Options options;
    options.dataFolder = folder.Str();
    GameHarness game(options);
    ASSERT_EQ(game.app->StartupError(), "");
    ASSERT_TRUE(game.WaitForLoadingThread());
    // The loading threads opened nothing: no box, no fatal error.
    EXPECT_TRUE(game.app->messages.empty()) << game.app->messages.size() << " boxes, the first: "
                                            << game.app->messages.front();
    EXPECT_TRUE(game.app->fatalErrors.empty());

    game.Step(1);  // the hand-over
    ASSERT_EQ(game.app->fatalErrors.size(), 1u);
    const std::string& said = game.app->fatalErrors[0];
    EXPECT_NE(said.find("a file of its data is missing or damaged"), std::string::npos) << said;
    EXPECT_NE(said.find(folder.Str() + "/data/images/"), std::string::npos) << said;  // as the player finds it
    EXPECT_NE(said.find(" more"), std::string::npos) << said;  // one message for them all
    EXPECT_TRUE(game.app->mShutdown);
    EXPECT_EQ(game.app->ExitCode(), 1);
    EXPECT_EQ(gStartupState, 0);  // the load was not taken
    EXPECT_TRUE(game.app->messages.empty());
}

TEST(MissingData, ALaterLoadSaysOnceWhatItCouldNotReadAndGoesOn) {
    GameHarness game(game_test::WithPlayer());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    game.app->OpenLoadingDialog(SCREEN_SHOP, SCREEN_MAIN_MENU);
    ASSERT_TRUE(game.StepUntil([&] { return game.app->GetLoadingMode() == GameApp::LOADING_SHOP; }, 200));
    ASSERT_TRUE(game.WaitForLoadingThread());
    // What the shop's loaders could not read, as they report it.
    game.app->NoteLoadingFault("data\\images\\shop\\gone.png");
    game.app->NoteLoadingFault("data\\images\\shop\\gone.png");
    ASSERT_TRUE(game.StepUntil([&] { return game.app->GetLoadingDialog() == nullptr; }, 200));
    ASSERT_EQ(game.app->messages.size(), 1u);
    EXPECT_NE(game.app->messages[0].find("data\\images\\shop\\gone.png"), std::string::npos) << game.app->messages[0];
    EXPECT_EQ(game.app->messages[0].find(" more"), std::string::npos) << game.app->messages[0];
    EXPECT_TRUE(game.app->fatalErrors.empty());
    ASSERT_TRUE(game.FinishFade());
    EXPECT_EQ(game.CurrentScreenSlot(), SCREEN_SHOP);
    EXPECT_EQ(game.app->ExitCode(), 0);
}

}  // namespace
