// The tutorial's steps: reading the step files, which step starts on which event, where each
// one leads when it finishes, the seen flags in the profile and the bubble's mouse handling.
#include "game/tutorial/cTutorial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/level/cGameAction.h"
#include "game/stations/cItem.h"
#include "game/tutorial/cTutorialDishBoard.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"
#include "tests/support/TempDir.h"

namespace ts = tutorial_step;
namespace te = tutorial_event;

namespace {

// A step file's text.
std::string StepFile(const std::string& name, const std::string& more = "", const std::string& points = "") {
    // The text of `more` stands before any other section header, so it adds keys to [main].
    // `points` has to bring its own [pointN] headers, and the blank line between the two keeps
    // them apart. The step's name also makes the message's text key: game_happy gives
    // tut_game_happy.
    return "[main]\nname=" + name + "\n" + more + "\n" + points + "[message0]\ntext=tut_" + name +
           "\nx=100\ny=100\nsx=300\n";
}

// Builds a step in memory, without a file. Only the index of the following step is filled in here;
// nextStep and previousStep stay unset, and the tests that walk a chain rely on SetSteps to make
// the links from autoIndex.
cTutorialStep Step(int32_t index, int32_t autoIndex = kTutorialNoStep, bool next = false, bool pause = false,
                   int32_t points = 0) {
    cTutorialStep s;
    s.index = index;
    s.name = TutorialStepName(index);
    s.autoIndex = autoIndex;
    s.next = next;
    s.pause = pause;
    // The step and its message each carry a flag for the next button, and the two have to agree:
    // PressNext aims at the rectangle in the message.
    s.message.hasNext = next;
    for (int32_t i = 0; i < points; ++i) {
        cTutorialPoint p;
        // A placeholder arrow at the origin pointing right. Tests that check an arrow expect the
        // starting event to have moved it, so the values here must differ from the expected ones.
        p.Aim(0, 0, 1, 0);
        s.points.push_back(p);
    }
    return s;
}

// Tutorial() and gCurrentProfile are global and outlive each test, so the fixture empties the one
// and redirects the other around every test. A test that needs steps has to call SetSteps,
// IntroSteps or LoadSteps itself before firing events.
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Hints start switched on. With 0 here the first finished step would end its whole chain,
        // and the tests that follow a chain step by step would fail.
        profile.tips = 1;
        gCurrentProfile = &profile;
        Tutorial().SetSteps({});
    }
    void TearDown() override {
        Tutorial().SetSteps({});
        // The profile is a member of the fixture and is destroyed soon after this call, so the
        // global pointer must not keep its address.
        gCurrentProfile = nullptr;
        FreeIniCache();
    }
    // Gives -1 when no step is shown, so a test can compare indices without first checking the
    // pointer.
    int32_t ActiveIndex() const {
        const cTutorialStep* s = Tutorial().GetActive();
        return s != nullptr ? s->index : -1;
    }
    // Reads the fixture's own profile, not gCurrentProfile, and does no range check: pass only
    // indices of known steps, not kTutorialNoStep.
    bool SeenFlag(int32_t index) const { return profile.tutorialSteps[size_t(index)] != 0; }
    // The introduction of the level-start dialog, linked as the content links it.
    void IntroSteps() {
        // The main way is kPreIntro, kPreSelect, kPreNumber, kPreStart; the cancel steps are
        // detours that lead back to kPreSelect or kPreReselect. Several steps lead to the same one
        // although each step has a single previousStep, so a change to these links must keep the
        // way back from kPreStart to kPreIntro, which the tests check after Close.
        Tutorial().SetSteps({Step(ts::kPreCancel0, ts::kPreSelect), Step(ts::kPreCancel1, ts::kPreSelect),
                             Step(ts::kPreCancel2, ts::kPreReselect), Step(ts::kPreCancel3, ts::kPreReselect),
                             Step(ts::kPreIntro, ts::kPreSelect, true, true), Step(ts::kPreNumber, ts::kPreStart),
                             Step(ts::kPreRating0, ts::kPreRating1, true, true), Step(ts::kPreRating1, kTutorialNoStep, true),
                             Step(ts::kPreReselect, ts::kPreNumber), Step(ts::kPreSelect, ts::kPreNumber),
                             Step(ts::kPreStart)});
    }
    // Presses and releases the bubble's next button with the mouse.
    void PressNext() {
        // Needs an active step that has a next button, since the active step is read without a
        // null check. The press only registers here: the caller must run Update() before the
        // following step appears.
        const IntRect& r = Tutorial().GetActive()->message.nextButton;
        const int32_t x = r.x + r.width / 2, y = r.y + r.height / 2;
        Tutorial().SetMousePos(x, y);
        Tutorial().HandleMouseDown();
        Tutorial().SetMousePos(x, y);
        Tutorial().HandleClick();
    }
    sProfile profile;
};

