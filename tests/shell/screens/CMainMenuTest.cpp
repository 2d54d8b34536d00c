// The main menu: the first start's name question, the greeting and the buttons.
#include <gtest/gtest.h>

#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjText.h"
#include "shell/dialogs/CDialogName.h"
#include "game/GameIds.h"
#include "shell/screens/CMainMenu.h"
#include "tests/shell/dialogs/MenuFixture.h"

using namespace menu_test;

namespace {

// Holds a main menu without the rest of the application. The services record opened dialogs and
// played sounds, the host records screen requests, and the tests compare those records.
struct MainMenuTest : ::testing::Test {
    OwningServices services;
    RecordingHost host;
    MenuData data;
    std::unique_ptr<CMainMenu> menu;

    MainMenuTest() { services.sounds["SOUND_BTN_CLK"] = 3; }
    // Kept out of the constructor so that a test can first create a profile or hold back the fade,
    // which the menu reacts to.
    void Build() {
        menu = std::make_unique<CMainMenu>("mnMainMenu");
        menu->OnAddedToManager(nullptr);
        host.mainMenu = menu.get();
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i) menu->Update();
    }
    std::u16string Welcome() const {
        return dynamic_cast<const sObjText*>(menu->FindObject("welcome"))->GetText();
    }
};

}  // namespace

TEST_F(MainMenuTest, AFirstStartAsksForANameOnceTheFadeHasFinishedAndOnlyOnce) {
    host.fadeFinished = false;
    Build();
    // While the fade runs, 20 updates must not bring up the question.
    Updates(20);
    EXPECT_TRUE(services.opened.empty());
    EXPECT_EQ(Welcome(), u"Welcome,");

    host.fadeFinished = true;
    Updates(30);
    EXPECT_EQ(services.opened, (std::vector<int32_t>{DialogId::kName}));
    EXPECT_TRUE(menu->IsNameDialogOpen());

    auto* name = services.Open<CDialogName>(DialogId::kName);
    ASSERT_NE(name, nullptr);
    Step(*name);
    Type(*name, u"Anna");
    // 13 is the Enter key, which accepts the typed name.
    name->KeyChar(13);
    Step(*name);
    EXPECT_EQ(services.Open<CDialogName>(DialogId::kName), nullptr);
    EXPECT_FALSE(menu->IsNameDialogOpen());
    EXPECT_EQ(Welcome(), u"Welcome, Anna");
    // With a player present, 30 more updates must leave the count of opened dialogs at one.
    Updates(30);
    EXPECT_EQ(services.opened.size(), 1u);
}

TEST_F(MainMenuTest, EachButtonOpensItsDialogWithAClickSound) {
    ASSERT_TRUE(CreateProfile(u"Anna"));
    Build();
    EXPECT_EQ(Welcome(), u"Welcome, Anna");
    const std::pair<const char*, int32_t> cases[] = {
        {"btnOptions", DialogId::kOptions},     {"btnExit", DialogId::kExit},     {"btnWelcome", DialogId::kPlayer},
        {"btnHighscore", DialogId::kScores},    {"btnTrophy", DialogId::kTrophy},
    };
    for (const auto& [button, id] : cases) {
        // Cleared for each button, so the exact comparisons below prove one dialog and one click
        // sound, the 3 registered by the fixture.
        services.opened.clear();
        services.playedSounds.clear();
        ClickObject(*menu, button);
        EXPECT_EQ(services.opened, (std::vector<int32_t>{id})) << button;
        EXPECT_EQ(services.playedSounds, (std::vector<int32_t>{3})) << button;
        // Closed and flushed so that the next button starts without a dialog open.
        services.CloseDialogById(id);
        services.Flush();
    }
    // The player list freezes the hero until it closes and refreshes the greeting.
    EXPECT_TRUE(menu->IsNameDialogOpen());
    menu->UpdateWelcomeText();
    EXPECT_FALSE(menu->IsNameDialogOpen());
}

TEST_F(MainMenuTest, StartLoadsTheLevelPlaysADueSlideOrOpensTheMap) {
    ASSERT_TRUE(CreateProfile(u"Anna"));
    Build();
    // One start situation with what it must cause: either a loading dialog or a plain screen
    // request, the other list staying empty.
    struct Case {
        uint8_t levelStart;
        bool slideDue;
        std::vector<ScreenRequest> loading;
        std::vector<ScreenRequest> requests;
    };
    // The first case has both the level flag and a due slide, and shows that the flag wins.
    // Without it a due slide comes before the map.
    const Case cases[] = {
        {1, true, {{SCREEN_GAME, SCREEN_MAIN_MENU}}, {}},
        {0, true, {}, {{SCREEN_SLIDE, SCREEN_MAIN_MENU}}},
        {0, false, {}, {{SCREEN_MAP, SCREEN_MAIN_MENU}}},
    };
    for (const Case& c : cases) {
        host.loadingDialogs.clear();
        host.requests.clear();
        host.slideDue = c.slideDue;
        gCurrentProfile->levelStartFlag = c.levelStart;
        ClickObject(*menu, "btnStart");
        EXPECT_EQ(host.loadingDialogs, c.loading);
        EXPECT_EQ(host.requests, c.requests);
    }
}

TEST_F(MainMenuTest, WithoutAPlayerTheButtonsThatNeedOneOnlyAskForAName) {
    // With the fade unfinished the menu does not ask by itself, so the question must come from the
    // click.
    host.fadeFinished = false;
    Build();
    // The record is not cleared between clicks: the first button opens the question, and the other
    // two must add nothing to it.
    for (const char* button : {"btnStart", "btnOptions", "btnTrophy"}) {
        ClickObject(*menu, button);
        EXPECT_EQ(services.opened, (std::vector<int32_t>{DialogId::kName})) << button;
    }
    EXPECT_TRUE(host.requests.empty());
    EXPECT_TRUE(host.loadingDialogs.empty());
    host.fadeFinished = true;
    Updates(5);
    EXPECT_EQ(services.opened.size(), 1u);  // the open question is not asked again
}
