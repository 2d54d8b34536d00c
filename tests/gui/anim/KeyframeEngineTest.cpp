// The keyframe engine's timing in single precision, its modes, and its guards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/anim/KeyframeString.h"
#include "gui/objects/sListener.h"
#include "gui/objects/sObj.h"
#include "tests/support/FakeGuiServices.h"

namespace {

// Keeps every end report in the order it arrives, as an object and animation name pair, so a test
// can check both how many ends were reported and for whom.
struct EndRecorder : sListener {
    std::vector<std::pair<std::string, std::string>> ends;
    void OnAnimationEnd(std::string object, std::string animation) override {
        ends.emplace_back(object, animation);
    }
};

sKeyFrame Key(int32_t frame, const std::string& text = "") {
    sKeyFrame k;
    // The frame number is not part of the text. It is set after the parse, so nothing the parse
    // does to the key can undo it.
    ParseKeyframe(k, text);
    k.frame = frame;
    return k;
}

// An object with a 10 x 10 square at the origin and one animation.
struct Animated {
    // Members are built in the order they are declared and destroyed in reverse, so the fake
    // services exist before the object and outlive it.
    FakeGuiServices services;
    sObj object;
    EndRecorder listener;

    explicit Animated(sAnimation a) {
        object.SetName("sprTest");
        // Corner 0 sits at the origin, so in the tests below its x is directly the horizontal
        // shift of the pose.
        object.SetRestCorners({sPoint{0, 0}, sPoint{10, 0}, sPoint{10, 10}, sPoint{0, 10}});
        object.ApplyProperties();
        object.Animations().push_back(std::move(a));
        object.SetListener(&listener);
    }

    // Steps until the frame number changes or the animation ends; the step it happened on.
    int StepsUntilChange(int limit = 1000) {
        // Both values are taken before the first update because the last segment of a once
        // animation shows up as a stop, not as a new frame number. Steps count from 1 again on
        // each call, so a caller that wants the total since the start has to add the results up.
        // The result is -1 when nothing changes within the limit.
        const int frame = object.GetFrame();
        const bool running = object.IsAnimating();
        for (int step = 1; step <= limit; ++step) {
            object.Update(step);
            if (object.GetFrame() != frame || object.IsAnimating() != running) return step;
        }
        return -1;
    }
};

// Keys on frames 0, 1 and 2 with shifts of 0, 10 and 20. At rate 10 a segment of one frame lasts
// 0.1 seconds, which the countdown runs out in 11 steps; the step numbers expected below are built
// from that.
sAnimation ThreeKeys(int32_t mode, float wait = 0.0f) {
    sAnimation a;
    a.name = "move";
    a.keyCount = 3;
    a.rate = 10;
    a.mode = mode;
    a.waitTime = wait;
    a.keyframes = {Key(0), Key(1, "t(10,0)"), Key(2, "t(20,0)")};
    return a;
}

}  // namespace

TEST(CountdownTest, SecondsRunOutOnTheStepsOfSinglePrecision) {
    struct Case {
        float seconds;
        int steps;
    };
    // The counts are not simply the seconds times 100: 0.2 takes 20 steps, but 0.1 takes 11 and
    // 0.5 takes 51, because the rounding of floats decides whether one more tick is needed.
    // Calculating in double could move these numbers and with them the steps in the engine tests.
    for (const Case c : {Case{0.1f, 11}, Case{0.2f, 20}, Case{0.5f, 51}, Case{1.0f, 101}}) {
        sCountdown timer;
        timer.Start(c.seconds);
        int steps = 0;
        while (timer.IsRunning()) {
            timer.Tick();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.seconds;
    }
}

TEST(KeyframeEngineTest, OnceModeAdvancesOnStepsOneAndTwelveAndEndsOnStep23) {
    Animated t(ThreeKeys(kAnimOnce));
    t.object.PlayAnimation("move");
    std::vector<int> changes;
    int total = 0;
    // Three changes are expected: frame 1 when the first segment is set up, frame 2 when it has
    // run out, and then the end. With 11 steps a segment that gives 1, 1 + 11 = 12 and 12 + 11 =
    // 23.
    for (int i = 0; i < 3; ++i) {
        const int step = t.StepsUntilChange();
        ASSERT_GT(step, 0);
        total += step;
        changes.push_back(total);
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 12, 23}));
    ASSERT_EQ(t.listener.ends.size(), 1u);
    EXPECT_EQ(t.listener.ends[0], (std::pair<std::string, std::string>{"sprTest", "move"}));
    // The last pose stays as the rest pose.
    EXPECT_FLOAT_EQ(t.object.GetRestCorners()[0].x, 20.0f);
    // The square's centre starts at x = 5 and moves with the last key's shift of 20, so the rest
    // centre has to follow the rest corners.
    EXPECT_FLOAT_EQ(t.object.GetRestCentre().x, 25.0f);
    EXPECT_FALSE(t.object.IsAnimating());
}