// Covers the loader from file to finished chain: which files are accepted, in what order, what is
// reported in the returned text, and how a name given in auto becomes a pair of pointers.
TEST_F(TutorialTest, StepFilesLoadInNameOrderAndLinkTheirChains) {
    testing_support::TempDir dir;
    // Written in an order unlike the name order, and in mixed letter case.
    dir.WriteFile("Zeta.ini", StepFile("game_reaction_good"));
    // The link names a step from Beta.ini, which comes later in the load order, so it can only be
    // resolved once that file has been read too.
    dir.WriteFile("alpha.ini", StepFile("game_happy", "auto=game_angry\npause=1\nnext=1"));
    dir.WriteFile("Beta.ini", StepFile("game_angry"));
    dir.WriteFile("mystery.ini", StepFile("no_such_step", "auto=game_happy"));
    dir.WriteFile("empty.ini", "");
    dir.WriteFile("noname.ini", "[main]\npause=1\n");
    dir.WriteFile("notes.txt", StepFile("game_goal"));
    const std::string problems = Tutorial().LoadSteps(dir.Str() + "/");

    std::vector<std::string> files;
    for (const cTutorialStep& s : Tutorial().GetSteps()) files.push_back(s.fileName);
    // The order ignores letter case; a plain byte comparison would put Beta.ini and Zeta.ini
    // before alpha.ini. notes.txt holds a valid step and is left out for its extension alone,
    // while the empty file and the one without a name are dropped and reported.
    EXPECT_EQ(files, (std::vector<std::string>{"alpha.ini", "Beta.ini", "mystery.ini", "Zeta.ini"}));
    EXPECT_NE(problems.find("empty.ini"), std::string::npos);
    EXPECT_NE(problems.find("noname.ini"), std::string::npos);
    // Unlike the two dropped files, mystery.ini is both reported and loaded.
    EXPECT_NE(problems.find("no_such_step"), std::string::npos);

    const cTutorialStep* happy = Tutorial().FindStep(ts::kGameHappy);
    ASSERT_NE(happy, nullptr);
    EXPECT_TRUE(happy->pause);
    EXPECT_TRUE(happy->next);
    EXPECT_EQ(happy->nextStep, Tutorial().FindStep(ts::kGameAngry));
    EXPECT_EQ(Tutorial().FindStep(ts::kGameAngry)->previousStep, happy);
    // The unknown step loads and never starts; chained before a known step, it ends with that
    // step's chain, and the byte after the flags, which it would index, stays reserved.
    const cTutorialStep& mystery = Tutorial().GetSteps()[2];
    EXPECT_EQ(mystery.index, kTutorialNoStep);
    // Tries 34 codes with 20 arguments each, 680 events in all. Reset after each one matters
    // twice: a step left active would keep the next from starting, and Reset must not mark it
    // seen, or game_happy could not start below.
    for (int32_t code = 0; code <= 33; ++code)
        for (int32_t argument = -2; argument <= 17; ++argument) {
            const cTutorialStep* started = Tutorial().FireEvent(code, argument, 0, 0);
            EXPECT_TRUE(started == nullptr || started->index != kTutorialNoStep);
            Tutorial().Reset();
        }
    EXPECT_EQ(happy->previousStep, &mystery);
    // A grade of 2 starts game_happy, the first kNext leads to game_angry, and the second ends the
    // chain. Marking the chain as seen then goes back over previousStep as far as the unknown
    // step, whose index must not be written.
    ASSERT_EQ(Tutorial().FireEvent(te::kServiceGraded, 2), happy);
    Tutorial().FireEvent(te::kNext);
    Tutorial().FireEvent(te::kNext);
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    EXPECT_TRUE(SeenFlag(ts::kGameHappy) && SeenFlag(ts::kGameAngry));
    std::array<uint8_t, kProfileRecordSize> bytes{};
    EncodeProfile(profile, bytes.data());
    EXPECT_EQ(bytes[586 + kTutorialStepNames], 0) << "the byte after the flags stays reserved";
}

