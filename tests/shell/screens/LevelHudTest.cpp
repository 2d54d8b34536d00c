// The level's HUD on the built data, drawn by the running game: the clock's hand shows the
// time left, sweeping over the dial in the corner, and the chain's word and count stand
// apart inside their panel.
#include <gtest/gtest.h>

#include "game/level/ChainTextPlacement.h"
#include "game/level/LevelText.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/tables/TextTable.h"
#include "platform/DisplayPresenter.h"
#include "tests/shell/minigames/RunningLevelFixture.h"

namespace {

class LevelHud : public RunningLevelFixture {
protected:
    std::vector<uint32_t> Frame() {
        EXPECT_TRUE(game.DrawFrame());
        return dynamic_cast<platform::HeadlessPresenter*>(game.app->GetPresenter())->Frame();
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1,
                         int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += a[size_t(y) * 1024 + size_t(x)] != b[size_t(y) * 1024 + size_t(x)];
        return n;
    }
};

}  // namespace

TEST_F(LevelHud, TheClockHandSweepsFromTwelveToThreeOClockOverTheDial) {
    game.MouseMove(600, 300);
    ASSERT_FALSE(level->levelClosed);
    level->elapsedMs = 0;
    const std::vector<uint32_t> start = Frame();
    level->elapsedMs = level->levelTimeMs - 10;
    const std::vector<uint32_t> end = Frame();
    // At the end the hand lies to the right of its pivot (8, 760), beyond the reach of the
    // turning mask under the dial; at the start it stands above the pivot.
    EXPECT_GT(Differing(start, end, 60, 735, 110, 768), 50) << "the hand reaches three o'clock";
    EXPECT_GT(Differing(start, end, 0, 650, 30, 700), 50) << "the hand left twelve o'clock";
}

// The chain's word and count, each measured by the ink it leaves drawn alone in the panel's
// font where the panel places it (the panel's own shading does not enter the measure), stand
// at least 5 columns apart and end clear of the panel's frame; the running game writes them
// there. Over counts of one to three digits.
TEST_F(LevelHud, TheChainsWordAndCountStandApartInsideTheirPanel) {
    game.MouseMove(600, 300);
    Font* font = Services().GetFont("FONT_BLUE_BOLD");
    ASSERT_NE(font, nullptr);
    const std::u16string word = GetTextByKey("txtCombo");
    // The columns a string inks drawn alone at x on the panel's text line.
    auto inkedColumns = [&](const std::u16string& text, int x) {
        MemoryImage canvas;
        canvas.Create(1024, 768);
        Graphics g(&canvas);
        g.SetFont(font);
        g.SetColor(RgbaColor{255, 255, 255, 255});
        g.DrawString(text, x, 729);
        std::pair<int, int> columns{1024, -1};
        for (int y = 700; y < 768; ++y)
            for (int px = 300; px < 560; ++px)
                if ((canvas.GetBits()[size_t(y) * 1024 + size_t(px)] >> 24) != 0)
                    columns = {std::min(columns.first, px), std::max(columns.second, px)};
        return columns;
    };
    for (int length : {2, 12, 99, 345}) {
        SCOPED_TRACE(length);
        const std::u16string count = u"x " + IntText(length);
        MemoryImage measure;
        measure.Create(1, 1);
        Graphics widths(&measure);
        widths.SetFont(font);
        const ChainTextPlacement at = PlaceChainText(widths.StringWidth(word), widths.StringWidth(count));
        const auto [wordLeft, wordRight] = inkedColumns(word, at.wordX);
        const auto [countLeft, countRight] = inkedColumns(count, at.countX);
        ASSERT_LE(wordLeft, wordRight) << "the word draws nothing";
        ASSERT_LE(countLeft, countRight) << "the count draws nothing";
        EXPECT_GE(wordLeft, kChainWordMinX);
        EXPECT_GE(countLeft - wordRight - 1, 5);
        EXPECT_LE(countRight, kChainRight);

        // The running game writes both where they were measured.
        level->tasks.chainKind = 1;
        level->tasks.chainLength = length;
        const std::vector<uint32_t> written = Frame();
        level->tasks.chainKind = 26;
        const std::vector<uint32_t> none = Frame();
        EXPECT_GT(Differing(written, none, at.countX, 712, countRight + 1, 736), 0) << "no count written";
    }
}