TEST(KeyframeEngineTest, LoopWithWaitStartsTheSecondSegmentOnStep63AndWaitsTwiceAtFrameZero) {
    Animated t(ThreeKeys(kAnimLoop, 0.5f));
    t.object.PlayAnimation("move");
    int step = 0;
    // The step counter is captured by reference and runs on between calls, so the results are
    // counted from the start of the animation, unlike those of StepsUntilChange.
    auto stepUntilFrame = [&](int frame) {
        for (int i = 0; i < 1000; ++i) {
            t.object.Update(++step);
            if (t.object.GetFrame() == frame) return step;
        }
        return -1;
    };
    EXPECT_EQ(stepUntilFrame(1), 1);  // set up on step 1, then the wait
    EXPECT_TRUE(t.object.IsWaiting());
    // Step 1 sets the segment up, the wait of 0.5 seconds takes 51 steps and the segment itself
    // 11: 1 + 51 + 11 = 63.
    EXPECT_EQ(stepUntilFrame(2), 63);
    // The segment 1 -> 2 runs out on step 74: back to frame 0 and a wait of 51 steps; the
    // segment 0 -> 1 is set up on step 126 and restarts the cycle timer, which starts a second
    // wait of 51 steps before the segment runs; it ends on step 188.
    EXPECT_EQ(stepUntilFrame(0), 74);
    EXPECT_TRUE(t.object.IsWaiting());
    EXPECT_EQ(stepUntilFrame(1), 126);
    EXPECT_TRUE(t.object.IsWaiting());
    // From the set-up on step 126 come 51 steps of waiting and 11 of movement: 126 + 51 + 11 =
    // 188.
    EXPECT_EQ(stepUntilFrame(2), 188);
}

TEST(KeyframeEngineTest, PingPongReversesAtBothEndsWithoutPausing) {
    sAnimation a;
    a.name = "swing";
    // This counts frames, not entries in the keyframe list: three keyframes on frames 0, 2 and 4
    // span five frames, and the last frame is 5 - 1 = 4.
    a.keyCount = 5;
    a.rate = 10;
    a.mode = kAnimPingPong;
    a.keyframes = {Key(0), Key(2, "t(0,10)"), Key(4, "t(0,20)")};
    Animated t(a);
    t.object.PlayAnimation("swing");
    std::vector<int> frames;
    // Each segment covers two frames, 0.2 seconds at rate 10 or about 20 steps, so six changes
    // need roughly 100 updates. The limit of 200 merely stops the loop if the animation hangs.
    for (int step = 1; step <= 200 && frames.size() < 6; ++step) {
        const int before = t.object.GetFrame();
        t.object.Update(step);
        EXPECT_FALSE(t.object.IsWaiting());
        if (t.object.GetFrame() != before) frames.push_back(t.object.GetFrame());
    }
    // The frame number is the key a segment is heading for, so the first update already gives 2.
    // At the ends, 4 and 0 are listed once each and the next target lies in the other direction.
    EXPECT_EQ(frames, (std::vector<int>{2, 4, 2, 0, 2, 4}));
}

TEST(KeyframeEngineTest, WithoutAKeyframeAtFrameZeroTheAnimationNeverStarts) {
    sAnimation a = ThreeKeys(kAnimOnce);
    // Frames 1 and 2 would make a valid segment, but playback begins at frame 0 and finds no key
    // there to start from.
    a.keyframes = {Key(1, "t(10,0)"), Key(2, "t(20,0)")};
    Animated t(a);
    t.object.PlayAnimation("move");
    for (int step = 1; step <= 500; ++step) t.object.Update(step);
    // The object still counts as animating although it does not move, and no end is reported, so
    // code that waits for the end report gets none in these 500 updates.
    EXPECT_TRUE(t.object.IsAnimating());
    EXPECT_EQ(t.object.GetFrame(), 0);
    EXPECT_TRUE(t.listener.ends.empty());
    EXPECT_FLOAT_EQ(t.object.GetDrawnCorners()[0].x, 0.0f);
}