TEST_F(TutorialTest, HostileStepFilesLoadWithSaneValues) {
    testing_support::TempDir dir;
    std::string points;
    for (int i = 0; i < 40; ++i)
        points += "[point" + std::to_string(i) + "]\nx0=nan\ny0=1e30\nx1=-inf\ny1=5\nclick=99999\n";
    // Gives values that are not numbers, not finite or far out of range, and an auto made of two
    // bytes that match no step name.
    dir.WriteFile("a.ini", "[main]\nname=game_goal\nauto=\xff\xfe\npause=x\n" + points +
                               "[message0]\nx=2147483647\ny=-2147483648\nsx=99999999\n");
    // Bad values are replaced or limited without a word in the returned text, even the auto that
    // matches nothing. An unknown name in [main], by contrast, is reported.
    EXPECT_EQ(Tutorial().LoadSteps(dir.Str() + "/"), "");
    const cTutorialStep* s = Tutorial().FindStep(ts::kGameGoal);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->autoIndex, kTutorialNoStep);
    // The file has 40 points, and those beyond kTutorialMaxPoints are dropped while the rest of
    // the step still loads.
    EXPECT_EQ(s->points.size(), size_t(kTutorialMaxPoints));
    for (const cTutorialPoint& p : s->points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.dx) && std::isfinite(p.dy));
        // The 1e30 given for y0 is finite as a float, so the finiteness check alone would let it
        // through; the limit of 10000 is what catches it.
        EXPECT_LE(std::fabs(p.y), 10000.0f);
    }
    EXPECT_LE(s->message.x, 10000);
    EXPECT_GE(s->message.y, -10000);
    // Shown, its bubble is laid out without overflow.
    EXPECT_NE(Tutorial().FireEvent(te::kLevelPlayStarted), nullptr);
    EXPECT_LE(Tutorial().GetActive()->message.width, 10000);
}

TEST_F(TutorialTest, LabelledArrowsSnapToFourDirections) {
    struct Case {
        float towardsX, towardsY;
        int32_t direction;
        float dx, dy;
    };
    // Y grows downwards, so the directions are 0 right, 1 up, 2 left and 3 down. The longer axis
    // wins: (10, 3) becomes (8, 0) and (2, -10) becomes (0, -8). A tie such as (5, 5) goes to the
    // vertical axis.
    const Case cases[] = {{10, 3, 0, 8, 0}, {-10, -3, 2, -8, 0}, {2, -10, 1, 0, -8}, {-2, 10, 3, 0, 8}, {5, 5, 3, 0, 8}};
    for (const Case& c : cases) {
        cTutorialPoint p;
        p.labelled = true;
        p.Aim(100, 200, 100 + c.towardsX, 200 + c.towardsY);
        EXPECT_EQ(p.direction, c.direction) << c.towardsX << "," << c.towardsY;
        EXPECT_FLOAT_EQ(p.dx, c.dx);
        EXPECT_FLOAT_EQ(p.dy, c.dy);
        EXPECT_FLOAT_EQ(p.x, 100);
    }
    // An unlabelled arrow keeps its own direction, 8 pixels long.
    cTutorialPoint p;
    // The offset (30, 40) is 50 long, so it is scaled by 8 / 50 = 0.16 to (4.8, 6.4).
    p.Aim(0, 0, 30, 40);
    EXPECT_FLOAT_EQ(p.dx, 4.8f);
    EXPECT_FLOAT_EQ(p.dy, 6.4f);
    // Start and target are the same, so the length is 0 and there is no direction to scale.
    p.Aim(5, 5, 5, 5);
    EXPECT_EQ(p.dx, 0.0f) << "aimed at its own place it keeps still";
}

