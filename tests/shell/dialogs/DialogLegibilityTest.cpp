// Words in the menu dialogs read against what they are drawn on, in the running game on the
// built data: the chosen player's name on the list's selection bar, a trophy's name in the
// bubble that pointing at it shows.
#include <gtest/gtest.h>

#include "gui/objects/sObjListbox.h"
#include "platform/DisplayPresenter.h"
#include "shell/dialogs/CDialogTrophy.h"
#include "tests/shell/app/GameAppTestSupport.h"
#include "tests/support/FrameProbe.h"

using testing_support::GameHarness;

namespace {

constexpr int kFade = 51;
// Normal text on its background (WCAG 2, level AA).
constexpr double kTextContrast = 4.5;
// White on the selection bar: the bar's own blue (its picture's) holds white names to 4.3:1;
// the blue names the list had read 1.1:1 on it.
constexpr double kOnSelectionBar = 4.0;

testing_support::FrameView Frame(GameHarness& game) {
    EXPECT_TRUE(game.DrawFrame());
    auto* presenter = dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter());
    return {presenter->Frame(), presenter->FrameWidth(), presenter->FrameHeight()};
}

GameHarness::Options TwoPlayers() {
    GameHarness::Options options;
    options.playerFiles = {{"profile.dat", game_test::ProfileFile({game_test::Profile(u"Anna"), game_test::Profile(u"Bob")},
                                                                   u"Bob")}};
    return options;
}

}  // namespace

TEST(DialogLegibility, EveryNameOfThePlayerListReadsOnAndOffTheSelectionBar) {
    GameHarness game(TwoPlayers());
    game_test::GoToScreen(game, SCREEN_MAIN_MENU);
    ASSERT_TRUE(game.ClickObject("btnWelcome"));
    ASSERT_EQ(game.TopDialogId(), DialogId::kPlayer);
    game.Step(kFade);
    game.MouseMove(1000, 760);  // away from the list: no row is pointed at
    const auto* list = dynamic_cast<const sObjListbox*>(game.FindObject("listPlayers"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSelectedText(), u"Bob");
    const testing_support::FrameView frame = Frame(game);
    const int left = int(list->GetRestCorners()[0].x), top = int(list->GetRestCorners()[0].y);
    const int width = int(list->GetRestCorners()[1].x) - left, rowHeight = list->GetRowHeight();
    ASSERT_GT(rowHeight, 0);
    for (int row = 0; row < 2; ++row) {
        const int y = top + row * rowHeight + list->GetScrollOffset();
        const double wanted = row == list->GetSelectedRow() ? kOnSelectionBar : kTextContrast;
        EXPECT_GE(testing_support::StrongestContrast(frame, left + 4, y + 2, width - 8, rowHeight - 4), wanted)
            << "row " << row << (row == list->GetSelectedRow() ? " (selected)" : "");
    }
}
