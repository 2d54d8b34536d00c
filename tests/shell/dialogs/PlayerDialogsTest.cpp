// The player list and the name question, driven by clicks and typed keys.
#include <gtest/gtest.h>

#include "gui/data/ProfileStore.h"
#include "gui/objects/sObjEditBox.h"
#include "gui/objects/sObjListbox.h"
#include "shell/dialogs/CDialogName.h"
#include "shell/dialogs/CDialogPlayer.h"
#include "shell/dialogs/ConfirmDialogs.h"
#include "game/GameIds.h"
#include "tests/shell/dialogs/MenuFixture.h"

using namespace menu_test;

namespace {

// Creates no profile, so a test starts with an empty list unless it adds players itself.
struct PlayerDialogsTest : ::testing::Test {
    OwningServices services;
    RecordingHost host;
    MenuData data;

    // The owner is the player dialog whose list the name dialog brings up to date; null when the
    // question stands alone. The returned dialog belongs to the services and must not be deleted
    // by the test.
    CDialogName* OpenNameDialog(CDialogPlayer* owner = nullptr) {
        auto* dialog = new CDialogName("dlgName", DialogId::kName, owner);
        ShowFully(dialog);
        return dialog;
    }
};

}  // namespace

TEST_F(PlayerDialogsTest, EnterCreatesTheTypedProfileOnceAndCloses) {
    CDialogName* dialog = OpenNameDialog();
    ASSERT_NE(dialog->GetEditBox(), nullptr);
    Type(*dialog, u"Anna");
    dialog->KeyChar(13);
    dialog->KeyChar(13);  // a second Enter during the fade-out
    // A click and a direct call follow the two Enters, so confirming is tried four times in all. A
    // second acceptance would find the name taken and open the duplicate message, which would show
    // up in the list of opened dialogs below.
    ClickObject(*dialog, "btnYes");
    dialog->OnClick("btnYes");
    ASSERT_EQ(gProfiles.size(), 1u);
    EXPECT_EQ(NameOf(gCurrentProfile->name), u"Anna");
    EXPECT_EQ(services.opened, (std::vector<int32_t>{DialogId::kName}));  // no duplicate-name message
    Step(*dialog);
    EXPECT_EQ(services.Open<CDialogName>(DialogId::kName), nullptr);
}

TEST_F(PlayerDialogsTest, BlankAndTakenNamesOpenAMessageAndKeepTheDialogOpen) {
    // These are exactly 19 characters, the longest name that is kept whole.
    ASSERT_TRUE(CreateProfile(u"abcdefghijklmnopqrs"));
    struct Case {
        const char16_t* typed;
        int32_t message;
    };
    const Case cases[] = {
        {u"", DialogId::kEmpty},
        {u"   ", DialogId::kEmpty},
        {u"abcdefghijklmnopqrs", DialogId::kDuplicate},
    };
    for (const Case& c : cases) {
        CDialogName* dialog = OpenNameDialog();
        Type(*dialog, c.typed);
        dialog->KeyChar(13);
        EXPECT_FALSE(dialog->IsClosing()) << c.message;
        CBaseDialog* message = services.Open<CBaseDialog>(c.message);
        ASSERT_NE(message, nullptr) << c.message;
        Step(*message);
        ClickObject(*message, "btnOK");
        Step(*message);
        EXPECT_EQ(services.Open<CBaseDialog>(c.message), nullptr);
        // When the message has closed, the focus must be back on the name dialog, so that typing
        // can go on.
        EXPECT_EQ(services.focusedWidgets.back(), dialog);
        // The refused dialog never closes by itself. It is closed by hand and deleted, so that the
        // next case starts with an empty edit box; no handler is running here, so Flush may delete
        // it.
        services.CloseDialogById(DialogId::kName);
        services.Flush();
    }
    EXPECT_EQ(gProfiles.size(), 1u);
    // The taken name is found after the cut to 19 units too.
    EXPECT_FALSE(CreateProfile(u"abcdefghijklmnopqrsTUV"));
    // Tabs and the wide ideographic space U+3000 count as blank too, while one letter between
    // spaces is enough for a name.
    EXPECT_TRUE(IsBlankName(u" \t\u3000"));
    EXPECT_FALSE(IsBlankName(u" a "));
}