TEST_F(TutorialTest, TheIntroductionWaitsForNextThenFollowsTheStarsPutOnDishes) {
    IntroSteps();
    ASSERT_EQ(Tutorial().FireEvent(te::kLevelStartOpened), Tutorial().FindStep(ts::kPreIntro));
    // gTutorialIntro is 1 just while the introduction is shown; it falls back to 0 when kPreSelect
    // takes over.
    EXPECT_EQ(gTutorialIntro, 1);
    EXPECT_TRUE(Tutorial().Update()) << "the introduction pauses";
    // A next step takes every click until its button is pressed and released over it.
    EXPECT_TRUE(Tutorial().SetMousePos(5, 5));
    // The return value tells whether the tutorial took the mouse input. Here it is true although
    // the pointer at (5, 5) is not on the button, which keeps the click from the dialog below.
    EXPECT_TRUE(Tutorial().HandleMouseDown());
    EXPECT_TRUE(Tutorial().HandleClick());
    Tutorial().Update();
    EXPECT_EQ(ActiveIndex(), ts::kPreIntro);
    Tutorial().FireEvent(te::kStarPut, 0, 1, 0);
    EXPECT_EQ(ActiveIndex(), ts::kPreIntro) << "only its next button ends it";

    PressNext();
    EXPECT_EQ(ActiveIndex(), ts::kPreIntro) << "the step advances on the following update";
    // This update carries out the press and returns the pause state of the new step: kPreSelect
    // does not pause, so the answer is false. kNext sent through FireEvent, as used further down,
    // needs no such update.
    EXPECT_FALSE(Tutorial().Update());
    EXPECT_EQ(ActiveIndex(), ts::kPreSelect);
    EXPECT_EQ(gTutorialIntro, 0);
    EXPECT_FALSE(Tutorial().SetMousePos(5, 5)) << "without a next button the dialog gets the mouse";

    // The star's dish decides: the first dish goes on, dishes 1 and 4 and the others are
    // taken back first (each with its own text).
    struct Case {
        int32_t from, dish, starsLeft, code, expected;
    };
    // The rows are one continuous walk, not separate cases: each row's `from` is the `expected` of
    // the row before it, so a row added in between must fit both neighbours. On a first choice
    // dish 1 leads to kPreCancel0 and dish 5 to kPreCancel1; after kPreReselect dish 4 leads to
    // kPreCancel3 and dish 2 to kPreCancel2.
    const Case cases[] = {
        {ts::kPreSelect, 1, 2, te::kStarPut, ts::kPreCancel0},   {ts::kPreCancel0, 1, 2, te::kStarTaken, ts::kPreSelect},
        {ts::kPreSelect, 5, 2, te::kStarPut, ts::kPreCancel1},   {ts::kPreCancel1, 5, 2, te::kStarTaken, ts::kPreSelect},
        {ts::kPreSelect, 0, 1, te::kStarPut, ts::kPreNumber},    {ts::kPreNumber, 0, 2, te::kStarTaken, ts::kPreReselect},
        {ts::kPreReselect, 4, 1, te::kStarPut, ts::kPreCancel3}, {ts::kPreCancel3, 4, 2, te::kStarTaken, ts::kPreReselect},
        {ts::kPreReselect, 2, 1, te::kStarPut, ts::kPreCancel2}, {ts::kPreCancel2, 2, 2, te::kStarTaken, ts::kPreReselect},
        {ts::kPreReselect, 0, 1, te::kStarPut, ts::kPreNumber},  {ts::kPreNumber, 3, 0, te::kStarPut, ts::kPreStart},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ActiveIndex(), c.from);
        // Events the step does not wait for change nothing.
        Tutorial().FireEvent(te::kStarTaken, c.dish, 1, 0);
        Tutorial().FireEvent(te::kNext);
        ASSERT_EQ(ActiveIndex(), c.from);
        // The number of stars left matters as well as the event. The star taken just before with 1
        // left changed nothing, while the rows that take a star back carry 2. In the last row,
        // putting a star with 0 left leads from kPreNumber to kPreStart.
        Tutorial().FireEvent(c.code, c.dish, c.starsLeft, 0);
        EXPECT_EQ(ActiveIndex(), c.expected) << "from " << c.from << " dish " << c.dish;
    }
    EXPECT_TRUE(SeenFlag(ts::kPreIntro)) << "a step read is seen at once";
    EXPECT_FALSE(SeenFlag(ts::kPreStart)) << "the step still shown";
    // Leaving the start dialog closes the tutorial: the chain back to the introduction is seen.
    Tutorial().Close();
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    for (int32_t i : {ts::kPreIntro, ts::kPreSelect, ts::kPreNumber, ts::kPreStart}) EXPECT_TRUE(SeenFlag(i)) << i;

    // The next level start shows the rating steps instead, and nothing after them.
    EXPECT_EQ(Tutorial().FireEvent(te::kLevelStartOpened), Tutorial().FindStep(ts::kPreRating0));
    // The rating steps start on the same event as the introduction but do not set gTutorialIntro,
    // so the flag does not simply mean that the level-start tutorial is open.
    EXPECT_EQ(gTutorialIntro, 0);
    Tutorial().FireEvent(te::kNext);
    EXPECT_EQ(ActiveIndex(), ts::kPreRating1);
    Tutorial().FireEvent(te::kNext);
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    EXPECT_TRUE(SeenFlag(ts::kPreRating0) && SeenFlag(ts::kPreRating1));
    EXPECT_EQ(Tutorial().FireEvent(te::kLevelStartOpened), nullptr);
}

