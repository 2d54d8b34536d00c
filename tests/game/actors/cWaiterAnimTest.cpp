// The waiter's pictures: choosing and playing animations, the idle choice and sequences,
// facing while walking, the layer order per direction and the progress bar.
#include <cmath>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/game/actors/WaiterFixture.h"

using namespace waiter_test;

namespace {

// Records which image every drawing call takes, in order, with the screen box it covers.
class DrawRecorder : public Image {
public:
    // The size equals the camera view set in WaiterAnimTest. No pixels are needed, since the blit
    // below stores boxes instead of painting.
    DrawRecorder() {
        mWidth = 1024;
        mHeight = 768;
    }
    struct Draw {
        Image* source;
        int32_t mode;
        float left, top, right, bottom;
    };
    void BlitTriangles(Image* source, const TriVertex* vertices, int32_t triangleCount, const IntRect&,
                       const RgbaColor&, int32_t drawMode, float, float, bool) override {
        // The box starts inside out, so the first vertex replaces all four sides.
        Draw d{source, drawMode, 1e9f, 1e9f, -1e9f, -1e9f};
        // Every triangle brings its own three vertices, so a quad made of two triangles is read as
        // six.
        for (int32_t i = 0; i < 3 * triangleCount; ++i) {
            d.left = std::min(d.left, vertices[i].x);
            d.right = std::max(d.right, vertices[i].x);
            d.top = std::min(d.top, vertices[i].y);
            d.bottom = std::max(d.bottom, vertices[i].y);
        }
        draws.push_back(d);
    }
    std::vector<Image*> Sources() const {
        std::vector<Image*> out;
        for (const Draw& d : draws) out.push_back(d.source);
        return out;
    }
    std::vector<Draw> draws;
};

const RgbaColor kWhite[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};

class WaiterAnimTest : public WaiterFixture {
protected:
    void SetUp() override {
        WaiterFixture::SetUp();
        // With the camera at the middle of a view of its own size and a zoom of 1, world and
        // screen coordinates are equal: 512 - 1024 / 2 = 0. The tests can therefore compare
        // recorded boxes with world positions directly.
        world.SetCamera(Vector2(512, 384), Vector2(1024, 768), 1.0f);
    }
    const WaiterAnimSet& Set(int direction, int action) { return waiter.GetWaiterProto()->sets[direction][action]; }
    int32_t BodyPosition() const { return waiter.GetSprite().GetCursor().position; }
    int32_t HandPosition() const { return waiter.GetHandSprite().GetCursor().position; }
};

// Takes away the move pictures facing back (0) and left (2), and the hand of the front move. The
// sets are filled in the constructor because SetUp runs later and builds the prototype from them.
class WaiterFallbackTest : public WaiterAnimTest {
protected:
    WaiterFallbackTest() {
        disabledSets = {"move_back", "move_left"};
        noHand = {"move_front"};
    }
};

// Disables the move set in every direction, so that there is nothing left to fall back to.
class WaiterWithoutMoveTest : public WaiterAnimTest {
protected:
    WaiterWithoutMoveTest() {
        for (const char* d : kDirections) disabledSets.insert(std::string("move_") + d);
    }
};

}  // namespace

TEST_F(WaiterAnimTest, PrototypeLoadsEverySetAndSingle) {
    const cWaiterProto* proto = waiter.GetWaiterProto();
    for (int d = 0; d < kWaiterDirections; ++d)
        for (int a = 0; a < kWaiterSetActions; ++a) {
            const WaiterAnimSet& set = proto->sets[d][a];
            EXPECT_EQ(set.enabled, 1);
            EXPECT_NE(set.body.image, nullptr);
            EXPECT_EQ(set.handEnabled, 1);
            EXPECT_NE(set.rightHand[0].image, nullptr);
            // The two hand pictures are for the free hand (0) and the busy one (1), and must not
            // be the same image.
            EXPECT_NE(set.rightHand[1].image, set.rightHand[0].image);
            EXPECT_EQ(set.rightHandOffset, Vector2(20, 15));
        }
    for (const cAnimDef& single : proto->singles) EXPECT_NE(single.image, nullptr);
    EXPECT_EQ(proto->singles[0].frames, 5);
}