TEST_F(PlayerDialogsTest, WithoutAProfileOnlyCreateAndScrollingAct) {
    auto* player = new CDialogPlayer("dlgPlayer", DialogId::kPlayer, nullptr);
    ShowFully(player);
    // With no player to choose or delete, OK must not close the dialog and Delete must not ask.
    // The list of opened dialogs below confirms the second part.
    for (const char* button : {"btnOK", "btnDelete"}) {
        ClickObject(*player, button);
        EXPECT_FALSE(player->IsClosing()) << button;
    }
    ClickObject(*player, "btnUp");
    ClickObject(*player, "btnDown");
    EXPECT_EQ(services.opened, (std::vector<int32_t>{DialogId::kPlayer}));
    EXPECT_TRUE(services.playedSounds.empty());

    ClickObject(*player, "btnCreate");
    CDialogName* name = services.Open<CDialogName>(DialogId::kName);
    ASSERT_NE(name, nullptr);
    Step(*name);
    Type(*name, u"Boris");
    ClickObject(*name, "btnYes");
    // The new player reaches the list while the name dialog closes, so the fade-out has to pass
    // before the list is checked.
    Step(*name);
    // The owner's list shows the new player, who can now leave the dialog.
    EXPECT_EQ(player->GetList()->GetItems(), (std::vector<std::u16string>{u"Boris"}));
    EXPECT_EQ(player->GetList()->GetSelectedText(), u"Boris");
    ClickObject(*player, "btnOK");
    EXPECT_TRUE(player->IsClosing());
}

TEST_F(PlayerDialogsTest, ChoosingARowSelectsItsProfileAndClearsTheOldOnesSavedGame) {
    ASSERT_TRUE(CreateProfile(u"Anna"));
    ASSERT_TRUE(CreateProfile(u"Boris"));
    // Both players get a saved game, so that the checks can tell whose flag was cleared. New
    // profiles go to the end and become current: the front is Anna, the back is Boris.
    gProfiles.front().savedGameFlag = 1;
    gProfiles.back().savedGameFlag = 1;
    auto* player = new CDialogPlayer("dlgPlayer", DialogId::kPlayer, nullptr);
    ShowFully(player);
    EXPECT_EQ(player->GetList()->GetSelectedText(), u"Boris");

    // Choosing the current row again is no change of player and must not cost the saved game.
    player->OnListSelect("listPlayers", u"Boris");  // the current row again
    EXPECT_EQ(gProfiles.back().savedGameFlag, 1);
    player->OnListSelect("listPlayers", u"Anna");
    // Only the player being left loses the flag; the one being chosen keeps it.
    EXPECT_EQ(gProfiles.back().savedGameFlag, 0);
    EXPECT_EQ(gProfiles.front().savedGameFlag, 1);
    EXPECT_EQ(NameOf(gCurrentProfile->name), u"Anna");
    // A selection that comes from a list of another name is ignored, even though the text is a
    // valid player.
    player->OnListSelect("otherList", u"Boris");
    EXPECT_EQ(NameOf(gCurrentProfile->name), u"Anna");
}

TEST_F(PlayerDialogsTest, AClosingPlayerDialogOpensNoChildDialog) {
    ASSERT_TRUE(CreateProfile(u"Anna"));
    auto* player = new CDialogPlayer("dlgPlayer", DialogId::kPlayer, nullptr);
    ShowFully(player);
    ClickObject(*player, "btnOK");
    ASSERT_TRUE(player->IsClosing());
    // The handlers are called directly during the fade-out. A child dialog opened now would
    // outlive the dialog it belongs to.
    player->OnClick("btnCreate");
    player->OnClick("btnDelete");
    player->OnListSelect("listPlayers", u"Anna");
    EXPECT_EQ(services.opened, (std::vector<int32_t>{DialogId::kPlayer}));
    Step(*player);
    EXPECT_EQ(services.Open<CDialogPlayer>(DialogId::kPlayer), nullptr);
}

TEST_F(PlayerDialogsTest, DeletingThroughThePlayerDialog) {
    ASSERT_TRUE(CreateProfile(u"Anna"));
    ASSERT_TRUE(CreateProfile(u"Boris"));
    auto* player = new CDialogPlayer("dlgPlayer", DialogId::kPlayer, nullptr);
    ShowFully(player);
    // Boris was created last and is selected, so he is the one deleted.
    ClickObject(*player, "btnDelete");
    auto* question = services.Open<CDialogDelete>(DialogId::kDelete);
    ASSERT_NE(question, nullptr);
    Step(*question);
    ClickObject(*question, "btnYes");
    Step(*question);
    EXPECT_EQ(player->GetList()->GetItems(), (std::vector<std::u16string>{u"Anna"}));
    // The current profile must move on to a player who still exists, here the only one left.
    EXPECT_EQ(NameOf(gCurrentProfile->name), u"Anna");
}