TEST(KeyframeEngineTest, ARateOrKeyCountOfZeroLeavesTheObjectIdle) {
    // Each zero is tried alone and then both together. A rate of zero gives a frame no finite
    // length, and a key count of zero leaves no last frame to run to. Such an animation must not
    // start, and must not report an end either.
    for (auto [keys, rate] : {std::pair<uint32_t, uint32_t>{3, 0}, {0, 10}, {0, 0}}) {
        sAnimation a = ThreeKeys(kAnimOnce);
        a.keyCount = keys;
        a.rate = rate;
        Animated t(a);
        t.object.PlayAnimation("move");
        for (int step = 1; step <= 50; ++step) t.object.Update(step);
        EXPECT_TRUE(t.listener.ends.empty()) << keys << " " << rate;
        EXPECT_FALSE(t.object.IsAnimating()) << keys << " " << rate;
    }
}

// One key: the cycle lasts 0 and the last frame is the first. Once mode ends on the first
// update and reports it; loop and ping-pong keep running on their single pose.
TEST(KeyframeEngineTest, AnAnimationOfOneKeyStarts) {
    struct Case {
        int32_t mode;
        size_t ends;  // OnAnimationEnd reports after 50 updates
        bool running;
    };
    for (const Case c : {Case{kAnimOnce, 1, false}, Case{kAnimLoop, 0, true}, Case{kAnimPingPong, 0, true}}) {
        sAnimation a;
        a.name = "still";
        a.keyCount = 1;
        a.rate = 10;
        a.mode = c.mode;
        a.keyframes = {Key(0, "t(10,0)")};
        Animated t(a);
        t.object.PlayAnimation("still");
        // Playing marks the object as animating at once, before the first update. Even an
        // animation with no length ends inside Update and not inside PlayAnimation.
        EXPECT_TRUE(t.object.IsAnimating()) << c.mode;
        t.object.Update(1);
        EXPECT_EQ(t.listener.ends.size(), c.ends) << c.mode;
        // The further 49 updates show that an ended animation does not report a second time and
        // that the looping modes do not stop later.
        for (int step = 2; step <= 50; ++step) t.object.Update(step);
        ASSERT_EQ(t.listener.ends.size(), c.ends) << c.mode;
        if (c.ends == 1) {
            EXPECT_EQ(t.listener.ends[0], (std::pair<std::string, std::string>{"sprTest", "still"}));
        }
        EXPECT_EQ(t.object.IsAnimating(), c.running) << c.mode;
        EXPECT_EQ(t.object.GetFrame(), 0) << c.mode;
    }
}

// The two calls differ on an idle object: skipping does nothing that a listener can see, while
// ending reports even though nothing was playing. A listener must therefore cope with an end it
// has seen no start for.
TEST(KeyframeEngineTest, EndAndSkipOnAnIdleObject) {
    Animated t(ThreeKeys(kAnimOnce));
    t.object.SkipAnimationToEnd();
    EXPECT_TRUE(t.listener.ends.empty());
    t.object.EndAnimation();
    ASSERT_EQ(t.listener.ends.size(), 1u);
    EXPECT_EQ(t.listener.ends[0].second, "");
}

TEST(KeyframeEngineTest, SkipToEndTakesTheLastPoseSilently) {
    // A loop does not end by itself, so the stop checked below can only come from the skip.
    Animated t(ThreeKeys(kAnimLoop));
    t.object.PlayAnimation("move");
    t.object.Update(1);
    t.object.SkipAnimationToEnd();
    EXPECT_FALSE(t.object.IsAnimating());
    EXPECT_TRUE(t.listener.ends.empty());
    // After a single update the object is still in its first segment. The 20 is the shift of the
    // last key, taken directly and not reached by movement.
    EXPECT_FLOAT_EQ(t.object.GetRestCorners()[0].x, 20.0f);
}

TEST(KeyframeEngineTest, AnUnknownNameDropsTheRunningAnimationWithoutEndingIt) {
    Animated t(ThreeKeys(kAnimOnce));
    t.object.PlayAnimation("move");
    t.object.Update(1);
    // The request replaces the running animation even when the name is not found. The object
    // becomes idle, and the listener is not told that "move" was cut short.
    t.object.PlayAnimation("nothing");
    EXPECT_FALSE(t.object.IsAnimating());
    EXPECT_TRUE(t.listener.ends.empty());
}