TEST_F(WaiterAnimTest, EachChoiceFromIdle0DrawsOneInFiveOfTwentyInAHundred) {
    const int32_t kChoices[5] = {kWaiterIdle1In, kWaiterIdle2, kWaiterIdle3, kWaiterIdle4In, kWaiterIdle5};
    // A copy of the generator follows along: it makes the draws the waiter is expected to make,
    // and the seeds are compared after each round.
    sRand mirror = gRand;
    int seen[11] = {};
    for (int i = 0; i < 400; ++i) {
        waiter.PlayAnim(kWaiterIdle0, 4, 0, 0, true, false, true);
        waiter.ChooseIdleAction();
        const int r = mirror.Next(100);
        // The second draw happens only when the first falls below 20. With 7 and then 3 the result
        // is kWaiterIdle4In after two draws; with 20 or more it stays idle0 after one.
        const int32_t expected = r < 20 ? kChoices[mirror.Next(5)] : kWaiterIdle0;
        ASSERT_EQ(waiter.GetAction(), expected) << i;
        ASSERT_EQ(gRand.seed, mirror.seed);
        seen[waiter.GetAction()] += 1;
        // The two opening parts play once, because their end has to lead on to the loop part. The
        // other actions loop.
        const bool once = expected == kWaiterIdle1In || expected == kWaiterIdle4In;
        EXPECT_EQ((waiter.GetSprite().GetCursor().flags & kCursorLoop) != 0, !once);
    }
    for (int32_t choice : kChoices) EXPECT_GT(seen[choice], 0) << choice;
    // About 320 of the 400 rounds should stay on idle0 and about 16 go to each other choice, so
    // these bounds leave wide room for chance.
    EXPECT_GT(seen[kWaiterIdle0], 280);

    // From any other action the choice is idle0, after one draw.
    waiter.PlayAnim(kWaiterIdle2, 4, 0, 0, true);
    const uint32_t before = gRand.seed;
    waiter.ChooseIdleAction();
    EXPECT_EQ(waiter.GetAction(), kWaiterIdle0);
    // Seeding with the old value and stepping once gives the state after exactly one draw.
    sRand one;
    one.Seed(before);
    one.Step();
    EXPECT_EQ(gRand.seed, one.seed);
}

TEST_F(WaiterAnimTest, IdleSequencesPlayInLoopAndOutBeforeTheNextChoice) {
    for (int32_t in : {kWaiterIdle1In, kWaiterIdle4In}) {
        // The loop part directly follows its opening part in the action numbers, and the test
        // relies on that.
        const int32_t loop = in + 1;
        waiter.PlayAnim(in, 4, 0, 0, false);
        const uint32_t seed = gRand.seed;
        waiter.PlayIdleAnim();
        EXPECT_EQ(waiter.GetAction(), loop);
        EXPECT_NE(waiter.GetSprite().GetCursor().flags & kCursorLoop, 0);
        waiter.PlayIdleAnim();
        // The way out has no action of its own: it is the opening part again, and the backward
        // flag is what tells the two apart.
        EXPECT_EQ(waiter.GetAction(), in);
        EXPECT_NE(waiter.GetSprite().GetCursor().flags & kCursorBackward, 0) << "played backward";
        EXPECT_TRUE(waiter.IsIdleSequence());
        EXPECT_EQ(gRand.seed, seed) << "no draws inside a sequence";
        waiter.PlayIdleAnim();
        // The choice is made from an action other than idle0, so it falls on idle0, which belongs
        // to no sequence.
        EXPECT_FALSE(waiter.IsIdleSequence());
        EXPECT_NE(gRand.seed, seed) << "then a new choice";
    }
}

TEST_F(WaiterAnimTest, AnIdleWaiterChoosesAgainOnlyWhenAPassEnds) {
    const uint32_t seed = gRand.seed;
    // 30 ticks are 300 ms, still inside the first 400 ms pass. The next 30 reach 600 ms and cross
    // its end.
    Tick(30);
    EXPECT_EQ(gRand.seed, seed);
    Tick(30);
    EXPECT_NE(gRand.seed, seed) << "idle0's 400 ms pass ended";
}

