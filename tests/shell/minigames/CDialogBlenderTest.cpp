// The blender board: the columns of fruits and junk, sending items by mouse, the recipe
// filling up, mistakes, the drink, grading, data the board refuses.
#include <algorithm>
#include <cmath>

#include "game/proto/cBlenderProto.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "shell/app/ShellFactories.h"
#include "shell/minigames/CDialogBlender.h"
#include "tests/shell/minigames/FoodBoardsFixture.h"

using namespace food_boards_test;

namespace {

// Plays the blender board through mouse calls and steps it by hand, one Update standing for 10 ms.
// A typical test opens the dialog for a customer, picks a standing item with Find, clicks it and
// runs the updates its flight needs before reading counts, grades or targets. Tests of the board's
// data write new ini text first, then look up the prototype again and ask the factory for a
// dialog, since bad data has to be caught before a board opens.
constexpr int32_t kBlenderId = 121;

struct BlenderTest : FoodBoardsTest {
    CDialogBlender* Open(cCustomer* customer, int32_t variant = 0) {
        return Show(new CDialogBlender("dlgBlender", kBlenderId, customer, nullptr, nullptr, variant));
    }
    // Takes the first item still standing in its column, so after a click the same call yields a
    // different item. The pointer leads into the board's own list: use it before a rejected item
    // is removed from there. Null means no such item is left.
    static const cBlenderPiece* Find(const CDialogBlender& blender, bool wanted) {
        for (const cBlenderPiece& piece : blender.GetPieces())
            if (piece.state == cBlenderPiece::kStanding && blender.GetProto()->InRecipe(piece.item) == wanted)
                return &piece;
        return nullptr;
    }
    // Sorted, so a comparison does not depend on the order in the columns; repeated items stay in
    // the list.
    static std::vector<int32_t> Items(const CDialogBlender& blender) {
        std::vector<int32_t> items;
        for (const cBlenderPiece& piece : blender.GetPieces()) items.push_back(piece.item);
        std::sort(items.begin(), items.end());
        return items;
    }
    // The three parts are joined as they are, so main and formula must each end with a line break.
    void WithBlender(const std::string& main, const std::string& formula) {
        WriteBoards(TeaIni(), kBentoIni, main + formula + BlenderItems());
    }
};

// Tests patch single entries by searching for their exact text, such as "elements_num=6", and
// replacing that many characters. Changing a value here makes the search fail and the replace
// throw.
const std::string kMainOfSix =
    "[main]\nleft_x=500\nleft_y=200\nright_x=800\nright_y=200\nstep=100\ncolumn_num=3\nelements_num=6\n"
    "x=650\ny=400\nsmall_step=20\n";

}  // namespace

TEST_F(BlenderTest, TheRecipeAndTheJunkStandInTwoColumns) {
    CDialogBlender* blender = Open(AddCustomer("cat", 1));
    // Apple 0, banana 1, kiwi 2 and one each of bone, cheese and fish.
    EXPECT_EQ(Items(*blender), (std::vector<int32_t>{0, 1, 2, 6, 7, 8}));
    std::vector<std::pair<float, float>> places;
    for (const cBlenderPiece& piece : blender->GetPieces()) places.push_back({piece.x, piece.y});
    // The list runs down the left column and then the right one, from y 200 in steps of 100. These
    // whole numbers are exact as floats, so plain equality works.
    const std::vector<std::pair<float, float>> expected = {{500, 200}, {500, 300}, {500, 400},
                                                           {800, 200}, {800, 300}, {800, 400}};
    EXPECT_EQ(places, expected);
    // The portrait keeps the first grade until an item is pointed at.
    EXPECT_EQ(blender->GetGrade(0), 1);
    const cBlenderPiece* fruit = Find(*blender, true);
    const cBlenderPiece* junk = Find(*blender, false);
    // The fruit comes first: junk gives grade 1, which is also the starting grade, so only a drop
    // from 3 shows that pointing at junk has an effect.
    Move(*blender, int32_t(fruit->x), int32_t(fruit->y));
    blender->Update();
    EXPECT_EQ(blender->GetGrade(0), 3);
    Move(*blender, int32_t(junk->x), int32_t(junk->y));
    blender->Update();
    EXPECT_EQ(blender->GetGrade(0), 1);
}

TEST_F(BlenderTest, ARecipeAsLongAsTheItemsHasNoJunk) {
    // The recipe has three fruits, and none of these counts exceeds that. The whole recipe must
    // still be on the board, even for 1 or -4.
    for (const char* count : {"3", "1", "-4"}) {
        SCOPED_TRACE(count);
        std::string main = kMainOfSix;
        main.replace(main.find("elements_num=6"), 14, std::string("elements_num=") + count);
        WithBlender(main, "[formula]\n0=apple\n1=kiwi\n2=banana\n");
        CDialogBlender* blender = Open(AddCustomer("cat", 1));
        EXPECT_EQ(Items(*blender), (std::vector<int32_t>{0, 1, 2}));
        services.Flush();
    }
}