TEST_F(TutorialTest, WithHintsOffAFinishedStepEndsItsWholeChain) {
    IntroSteps();
    profile.tips = 0;
    // The first step still shows (it says how to switch hints back on).
    ASSERT_EQ(ActiveIndex(), -1);
    Tutorial().FireEvent(te::kLevelStartOpened);
    ASSERT_EQ(ActiveIndex(), ts::kPreIntro);
    // Finishing the first step with hints off marks the steps linked after it as seen without
    // showing them.
    Tutorial().FireEvent(te::kNext);
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
    EXPECT_FALSE(Tutorial().IsPaused());
    EXPECT_EQ(gTutorialIntro, 0);
    for (int32_t i : {ts::kPreIntro, ts::kPreSelect, ts::kPreNumber, ts::kPreStart}) EXPECT_TRUE(SeenFlag(i)) << i;
    // The rating steps are not linked to the introduction's chain, so ending that chain leaves
    // them unseen.
    EXPECT_FALSE(SeenFlag(ts::kPreRating0));
}

// A chain cut short (the game closed while its second step was up) does not come back from
// its start: each step read is seen at once.
TEST_F(TutorialTest, AStepReadIsSeenAtOnceThoughItsChainGoesOn) {
    Tutorial().SetSteps({Step(ts::kGameGoal, ts::kGameScore, true), Step(ts::kGameScore, ts::kGameClock, true),
                         Step(ts::kGameClock, kTutorialNoStep, true)});
    Tutorial().FireEvent(te::kLevelPlayStarted);
    Tutorial().FireEvent(te::kNext);
    ASSERT_EQ(ActiveIndex(), ts::kGameScore);
    EXPECT_TRUE(SeenFlag(ts::kGameGoal));
    EXPECT_FALSE(SeenFlag(ts::kGameScore)) << "shown, not yet read";
    // Reset stands in for closing the game: it drops the shown step without marking it seen.
    Tutorial().Reset();
    // kGameGoal is seen and does not start again. kGameScore is still unseen, but this event does
    // not start it: here it is reached only through the chain.
    EXPECT_EQ(Tutorial().FireEvent(te::kLevelPlayStarted), nullptr);
}

TEST_F(TutorialTest, TheCheckBoxSwitchesHintsForTheProfile) {
    Tutorial().SetSteps({Step(ts::kGameGoal, ts::kGameScore, true, true), Step(ts::kGameScore, kTutorialNoStep, true)});
    Tutorial().FireEvent(te::kLevelPlayStarted);
    // The box has a place only once the step is shown and its bubble laid out, so the event has to
    // come first. The width check stops the test if there is no box to press.
    const IntRect box = Tutorial().GetActive()->message.skipBox;
    ASSERT_GT(box.width, 0);
    EXPECT_TRUE(Tutorial().SetMousePos(box.x + 1, box.y + 1));
    EXPECT_TRUE(Tutorial().HandleMouseDown());
    // The press itself switches the hints off, before the button is released. The release is still
    // taken by the tutorial, so the dialog below does not get half a click.
    EXPECT_EQ(profile.tips, 0);
    EXPECT_TRUE(Tutorial().HandleClick());
    EXPECT_EQ(ActiveIndex(), ts::kGameGoal) << "the box does not end the step";
    Tutorial().FireEvent(te::kNext);
    EXPECT_EQ(Tutorial().GetActive(), nullptr) << "hints off: the score step is not shown";
    // The score step counts as seen although it was never shown, because with hints off the whole
    // chain ends at once.
    EXPECT_TRUE(SeenFlag(ts::kGameScore));
}

