// The bento board: the pieces on the mat, filling the cells in order by mouse, mistakes and
// the shake, grading, ignored clicks, data the board refuses.
#include <algorithm>
#include <cmath>

#include "game/proto/cBentoProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogBento.h"
#include "tests/shell/minigames/FoodBoardsFixture.h"

using namespace food_boards_test;

namespace {

constexpr int32_t kBentoId = 131;

struct BentoTest : FoodBoardsTest {
    CDialogBento* Open(cCustomer* customer) {
        return Show(new CDialogBento("dlgBento", kBentoId, customer, nullptr, nullptr, 0));
    }
    // A piece on the mat that fits the current cell, or one that does not.
    static const cBentoPiece* Find(const CDialogBento& bento, bool fits) {
        // After the last cell there is no current cell, and both searches then return null. Pieces
        // already flying or placed are passed over, so repeated calls work through what is left on
        // the mat.
        const cBentoField* cell = bento.GetCurrentField();
        for (const cBentoPiece& piece : bento.GetPieces())
            if (piece.state == cBentoPiece::kOnMat && cell != nullptr && (piece.food->shape == cell->shape) == fits)
                return &piece;
        return nullptr;
    }
    // Makes one mistake and waits until the shake is over, so the next click starts from normal
    // play. A failed assert leaves only this helper, not the test that called it.
    void Wrong(CDialogBento& bento) {
        ClickCentre(bento, Find(bento, false));
        ASSERT_EQ(bento.GetPhase(), CDialogBento::kMistakeShown);
        ASSERT_TRUE(UpdateUntil(bento, [&] { return bento.GetPhase() == CDialogBento::kPlaying; }));
    }
};

}  // namespace

TEST_F(BentoTest, ThePiecesLieInARowCentredOnTheMat) {
    auto* proto = dynamic_cast<cBentoProto*>(FindProtoByName("mini_bento0"));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->fields.size(), 3u);
    EXPECT_EQ(proto->mattCentreX, 600);
    EXPECT_EQ(proto->mattCentreY, 650);
    EXPECT_EQ(proto->foods[2].shape, cBentoProto::kLying);

    CDialogBento* bento = Open(AddCustomer("cat", 1));
    ASSERT_EQ(bento->GetPieces().size(), 3u);
    // Widths 20 + 60 + 40 and two gaps of 10: the row starts at 600 - 140 / 2.
    float left = 530.0f;
    std::vector<int32_t> shapes;
    // The order of the pieces is left open: left moves on by each piece's own width and the gap of
    // 10. If the 20 wide piece comes first, its centre is at 540 and the next piece starts at 560.
    for (const cBentoPiece& piece : bento->GetPieces()) {
        EXPECT_EQ(piece.x, left + piece.width / 2.0f);
        EXPECT_EQ(piece.y, 650.0f);
        left += piece.width + 10.0f;
        shapes.push_back(piece.food->shape);
    }
    // Sorted because the mat may hold the shapes in any order; what counts is one piece for each
    // of the three cells.
    std::sort(shapes.begin(), shapes.end());
    EXPECT_EQ(shapes, (std::vector<int32_t>{0, 1, 2}));
    // Before anything is pointed at, the portrait shows the good grade.
    EXPECT_EQ(bento->GetGrade(0), 3);
}

// One row of the grading table. The grade is what the board shows while open; folded is the
// verdict passed on when it closes, on another scale: 3 becomes 4, 2 stays 2 and 1 becomes 0.
struct GradeCase {
    int mistakes;
    int32_t grade;
    int32_t folded;
    int32_t reward;
    int32_t levelCoins;  // at mood level 2
};