struct GradeCase {
    int junk;
    int32_t grade;
    // The grade as the level object receives it: 3 arrives as 4, 2 as 2 and 1 as 0.
    int32_t folded;
    int32_t reward;
    int32_t levelCoins;  // at mood level 2
};

TEST_F(BlenderTest, EveryJunkItemCostsAMistakeAndTheRecipeEndsTheGame) {
    // The last case uses up all three junk items; the third mistake leaves the grade at 1. A clean
    // game pays 20, which at mood level 2 becomes (2 + 1) x 20 = 60.
    const GradeCase cases[] = {{0, 3, 4, 20, 60}, {1, 2, 2, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 0, 0, 0}};
    for (const GradeCase& c : cases) {
        SCOPED_TRACE(c.junk);
        // A new object for each case, so its service values come from this game alone.
        level_test::FakeLevelObject object(kObjCustomer, nullptr);
        QueueRequest(kMiniBlender, &object);
        CDialogBlender* blender = Open(AddCustomer("cat", 2));
        for (int i = 0; i < c.junk; ++i) {
            const size_t before = blender->GetPieces().size();
            ClickCentre(*blender, Find(*blender, false));
            // The flight takes 15 updates, and the mistake is counted by its end.
            for (int k = 0; k < 15; ++k) blender->Update();
            EXPECT_EQ(blender->GetMistakes(), i + 1);
            // The rejected item shows the wrong mark, then is gone 400 ms after it arrived.
            for (int k = 0; k < 39; ++k) blender->Update();
            EXPECT_EQ(blender->GetPieces().size(), before);
            blender->Update();
            EXPECT_EQ(blender->GetPieces().size(), before - 1);
        }
        for (int fruit = 0; fruit < 3; ++fruit) {
            // Mistakes alone do not decide the game: the result stays 0 until the last recipe
            // fruit is in.
            EXPECT_EQ(blender->GetResult(), 0);
            ClickCentre(*blender, Find(*blender, true));
            for (int k = 0; k < 15; ++k) blender->Update();
            EXPECT_EQ(blender->GetAdded(), fruit + 1);
        }
        EXPECT_EQ(blender->GetResult(), c.junk == 0 ? 1 : -1);
        EXPECT_EQ(blender->GetGrade(0), c.grade);
        EXPECT_EQ(blender->GetReward(0), c.reward);
        // The drink: 200 ms blending, 200 ms served, then the results.
        EXPECT_EQ(blender->GetPhase(), CDialogBlender::kBlending);
        EXPECT_FALSE(blender->ResultsSet());
        // Both stages together need 400 ms, or 40 updates, so 50 leaves a small margin.
        ASSERT_TRUE(UpdateUntil(*blender, [&] { return blender->ResultsSet(); }, 50));
        EXPECT_EQ(blender->GetPhase(), CDialogBlender::kDone);
        ASSERT_GT(RunUntilClosed(*blender, kBlenderId), 0);
        // A clean game hands over 4, -1, 3, 60.
        EXPECT_EQ(object.service, (std::vector<int>{c.folded, -1, c.grade, c.levelCoins}));
        services.Flush();
    }
}

TEST_F(BlenderTest, TwoItemsInTheAirShareAStackPlace) {
    CDialogBlender* blender = Open(AddCustomer("cat", 1));
    const cBlenderPiece* first = Find(*blender, true);
    // The target is fixed at the click from the number of items already in the blender. Nothing
    // has landed before the second click, so both get the same place.
    ClickCentre(*blender, first);
    const cBlenderPiece* second = Find(*blender, true);
    ClickCentre(*blender, second);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->targetX, 650.0f);
    // y + small step x recipe / 2 - small step x items in.
    EXPECT_EQ(first->targetY, 430.0f);
    EXPECT_EQ(second->targetY, 430.0f);
    for (int k = 0; k < 15; ++k) blender->Update();
    EXPECT_EQ(blender->GetAdded(), 2);
    const cBlenderPiece* third = Find(*blender, true);
    ClickCentre(*blender, third);
    // Two items are in by now: 430 - 20 x 2 = 390.
    EXPECT_EQ(third->targetY, 390.0f);
}