TEST_F(TutorialTest, OneStepAtATimeTheFirstOfTheListWins) {
    Tutorial().SetSteps({Step(ts::kGameHappy, kTutorialNoStep, true, true, 1), Step(ts::kGameReactionGood, kTutorialNoStep, true, true, 1),
                         Step(ts::kGameAngry, kTutorialNoStep, true), Step(ts::kGameReactionBad, kTutorialNoStep, true)});
    // A grade of 2 suits both kGameHappy and kGameReactionGood, and the list order decides between
    // them. The second gets its turn only after the first has been seen.
    EXPECT_EQ(Tutorial().FireEvent(te::kServiceGraded, 2, 300, 200), Tutorial().FindStep(ts::kGameHappy));
    const cTutorialPoint& arrow = Tutorial().GetActive()->points[0];
    EXPECT_FLOAT_EQ(arrow.x, 300);
    EXPECT_FLOAT_EQ(arrow.y, 190) << "10 pixels above the customer";
    EXPECT_FLOAT_EQ(arrow.dy, 8) << "pointing down";
    // A second grading in the same update starts nothing more.
    EXPECT_EQ(Tutorial().FireEvent(te::kServiceGraded, 1, 0, 0), Tutorial().FindStep(ts::kGameHappy));
    Tutorial().FireEvent(te::kNext);
    EXPECT_TRUE(SeenFlag(ts::kGameHappy));
    EXPECT_EQ(Tutorial().FireEvent(te::kServiceGraded, 2, 0, 0), Tutorial().FindStep(ts::kGameReactionGood));
    Tutorial().FireEvent(te::kNext);
    // kGameAngry stands earlier in the list and is unseen too, yet it is passed over: a grade of
    // -1 starts kGameReactionBad, and kGameAngry takes -2.
    EXPECT_EQ(Tutorial().FireEvent(te::kServiceGraded, -1, 0, 0), Tutorial().FindStep(ts::kGameReactionBad));
    Tutorial().FireEvent(te::kNext);
    EXPECT_EQ(Tutorial().FireEvent(te::kServiceGraded, -2, 0, 0), Tutorial().FindStep(ts::kGameAngry));
    Tutorial().FireEvent(te::kNext);
    EXPECT_EQ(Tutorial().FireEvent(te::kServiceGraded, 2, 0, 0), nullptr) << "every step seen";
}

TEST_F(TutorialTest, WishStepsPointAtTheBubbleAndEndWhenTheWishIsQueued) {
    struct Case {
        int32_t step, kind, arrowDy;
    };
    // With the wish at (400, 300) the arrow stands at x 400 - 5 = 395. Its y is 300 + 30 = 330 for
    // the table step and 300 + 80 = 380 for the others.
    const Case cases[] = {{ts::kGameStartTable, 0, 30}, {ts::kGameStartFood, 1, 80}, {ts::kGameBill, 8, 80},
                          {ts::kGameClear, 11, 80}, {ts::kGameFoodAgain, 10, 80}};
    for (const Case& c : cases) {
        Tutorial().SetSteps({Step(c.step, kTutorialNoStep, false, false, 1)});
        EXPECT_EQ(Tutorial().FireEvent(te::kWishRaised, 5, 400, 300), nullptr);
        ASSERT_NE(Tutorial().FireEvent(te::kWishRaised, c.kind, 400, 300), nullptr) << c.step;
        const cTutorialPoint& arrow = Tutorial().GetActive()->points[0];
        EXPECT_FLOAT_EQ(arrow.x, 395);
        EXPECT_FLOAT_EQ(arrow.y, float(300 + c.arrowDy));
        EXPECT_GT(arrow.dx, 0.0f) << "pointing right";
        // Queuing a wish of another kind leaves the step up; only the kind that started it ends
        // it.
        Tutorial().FireEvent(te::kWishQueued, 5);
        EXPECT_NE(Tutorial().GetActive(), nullptr);
        Tutorial().FireEvent(te::kWishQueued, c.kind);
        EXPECT_EQ(Tutorial().GetActive(), nullptr);
        EXPECT_TRUE(SeenFlag(c.step));
    }
}

TEST_F(TutorialTest, TheFruitStepReadsTheWishItCarries) {
    Tutorial().SetSteps({Step(ts::kGameFruitsCharge)});
    cItem fruit, other;
    fruit.SetName("fruit1");
    other.SetName("fruit2");
    cGameAction onFruit, onOther, bare;
    onFruit.item = &fruit;
    onOther.item = &other;
    // The three refusals come before the match on purpose: once the step is active, later calls
    // would return it whatever wish they carry. The event's argument gives the kind 9; the action
    // itself is needed only for its item, which may be missing, as may the action.
    EXPECT_EQ(Tutorial().FireEvent(te::kWishRaised, 9, 0, 0, &bare), nullptr);
    EXPECT_EQ(Tutorial().FireEvent(te::kWishRaised, 9, 0, 0, &onOther), nullptr);
    EXPECT_EQ(Tutorial().FireEvent(te::kWishRaised, 9, 0, 0, nullptr), nullptr);
    EXPECT_EQ(Tutorial().FireEvent(te::kWishRaised, 9, 0, 0, &onFruit), Tutorial().FindStep(ts::kGameFruitsCharge));
}