TEST_F(BentoTest, TheMistakesSetTheGradeAndTheReward) {
    // Only a game without mistakes pays: the reward of 20 times the mood level plus one, 20 * 3 =
    // 60. One mistake costs a grade and the reward, the second costs another grade, and a third
    // changes nothing more.
    const GradeCase cases[] = {{0, 3, 4, 20, 60}, {1, 2, 2, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0}};
    for (const GradeCase& c : cases) {
        SCOPED_TRACE(c.mistakes);
        level_test::FakeLevelObject object(kObjCustomer, nullptr);
        // Queued before the board is played, so that the object is there to record the service
        // when the board closes.
        QueueRequest(kMiniBento, &object);
        CDialogBento* bento = Open(AddCustomer("cat", 2));
        for (int i = 0; i < c.mistakes; ++i) Wrong(*bento);
        for (uint32_t cell = 0; cell < 3; ++cell) {
            EXPECT_EQ(bento->GetNextCell(), cell);
            ClickCentre(*bento, Find(*bento, true));
            // The cell counts as filled at the click, before the piece has landed, so the next
            // piece can be clicked without any update between.
            ASSERT_EQ(bento->GetNextCell(), cell + 1);
        }
        EXPECT_EQ(bento->GetPhase(), CDialogBento::kFilled);
        EXPECT_EQ(bento->GetMistakes(), c.mistakes);
        EXPECT_EQ(bento->GetGrade(0), c.grade);
        EXPECT_EQ(bento->GetReward(0), c.reward);
        ASSERT_GT(RunUntilClosed(*bento, kBentoId), 0);
        // The first number is the folded verdict and the third the grade as the board showed it.
        EXPECT_EQ(object.service, (std::vector<int>{c.folded, -1, c.grade, c.levelCoins}));
        // Every piece ended in its cell.
        for (const cBentoPiece& piece : bento->GetPieces()) EXPECT_EQ(piece.state, cBentoPiece::kPlaced);
        services.Flush();
    }
}

TEST_F(BentoTest, APlacedPieceFliesIntoTheCentreOfItsCell) {
    CDialogBento* bento = Open(AddCustomer("cat", 1));
    // The pointer is kept over the flight: the piece stays in the board's list and only its state
    // and place change.
    const cBentoPiece* piece = Find(*bento, true);
    ClickCentre(*bento, piece);
    EXPECT_EQ(piece->state, cBentoPiece::kFlying);
    for (int i = 0; i < 15; ++i) bento->Update();
    EXPECT_EQ(piece->state, cBentoPiece::kPlaced);
    // The tall cell at the box's corner (500, 100), its picture 24 x 64.
    EXPECT_EQ(piece->x, 512.0f);
    // Half the picture's size from the cell's corner: 500 + 24 / 2 = 512 and 100 + 64 / 2 = 132.
    EXPECT_EQ(piece->y, 132.0f);
}

TEST_F(BentoTest, TheSameWrongPieceTwiceCountsTwiceAndRestartsTheShake) {
    CDialogBento* bento = Open(AddCustomer("cat", 1));
    const cBentoPiece* wrong = Find(*bento, false);
    ClickCentre(*bento, wrong);
    // Thirty updates lead into the shake but not to its end, which comes at the 51st.
    for (int i = 0; i < 30; ++i) bento->Update();
    ASSERT_EQ(bento->GetPhase(), CDialogBento::kMistakeShown);
    // During the shake the pointer's piece does not change, but a press still counts.
    Move(*bento, 10, 10);
    EXPECT_EQ(bento->GetHovered(), wrong);
    // The press lands on empty mat, yet it counts against the piece still held as hovered, not
    // against what lies at 10, 10.
    bento->MouseDown(10, 10, 1);
    EXPECT_EQ(bento->GetMistakes(), 2);
    EXPECT_EQ(bento->GetPhaseTime(), 0u);
    // Shows that the shake began again: without a restart it would have ended 21 updates after the
    // second press, at 30 + 21 = 51. Instead it lasts through 50 more and ends with the next one.
    for (int i = 0; i < 50; ++i) bento->Update();
    EXPECT_EQ(bento->GetPhase(), CDialogBento::kMistakeShown);
    bento->Update();
    EXPECT_EQ(bento->GetPhase(), CDialogBento::kPlaying);
    // Pointing again after the shake: one mistake more than one shows in the portrait.
    Move(*bento, int32_t(wrong->x), int32_t(wrong->y));
    bento->Update();
    EXPECT_EQ(bento->GetGrade(0), 1);
}