TEST_F(WaiterAnimTest, ASingleDrawsAsTheFrontSetUnmirrored) {
    waiter.PlayAnim(kWaiterIdle0, 6, 0, 1, true);
    EXPECT_EQ(waiter.GetDrawnDirection(), 2);
    EXPECT_TRUE(waiter.HasFlag(kFlagFlipX)) << "right is left mirrored";
    waiter.PlayAnim(kWaiterGet, 6, 0, 1, false);
    // A single has one picture for all facings, so it counts as drawn from the front (4), whatever
    // way he faces.
    EXPECT_EQ(waiter.GetDrawnDirection(), 4);
    EXPECT_EQ(waiter.GetDirection(), 6) << "the facing is kept for later";
    EXPECT_FALSE(waiter.HasFlag(kFlagFlipX));
    EXPECT_EQ(waiter.GetSprite().GetDef(), &waiter.GetWaiterProto()->singles[0]);
    EXPECT_EQ(BodyPosition(), 0);
}

TEST_F(WaiterAnimTest, TurningKeepsTheStepAndChangingActionRestarts) {
    waiter.PlayAnim(kWaiterMove, 4, 0, 0, true);
    // The sprite is stepped directly instead of updating the waiter, so that his own logic cannot
    // change the animation in between.
    for (int i = 0; i < 15; ++i) waiter.GetSprite().Step();
    const int32_t step = BodyPosition();
    ASSERT_GT(step, 0);
    waiter.PlayAnim(kWaiterMove, 3, 0, 0, true);
    EXPECT_EQ(BodyPosition(), step);
    // The step is kept although the definition is now another one, so a turn in mid-stride does
    // not start the walk afresh.
    EXPECT_EQ(waiter.GetSprite().GetDef(), &Set(3, kWaiterMove).body);
    waiter.PlayAnim(kWaiterMove, 3, 0, 0, true);  // nothing changes: nothing happens
    EXPECT_EQ(BodyPosition(), step);
    waiter.PlayAnim(kWaiterIdle0, 3, 0, 0, true);
    EXPECT_EQ(BodyPosition(), 0);
}