TEST_F(BlenderTest, ASecondPressOnAnItemAlreadySentCountsItOnce) {
    CDialogBlender* blender = Open(AddCustomer("cat", 1));
    const cBlenderPiece* fruit = Find(*blender, true);
    // Taken before the click, because the item leaves this place once it is sent.
    const int32_t x = int32_t(fruit->x), y = int32_t(fruit->y);
    Click(*blender, x, y);
    // A double click: the second press comes without a move.
    blender->MouseDown(x, y, 2);
    blender->MouseUp(x, y, 2);
    for (int k = 0; k < 30; ++k) blender->Update();
    // By now the fruit has landed; a press on its old, empty place must not send it again.
    blender->MouseDown(x, y, 1);
    for (int k = 0; k < 30; ++k) blender->Update();
    EXPECT_EQ(blender->GetAdded(), 1);
    EXPECT_EQ(fruit->state, cBlenderPiece::kInBlender);
}

TEST_F(BlenderTest, DrawingTheBoardNeverMovesTheWorldsGenerator) {
    CDialogBlender* blender = Open(AddCustomer("cat", 1));
    ClickCentre(*blender, Find(*blender, false));
    // After 20 updates the junk has arrived but its 40 updates of wrong mark are not over, so the
    // drawing includes the mark.
    for (int k = 0; k < 20; ++k) blender->Update();
    ExpectDrawingLeavesTheWorldsGenerator(*blender);
}

TEST_F(BlenderTest, RecipesThatCannotBeMadeAreNotOpened) {
    std::string noApple = BlenderItems();
    // Only the item's section is renamed. The recipe still asks for apple, which now has no
    // picture.
    noApple.replace(noApple.find("[apple]"), 7, "[xyz]");
    // "Apple" counts as unknown because names are matched with their case, which leaves the second
    // recipe empty.
    const std::pair<const char*, std::string> cases[] = {
        {"an empty recipe", kMainOfSix + BlenderItems()},
        {"only names the board does not know", kMainOfSix + "[formula]\n0=plum\n1=Apple\n" + BlenderItems()},
        {"a recipe fruit without a picture", kMainOfSix + "[formula]\n0=apple\n" + noApple},
        {"no file", ""},
    };
    for (const auto& [what, ini] : cases) {
        SCOPED_TRACE(what);
        WriteBoards(TeaIni(), kBentoIni, ini);
        auto* proto = dynamic_cast<cBlenderProto*>(FindProtoByName("mini_blender0"));
        // A prototype exists even when the ini text is empty; it just reports that it cannot be
        // played.
        ASSERT_NE(proto, nullptr);
        EXPECT_FALSE(proto->IsPlayable());
        EXPECT_EQ(FromFactory(kMiniBlender, "dlgBlender", kBlenderId), nullptr);
    }
    // Plum is skipped, kiwi gives 2, and the empty third value hides the apple after it.
    WithBlender(kMainOfSix, "[formula]\n0=plum\n1=kiwi\n2=\n3=apple\n");
    auto* proto = dynamic_cast<cBlenderProto*>(FindProtoByName("mini_blender0"));
    ASSERT_NE(proto, nullptr);
    // Unknown names are skipped; the list ends at the first empty value.
    EXPECT_EQ(proto->recipe, (std::vector<int32_t>{2}));
    EXPECT_NE(dynamic_cast<CDialogBlender*>(FromFactory(kMiniBlender, "dlgBlender", kBlenderId).get()), nullptr);
    // A variant the prototype lists lack is not opened.
    EXPECT_EQ(FromFactory(kMiniBlender, "dlgBlender", kBlenderId, 2), nullptr);
}

TEST_F(BlenderTest, CountsAreClampedToTheirRanges) {
    std::string main = kMainOfSix;
    main.replace(main.find("elements_num=6"), 14, "elements_num=100000");
    main.replace(main.find("column_num=3"), 12, "column_num=-7");
    // 1e38 still fits in a float, so it is the range check that turns it into 0, not an overflow.
    main.replace(main.find("step=100"), 8, "step=1e38");
    main.replace(main.find("left_x=500"), 10, "left_x=nan");
    WithBlender(main, "[formula]\n0=apple\n");
    auto* proto = dynamic_cast<cBlenderProto*>(FindProtoByName("mini_blender0"));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->elementCount, cBlenderProto::kMaxElements);
    EXPECT_EQ(proto->columnCount, 0);
    EXPECT_EQ(proto->step, 0.0f);
    EXPECT_EQ(proto->leftX, 0.0f);
    // Opening the board also runs the layout with a column count and step of 0, which must still
    // place every item.
    CDialogBlender* blender = Open(AddCustomer("cat", 1));
    EXPECT_EQ(blender->GetPieces().size(), size_t(cBlenderProto::kMaxElements));
}