TEST_F(BentoTest, PressesBesideThePiecesAndAfterTheLastCellAreIgnored) {
    CDialogBento* bento = Open(AddCustomer("cat", 1));
    Click(*bento, 100, 100);
    Click(*bento, 600, 400);
    EXPECT_EQ(bento->GetMistakes(), 0);
    EXPECT_EQ(bento->GetPhase(), CDialogBento::kPlaying);
    for (int cell = 0; cell < 3; ++cell) ClickCentre(*bento, Find(*bento, true));
    // The result is set as soon as the last cell is taken, with no update needed.
    ASSERT_EQ(bento->GetResult(), 1);
    // The pieces are clicked where they are now and, after an update has moved the board on, where
    // they are then. Neither round may add a mistake to a finished game.
    for (const cBentoPiece& piece : bento->GetPieces()) Click(*bento, int32_t(piece.x), int32_t(piece.y));
    bento->Update();
    for (const cBentoPiece& piece : bento->GetPieces()) Click(*bento, int32_t(piece.x), int32_t(piece.y));
    EXPECT_EQ(bento->GetMistakes(), 0);
    EXPECT_EQ(bento->GetResult(), 1);
    EXPECT_EQ(bento->GetGrade(0), 4);  // folded once the board has ended
}

TEST_F(BentoTest, DrawingTheBoardNeverMovesTheWorldsGenerator) {
    CDialogBento* bento = Open(AddCustomer("cat", 1));
    // A mistake is made first so that the drawing of the shake is covered as well. If drawing took
    // numbers from the world's generator, the game's course would depend on how many frames were
    // drawn.
    ClickCentre(*bento, Find(*bento, false));
    ASSERT_EQ(bento->GetPhase(), CDialogBento::kMistakeShown);
    ExpectDrawingLeavesTheWorldsGenerator(*bento);
}

TEST_F(BentoTest, BoxesThatCannotBeFilledAreNotOpened) {
    std::string noSquareFood = kBentoIni;
    // Renaming the section, with a name of the same length, takes the square food away while the
    // cell that needs it remains.
    noSquareFood.replace(noSquareFood.find("[egg]"), 5, "[xyz]");
    // Everything from the first cell's section onwards is cut off, so the foods remain but there
    // is nothing to fill.
    std::string noFields = kBentoIni.substr(0, kBentoIni.find("[field0]"));
    std::string squareWithoutPicture = noSquareFood + "[egg]\nshape=box\n";
    const std::pair<const char*, std::string> cases[] = {
        {"a cell no food fits", noSquareFood},
        {"no cells", noFields},
        {"the only square food has no picture", squareWithoutPicture},
        {"no file", ""},
    };
    for (const auto& [what, ini] : cases) {
        SCOPED_TRACE(what);
        WriteBoards(TeaIni(), ini, kBlenderIni + BlenderItems());
        // Looked up again after each WriteBoards, so that the entry belongs to the data just
        // written.
        auto* proto = dynamic_cast<cBentoProto*>(FindProtoByName("mini_bento0"));
        ASSERT_NE(proto, nullptr);
        EXPECT_FALSE(proto->IsPlayable());
        EXPECT_EQ(FromFactory(kMiniBento, "dlgBento", kBentoId), nullptr);
    }
    // The same call with good data does give a board, so the nulls above come from the boxes and
    // not from the way the factory is asked.
    WriteBoards(TeaIni(), kBentoIni, kBlenderIni + BlenderItems());
    EXPECT_NE(dynamic_cast<CDialogBento*>(FromFactory(kMiniBento, "dlgBento", kBentoId).get()), nullptr);
}

TEST_F(BentoTest, ABoxHoldsAtMost32CellsAndHostileNumbersReadAsZero) {
    std::string ini = kBentoIni;
    // Adds cells 3 to 39 to the three already there, 40 in all, of which the first 32 places are
    // all that the box can hold.
    for (int i = 3; i < 40; ++i) ini += "[field" + std::to_string(i) + "]\nx=1\ny=2\nshape=box\n";
    ini.replace(ini.find("step=10"), 7, "step=2147483647");
    WriteBoards(TeaIni(), ini, kBlenderIni + BlenderItems());
    auto* proto = dynamic_cast<cBentoProto*>(FindProtoByName("mini_bento0"));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->fields.size(), size_t(cBentoProto::kMaxFields));
    // The huge step is dropped to 0 rather than cut to some limit, and the box still opens: pieces
    // would then lie side by side without a gap.
    EXPECT_EQ(proto->step, 0);
    EXPECT_TRUE(proto->IsPlayable());
}