TEST(KeyframeEngineTest, CornerOffsetsMixedWithAPlainKeyUseScaleAndTurnOfBoth) {
    sKeyFrame work;
    ParseKeyframe(work, "s(2,2)");
    // The second parse adds the corner offsets and leaves the scale of 2 from the first, so this
    // key carries both.
    ParseKeyframe(work, "v(1,1,1,1,1,1,1,1)");
    EXPECT_TRUE(work.hasCornerOffsets);
    EXPECT_FLOAT_EQ(work.scaleX, 2.0f);
    sKeyFrame plain;
    ParseKeyframe(plain, "s(4,4)");
    sObj object;
    sKeyFrame out;
    object.InterpolateKeys(work, plain, out, 0.5f);
    EXPECT_FALSE(out.hasCornerOffsets);
    // Only one of the two keys has corner offsets, so there is nothing to blend them with and the
    // result drops them. The scale is still blended: half way from 2 to 4 is 3.
    EXPECT_FLOAT_EQ(out.scaleX, 3.0f);
}

TEST(KeyframeEngineTest, TransformTurnsCounterClockwiseAboutThePivot) {
    sObj object;
    sQuad corners = {sPoint{0, 0}, sPoint{10, 0}, sPoint{10, 10}, sPoint{0, 10}};
    sKeyFrame k;
    ParseKeyframe(k, "r(90) s(2,2)");
    object.TransformCorners({0, 0}, {5, 5}, corners, k);
    // Top-left (-5, -5) from the centre, scaled to (-10, -10), turned by +90 degrees.
    EXPECT_NEAR(corners[0].x, -5.0f, 1e-4);
    // In screen coordinates, with y pointing down, a counter-clockwise quarter turn takes (-10,
    // -10) to (-10, 10); adding the centre (5, 5) gives (-5, 15). The tolerance is there because
    // the sine and cosine of 90 degrees are not exact in floats.
    EXPECT_NEAR(corners[0].y, 15.0f, 1e-4);
}

TEST(KeyframeEngineTest, ColourOfTheAnimationStaysAfterItEnds) {
    sAnimation a = ThreeKeys(kAnimOnce);
    // Alpha comes first in the text, then red, green and blue. Replacing the last key is enough,
    // since the once mode ends on its pose.
    a.keyframes[2] = Key(2, "c(128,10,20,30)");
    Animated t(a);
    t.object.PlayAnimation("move");
    // The animation ends on step 23, so the last seven updates run on an idle object and must not
    // reset the colour.
    for (int step = 1; step <= 30; ++step) t.object.Update(step);
    EXPECT_EQ(t.object.GetAlpha(), 128);
    EXPECT_EQ(t.object.GetRed(), 10u);
    EXPECT_EQ(t.object.GetBlue(), 30u);
}

TEST(CurveTest, EvaluatesThroughItsPointsAndSurvivesALengthOfZero) {
    sCurve curve;
    for (sPoint p : {sPoint{0, 0}, sPoint{0, 0}, sPoint{10, 0}, sPoint{20, 0}}) curve.AddPoint(p);
    // The first and last points only shape the curve. It runs between the inner ones, so four
    // points give a single span with one stored length.
    EXPECT_EQ(curve.lengths.size(), 1u);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f).x, 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f).x, 10.0f);
    // The outer points are not placed symmetrically, so the middle need not be exactly 5; the
    // bounds merely ask for a point well inside the span.
    const sPoint mid = curve.Evaluate(0.5f);
    EXPECT_GT(mid.x, 2.0f);
    EXPECT_LT(mid.x, 8.0f);

    sCurve still;
    for (int i = 0; i < 5; ++i) still.AddPoint({3, 4});
    // Five equal points leave no length to measure progress by. Evaluate must still return the
    // point itself, as a division by zero would give NaN and fail both comparisons.
    EXPECT_LT(still.total, 1e-6f);
    const sPoint p = still.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 4.0f);
}

TEST(KeyframeEngineTest, ACurveReplacesTheShiftOfItsSegment) {
    sAnimation a = ThreeKeys(kAnimOnce);
    // The shift of 500 lies far from the curve, which runs from (30, 40) to (60, 40), so a pose
    // that used the keyframe's own shift could not pass the checks.
    a.keyframes[0] = Key(0, "t(500,500) in(0,0,30,40,60,40,90,0)");
    Animated t(a);
    t.object.PlayAnimation("move");
    t.object.Update(1);  // the segment 0 -> 1 starts at t = 0: the curve's first inner point
    EXPECT_FLOAT_EQ(t.object.GetDrawnCorners()[0].x, 30.0f);
    EXPECT_FLOAT_EQ(t.object.GetDrawnCorners()[0].y, 40.0f);
    // Half way along the segment the shift lies on the curve, far from the keyframe's own.
    for (int step = 2; step <= 6; ++step) t.object.Update(step);
    t.object.RefreshPose();
    EXPECT_GT(t.object.GetDrawnCorners()[0].x, 30.0f);
    EXPECT_LT(t.object.GetDrawnCorners()[0].x, 60.0f);
}