TEST_F(WaiterFallbackTest, AMissingDirectionFallsBackToTheFirstEnabledUnmirrored) {
    // Direction 6 would normally be 2 mirrored, but 2 is disabled, so it takes 1, the first
    // enabled set, and is not flipped. Direction 5 still finds its partner 3 and is drawn
    // mirrored.
    struct Case {
        int direction, drawn;
        bool mirrored;
    } cases[] = {{2, 1, false}, {6, 1, false}, {0, 1, false}, {5, 3, true}, {4, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        waiter.PlayAnim(kWaiterMove, c.direction, 0, 0, true, false, true);
        EXPECT_EQ(waiter.GetDrawnDirection(), c.drawn);
        EXPECT_EQ(waiter.HasFlag(kFlagFlipX), c.mirrored);
        EXPECT_EQ(waiter.GetDirection(), c.direction);
    }
}

TEST_F(WaiterFallbackTest, TheHandRestartsWhenTheOldSetHadNone) {
    waiter.PlayAnim(kWaiterMove, 4, 0, 0, true);  // front: no hand
    for (int i = 0; i < 15; ++i) waiter.GetSprite().Step();
    const int32_t step = BodyPosition();
    waiter.PlayAnim(kWaiterMove, 3, 0, 0, true);
    EXPECT_EQ(BodyPosition(), step);
    // The front move has no hand, so there is no hand step to carry over: the hand starts at 0
    // while the body keeps its place.
    EXPECT_EQ(HandPosition(), 0);
    EXPECT_EQ(waiter.GetHandSprite().GetDef(), &Set(3, kWaiterMove).rightHand[0]);
}

TEST_F(WaiterWithoutMoveTest, NoEnabledDirectionPlaysNothing) {
    const cAnimDef* before = waiter.GetSprite().GetDef();
    waiter.PlayAnim(kWaiterMove, 4, 0, 0, true);
    // The request is dropped as a whole: the action stays idle0 too, not just the picture.
    EXPECT_EQ(waiter.GetAction(), kWaiterIdle0);
    EXPECT_EQ(waiter.GetSprite().GetDef(), before);
}

TEST_F(WaiterAnimTest, WalkingFacesTheWayOnlyForClearMoves) {
    // All walks start at (150, 200) facing front. At speed 2 he turns right, back or left towards
    // the target; at 0.85 the step to the right is too small to turn him, so he keeps facing 4
    // while the move animation plays.
    struct Case {
        float speed;
        Vector2 target;
        int32_t direction;
    } cases[] = {
        {2.0f, {300, 200}, 6}, {2.0f, {150, 100}, 0}, {2.0f, {20, 200}, 2}, {0.85f, {300, 200}, 4}, {0.5f, {150, 390}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        waiter.PlayAnim(kWaiterIdle0, 4, 0, 0, true, false, true);
        waiter.SetPosition(Vector2(150, 200));
        waiter.SetSpeed(c.speed);
        waiter.SetTargetPoint(c.target);
        EXPECT_TRUE(waiter.WalkStep());
        EXPECT_EQ(waiter.GetAction(), kWaiterMove);
        EXPECT_EQ(waiter.GetDirection(), c.direction);
        // Ends the walk so that the next case does not begin in the middle of this one.
        waiter.LeaveAndStop();
    }
}

TEST_F(WaiterAnimTest, LayersAreDrawnInTheOrderOfTheFacing) {
    waiter.PickUpItem(kCarryFood, 2);
    Image* item = database->GetMiscItem(kMiscFirstCarried + kCarryFood).image;
    ASSERT_NE(item, nullptr);
    enum Layer { B, H, I };
    // The first entry is painted first and so lies at the bottom. Seen from behind (0) the body
    // covers hand and item; from the front (4) the item is on top. Mirrored facings do not share
    // an order: 7 is drawn with the pictures of 1, but body last.
    struct Case {
        int direction;
        std::vector<Layer> order;
    } cases[] = {
        {0, {I, H, B}}, {1, {B, H, I}}, {2, {H, I, B}}, {3, {H, B, I}},
        {4, {B, H, I}}, {5, {H, B, I}}, {6, {H, B, I}}, {7, {H, I, B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        waiter.PlayAnim(kWaiterIdle0, c.direction, 0, 1, true, false, true);
        // The pictures come from the drawn direction, while the expected order goes by the facing.
        const WaiterAnimSet& set = Set(waiter.GetDrawnDirection(), kWaiterIdle0);
        std::vector<Image*> expected;
        // The picked up item makes the hand busy, hence hand picture 1.
        for (Layer l : c.order) expected.push_back(l == B ? set.body.image : l == H ? set.rightHand[1].image : item);
        DrawRecorder target;
        Graphics g(&target);
        waiter.Draw(&g, kWhite, 0);
        EXPECT_EQ(target.Sources(), expected);
    }
}

TEST_F(WaiterAnimTest, TheHeldItemSitsAtTheHandAndMirrorsWithIt) {
    waiter.PickUpItem(2, -1);  // the book: offset (1, 2)
    // He stands at (150, 200) with the hand at offset (20, 15). Mirroring turns the hand's 20 into
    // -20 but leaves the item's own offset of 1 as it is: 171 facing front, 131 facing right.
    struct Case {
        int direction;
        float centreX;
    } cases[] = {{4, 150 + 20 + 1}, {6, 150 - 20 + 1}};
    for (const Case& c : cases) {
        waiter.PlayAnim(kWaiterIdle0, c.direction, 0, 1, true, false, true);
        DrawRecorder target;
        Graphics g(&target);
        waiter.DrawHeldItem(&g, kWhite, 0);
        ASSERT_EQ(target.draws.size(), 1u);
        EXPECT_FLOAT_EQ((target.draws[0].left + target.draws[0].right) / 2, c.centreX) << c.direction;
        EXPECT_FLOAT_EQ((target.draws[0].top + target.draws[0].bottom) / 2, 200 + 15 + 2);
    }
    // Nothing in a single's hand, nor with a free hand.
    waiter.PlayAnim(kWaiterPut, 4, 0, 1, false);
    DrawRecorder target;
    Graphics g(&target);
    waiter.DrawHeldItem(&g, kWhite, 0);
    EXPECT_TRUE(target.draws.empty());
}

TEST_F(WaiterAnimTest, TheProgressBarFillsWithTheWishTime) {
    // Below 200 ms there is no bar at all. From there on the empty bar is drawn, and the full one
    // over it once time has passed. Its width is the served share of 64 units, cut to whole units:
    // 990 of 1000 ms gives 63.36, so 63, and 10 of 200 ms gives 3.2, so 3.
    struct Case {
        int timeMs, ticksServed;
        size_t draws;  // after the waiter's own layers
        float fillWidth;
    } cases[] = {{150, 5, 0, 0}, {199, 5, 0, 0}, {1000, 0, 1, 0}, {1000, 50, 2, 32}, {1000, 99, 2, 63}, {200, 1, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeMs << " " << c.ticksServed);
        cGameAction wish = Wish(0, c.timeMs);
        patron.wish = &wish;
        Give(patron);
        ASSERT_TRUE(RunTo(kWaiterServing));
        Tick(c.ticksServed);
        // The served ticks are fewer than the wish needs in every case, so he must not have
        // finished yet.
        ASSERT_EQ(waiter.GetState(), kWaiterServing);
        DrawRecorder target;
        Graphics g(&target);
        waiter.Draw(&g, kWhite, 0);
        ASSERT_EQ(target.draws.size(), 2 + c.draws) << "body and hand, then the bar";
        const Vector2 at = waiter.GetPosition();
        if (c.draws >= 1) {
            const DrawRecorder::Draw& bar = target.draws[2];
            EXPECT_EQ(bar.source, database->GetCommonImage("DATA\\ORDERS\\progressbar_empty.tga"));
            EXPECT_FLOAT_EQ(bar.left, at.x - 32);
            EXPECT_FLOAT_EQ(bar.right, at.x + 32);
            EXPECT_FLOAT_EQ(bar.top, at.y - 30) << "above the 20-unit picture";
        }
        if (c.draws == 2) {
            const DrawRecorder::Draw& fill = target.draws[3];
            EXPECT_EQ(fill.source, database->GetCommonImage("DATA\\ORDERS\\progressbar_full.tga"));
            EXPECT_FLOAT_EQ(fill.left, at.x - 32);
            EXPECT_FLOAT_EQ(fill.right - fill.left, c.fillWidth);
        }
        // The wish lives for one pass of the loop, so the task that uses it has to be gone from
        // both the waiter and the level before the pass ends.
        waiter.CancelTask(&patron);
        game->RemoveWaiterTask(&patron, 0, false);
        waiter.LeaveAndStop();
    }
}

TEST_F(WaiterAnimTest, DimmedAndHighlightedPasses) {
    // An idle waiter with free hands is two draws, body and hand. Highlighting repeats both in
    // mode 5 after the normal pass, and dimming replaces the mode of the normal pass with 0.
    struct Case {
        bool dimmed, highlight;
        std::vector<int32_t> modes;
    } cases[] = {
        {false, false, {4, 4}},
        {false, true, {4, 4, 5, 5}},
        {true, false, {0, 0}},
        {true, true, {0, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        waiter.SetFlag(kFlagDimmed, c.dimmed);
        waiter.SetFlag(kFlagHighlight, c.highlight);
        DrawRecorder target;
        Graphics g(&target);
        // The caller's mode is 4, which differs from 0 and 5, so each recorded mode shows where it
        // came from.
        waiter.Draw(&g, kWhite, 4);
        std::vector<int32_t> modes;
        for (const auto& d : target.draws) modes.push_back(d.mode);
        EXPECT_EQ(modes, c.modes) << c.dimmed << c.highlight << " (the caller's mode unless dimmed)";
    }
}