// A menu board with dishes in given states.
struct Board : cTutorialDishBoard {
    std::map<int, std::pair<int32_t, int32_t>> dishes;  // 0 ready, 1 cooking, 2 idle
    // Returns false and leaves x and y as they were when the board has no dish in that state.
    bool Find(int kind, int32_t& x, int32_t& y) const {
        auto it = dishes.find(kind);
        if (it == dishes.end()) return false;
        x = it->second.first;
        y = it->second.second;
        return true;
    }
    bool FindReadyDish(int32_t& x, int32_t& y) const override { return Find(0, x, y); }
    bool FindCookingDish(int32_t& x, int32_t& y) const override { return Find(1, x, y); }
    bool FindIdleDish(int32_t& x, int32_t& y) const override { return Find(2, x, y); }
};

TEST_F(TutorialTest, TheMenuStepsFollowTheBoardsDishes) {
    // Makes a new list for each case. The menu step's own link to kGameScore is the fallback: it
    // is followed only when the board has no dish to point at, as in the last case.
    auto menuSteps = [] {
        return std::vector<cTutorialStep>{Step(ts::kMiniMenu, ts::kGameScore, true, true),
                                          Step(ts::kMiniMenuComplete, kTutorialNoStep, true, true, 1),
                                          Step(ts::kMiniMenuProcess, kTutorialNoStep, true, true, 1),
                                          Step(ts::kMiniMenuIncomplete, kTutorialNoStep, true, true, 1),
                                          Step(ts::kGameScore, kTutorialNoStep, true)};
    };
    struct Case {
        std::map<int, std::pair<int32_t, int32_t>> dishes;
        std::vector<int32_t> shown;
    };
    const Case cases[] = {
        {{{0, {500, 200}}, {1, {500, 300}}, {2, {500, 400}}},
         {ts::kMiniMenu, ts::kMiniMenuComplete, ts::kMiniMenuProcess, ts::kMiniMenuIncomplete}},
        {{{2, {500, 400}}}, {ts::kMiniMenu, ts::kMiniMenuIncomplete}},
        {{{0, {500, 200}}}, {ts::kMiniMenu, ts::kMiniMenuComplete}},
        {{}, {ts::kMiniMenu, ts::kGameScore}},
    };
    for (const Case& c : cases) {
        Tutorial().SetSteps(menuSteps());
        // The case before has marked its steps as seen, and a seen step does not start again, so
        // the flags are cleared for each case.
        profile.tutorialSteps = {};
        Board board;
        board.dishes = c.dishes;
        std::vector<int32_t> shown;
        Tutorial().FireEvent(te::kMiniMenu, 0, 0, 0, &board);
        // The limit of 8 ends the loop if the steps ever lead round in a circle; the comparison
        // below then fails instead of the test hanging.
        while (Tutorial().GetActive() != nullptr && shown.size() < 8) {
            const cTutorialStep& s = *Tutorial().GetActive();
            shown.push_back(s.index);
            if (s.index >= ts::kMiniMenuComplete && s.index <= ts::kMiniMenuIncomplete) {
                // Relies on the three step indices following one another in the order of the map's
                // keys: complete 0, process 1, incomplete 2. at() throws if a step is shown for a
                // dish the board does not have.
                const auto& dish = c.dishes.at(s.index - ts::kMiniMenuComplete);
                EXPECT_FLOAT_EQ(s.points[0].x, float(dish.first));
                EXPECT_FLOAT_EQ(s.points[0].y, float(dish.second - 20)) << "20 pixels above the dish";
                EXPECT_GT(s.points[0].dy, 0.0f);
            }
            Tutorial().FireEvent(te::kNext);
        }
        EXPECT_EQ(shown, c.shown);
        // The chosen steps are no links of the menu step's chain; all that was shown is seen.
        for (int32_t index : c.shown) EXPECT_TRUE(SeenFlag(index)) << index;
    }
}

TEST_F(TutorialTest, AClosedBoardIsNotReadAgain) {
    Tutorial().SetSteps({Step(ts::kMiniMenu, kTutorialNoStep, true, true), Step(ts::kMiniMenuComplete, kTutorialNoStep, true, true, 1),
                         Step(ts::kMiniMenuProcess, kTutorialNoStep, true, true, 1)});
    {
        Board board;
        board.dishes = {{0, {1, 2}}, {1, {3, 4}}};
        Tutorial().FireEvent(te::kMiniMenu, 0, 0, 0, &board);
        Tutorial().FireEvent(te::kNext);
        ASSERT_EQ(ActiveIndex(), ts::kMiniMenuComplete);
        // The event gave the board to the menu step, and the step chosen after it holds the same
        // pointer, because it has to look for the next dish in its turn.
        EXPECT_EQ(Tutorial().GetActive()->board, &board);
        // The steps keep a plain pointer, so the board must be forgotten before the end of this
        // block destroys it. The loop below checks all steps, since the active one is not the only
        // one that may have held it.
        Tutorial().ForgetBoard(&board);
    }
    for (const cTutorialStep& s : Tutorial().GetSteps()) EXPECT_EQ(s.board, nullptr);
    // With the board gone the step simply ends (no cooking dish is looked for).
    Tutorial().FireEvent(te::kNext);
    EXPECT_EQ(Tutorial().GetActive(), nullptr);
}

TEST_F(TutorialTest, StartRulesOfTheLevelShopAndMinigames) {
    struct Case {
        int32_t step, code, argument;
        int32_t episode, level;
        bool starts;
    };
    // Several rows differ in a single value to show which one decides. kGameCombo0 needs level 3
    // of episode 0 and fails with either changed; kGamePhoneEmpty starts for argument 17 and not
    // for 16. kPreSelect does not start on the dialog's opening, being reached through its chain.
    const Case cases[] = {
        {ts::kGameGoal, te::kLevelPlayStarted, 0, 0, 0, true},   {ts::kGameCombo0, te::kLevelPlayStarted, 0, 0, 0, false},
        {ts::kGameCombo0, te::kLevelPlayStarted, 0, 0, 3, true}, {ts::kGameCombo0, te::kLevelPlayStarted, 0, 1, 3, false},
        {ts::kGamePhoneEmpty, te::kWishUnservable, 17, 0, 0, true}, {ts::kGamePhoneEmpty, te::kWishUnservable, 16, 0, 0, false},
        {ts::kGameDance, te::kCustomerDances, 0, 0, 0, true},   {ts::kShopStars, te::kShopOpened, 0, 0, 0, true},
        {ts::kShopLocation, te::kShopLocationAffordable, 0, 0, 0, true}, {ts::kShopBuy, te::kShopUpgradeClicked, 0, 0, 0, false},
        {ts::kMiniTea, te::kMiniTea, 0, 0, 0, true},           {ts::kMiniFish, te::kMiniFishtank, 0, 0, 0, true},
        {ts::kMiniBlender, te::kMiniBlender, 2, 0, 0, true},   {ts::kMiniShashlik, te::kMiniShashlik, 0, 0, 0, true},
        {ts::kMiniBento, te::kMiniTea, 0, 0, 0, false},        {ts::kPreSelect, te::kLevelStartOpened, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        // With a single step in the list, a non-null result can only mean that this step has
        // started.
        Tutorial().SetSteps({Step(c.step)});
        profile.currentEpisode = c.episode;
        profile.currentLevel = c.level;
        EXPECT_EQ(Tutorial().FireEvent(c.code, c.argument, 10, 20) != nullptr, c.starts) << c.step << " on " << c.code;
    }
    // Shop steps finish on the shop's own clicks, not on "next".
    Tutorial().SetSteps({Step(ts::kShopLocation), Step(ts::kShopBuy)});
    Tutorial().FireEvent(te::kShopLocationAffordable);
    Tutorial().FireEvent(te::kNext);
    EXPECT_EQ(ActiveIndex(), ts::kShopLocation);
    Tutorial().FireEvent(te::kShopLocationClicked);
    // kShopBuy is in the list too but does not follow, as the two steps are not linked.
    EXPECT_EQ(ActiveIndex(), -1);
    // Without a profile nothing starts: nothing could remember it.
    gCurrentProfile = nullptr;
    Tutorial().SetSteps({Step(ts::kGameGoal)});
    // The first row of the table starts this same step on the same event, so the missing profile
    // is what holds it back here.
    EXPECT_EQ(Tutorial().FireEvent(te::kLevelPlayStarted), nullptr);
}

}  // namespace
