// Scene keys in time: segments of frame length × frame distance, eased blends, held keys,
// time beyond a segment's end carried into the next, loops, instant segments, and the
// events a player reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/scene/SceneObject.h"

namespace {

struct EventRecorder : SceneObjectPlayerListener {
    void OnPlayerEvent(SceneObjectPlayer*, int32_t event) override { events.push_back(event); }
    std::vector<int32_t> Take() {
        std::vector<int32_t> out;
        out.swap(events);
        return out;
    }
    std::vector<int32_t> events;
};

SceneKeyRef Key(int32_t frame, float x, int32_t interpolation = 1, float acc = 0.5f) {
    auto key = std::make_shared<SceneObjectKey>();
    key->frame = frame;
    key->position = {x, 0};
    key->interpolation = interpolation;
    key->acc = acc;
    return key;
}

class SceneTiming : public ::testing::Test {
protected:
    void Keys(float frameTimeLength, std::vector<SceneKeyRef> keys, bool loop = false) {
        node.GetAnimation().SetFrameTimeLength(frameTimeLength);
        node.GetAnimation().SetLoop(loop);
        for (auto& key : keys) ASSERT_TRUE(node.GetAnimation().InsertKey(key));
        node.GetPlayer().SetSecondListener(&recorder);
    }
    bool Play() { return node.GetPlayer().Play(node.GetAnimation().GetLoop()); }
    float X() const { return node.position.x; }

    SceneObject node;
    EventRecorder recorder;
};

using E = SceneObjectPlayer::Event;

TEST_F(SceneTiming, OvershootCarriesIntoTheNextSegment) {
    // Frames 0, 10, 20 at 0.2 s a frame: two segments of 2 s.
    Keys(0.2f, {Key(0, 0), Key(10, 100), Key(20, 300)});
    ASSERT_TRUE(Play());
    EXPECT_EQ(recorder.Take(), (std::vector<int32_t>{E::kStarted, E::kSegmentEntered, E::kKeyReached}));
    EXPECT_EQ(X(), 0);

    // 2.5 s at once: the first segment ends and the second starts 0.5 s in (a quarter).
    node.UpdateTree(2.5f);
    EXPECT_FLOAT_EQ(X(), 150);
    EXPECT_EQ(recorder.Take(), (std::vector<int32_t>{E::kTick, E::kKeyReached}));
    EXPECT_TRUE(node.GetPlayer().IsRunning());

    node.UpdateTree(1.0f);
    EXPECT_FLOAT_EQ(X(), 250);
    node.UpdateTree(0.5f);
    EXPECT_FLOAT_EQ(X(), 300);
    EXPECT_EQ(recorder.Take(), (std::vector<int32_t>{E::kTick, E::kTick, E::kKeyReached, E::kKeysEnded, E::kStopped}));
    EXPECT_FALSE(node.GetPlayer().IsRunning());
    EXPECT_FLOAT_EQ(node.GetPlayer().GetPlayTime(), 4.0f);

    // A stopped player stays where its keys ended.
    node.UpdateTree(1.0f);
    EXPECT_FLOAT_EQ(X(), 300);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(SceneTiming, AnOvershootLongerThanTheNextSegmentStopsAtItsKey) {
    Keys(0.1f, {Key(0, 0), Key(1, 10), Key(2, 20), Key(3, 30)});
    ASSERT_TRUE(Play());
    // 0.25 s: the first segment (0.1 s) ends; the second starts 0.15 s in, beyond its own
    // length, and shows its end key rather than a point past it.
    node.UpdateTree(0.25f);
    EXPECT_FLOAT_EQ(X(), 20);
    node.UpdateTree(0.01f);  // the second segment ends; the third starts 0.06 s in
    EXPECT_NEAR(X(), 26, 0.01);
}

TEST_F(SceneTiming, HeldKeyJumpsAtTheNextKey) {
    Keys(0.1f, {Key(0, 0, /*interpolation*/ 0), Key(10, 100, 0), Key(20, 50)});
    ASSERT_TRUE(Play());
    node.UpdateTree(0.5f);
    EXPECT_EQ(X(), 0);
    node.UpdateTree(0.49f);
    EXPECT_EQ(X(), 0);
    node.UpdateTree(0.02f);  // into the second segment, which holds too
    EXPECT_EQ(X(), 100);
}

TEST_F(SceneTiming, EasingShapesTheBlend) {
    struct Case {
        float acc;
        float expected;  // at half time, from 0 to 100
    };
    for (const Case& c : {Case{0.5f, 50}, Case{0.0f, 25}, Case{1.0f, 75}}) {
        SceneObject eased;
        eased.GetAnimation().SetFrameTimeLength(0.1f);
        eased.GetAnimation().InsertKey(Key(0, 0, 1, c.acc));
        eased.GetAnimation().InsertKey(Key(10, 100));
        ASSERT_TRUE(eased.GetPlayer().Play(false));
        eased.UpdateTree(0.5f);
        EXPECT_NEAR(eased.position.x, c.expected, 0.001) << "acc " << c.acc;
    }
}

TEST(SceneKeyBlend, ChannelsAndCountsTruncateTheirStep) {
    SceneObjectKey a, b, out;
    a.color = {0, 255, 10, 255};
    b.color = {255, 0, 11, 0};
    a.frame = 0;
    b.frame = 9;
    a.centre = {5, 5};
    out.centre = {1, 2};
    a.visible = false;
    out.Interpolate(a, b, 0.5f);
    EXPECT_EQ(out.color.red, 127);
    EXPECT_EQ(out.color.green, 128);  // 255 + trunc(-127.5)
    EXPECT_EQ(out.color.blue, 10);
    EXPECT_EQ(out.frame, 4);
    EXPECT_FALSE(out.visible);  // from the first key
    EXPECT_EQ(out.centre.x, 1);  // the blend keeps its own centre
}

TEST_F(SceneTiming, KeysThatDoNotStartAtFrameZeroNeverPlay) {
    Keys(0.1f, {Key(5, 40), Key(10, 80)});
    EXPECT_FALSE(Play());
    // Rewinding shows the working key as it stands: the key defaults.
    node.GetPlayer().Rewind();
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(node.scale.x, 1);
    EXPECT_EQ(node.color.red, 255);
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(SceneTiming, OneKeyIsNoAnimation) {
    Keys(0.1f, {Key(0, 40)});
    EXPECT_FALSE(Play());
}

TEST_F(SceneTiming, ZeroFrameLengthIsAnInstantSegmentThatEnds) {
    // A frame length of 0 (or below) must not leave the player waiting for ever: the scene's
    // end node would never report its stop.
    for (float frameTimeLength : {0.0f, -1.0f}) {
        SceneObject finish;
        EventRecorder events;
        finish.GetAnimation().SetFrameTimeLength(frameTimeLength);
        finish.GetAnimation().InsertKey(Key(0, 0));
        finish.GetAnimation().InsertKey(Key(3, 30));
        finish.GetPlayer().SetSecondListener(&events);
        ASSERT_TRUE(finish.GetPlayer().Play(false)) << frameTimeLength;
        finish.UpdateTree(0.01f);
        EXPECT_EQ(finish.position.x, 30);
        EXPECT_FALSE(finish.GetPlayer().IsRunning());
        ASSERT_GE(events.events.size(), 2u);
        EXPECT_EQ(events.events.back(), E::kStopped) << frameTimeLength;
    }
}

TEST_F(SceneTiming, LoopWrapsForEverAndReportsEachEnd) {
    Keys(0.1f, {Key(0, 0), Key(10, 100)}, /*loop*/ true);
    ASSERT_TRUE(Play());
    recorder.Take();
    node.UpdateTree(1.0f);
    EXPECT_EQ(recorder.Take(), (std::vector<int32_t>{E::kTick, E::kKeyReached, E::kKeysEnded, E::kSegmentEntered,
                                                     E::kKeyReached}));
    node.UpdateTree(0.25f);
    EXPECT_FLOAT_EQ(X(), 25);
    for (int i = 0; i < 5; ++i) node.UpdateTree(1.0f);
    const std::vector<int32_t> events = recorder.Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), E::kKeysEnded), 5);
    EXPECT_EQ(std::count(events.begin(), events.end(), E::kStopped), 0);
    EXPECT_TRUE(node.GetPlayer().IsRunning());

    node.GetPlayer().Stop();
    EXPECT_EQ(recorder.Take(), (std::vector<int32_t>{E::kStopped}));
    node.GetPlayer().Stop();  // a stopped player reports nothing more
    EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(SceneTiming, PlayingAgainStartsOverAndARunningPlayerRefuses) {
    Keys(0.1f, {Key(0, 0), Key(10, 100)});
    ASSERT_TRUE(Play());
    EXPECT_FALSE(Play());
    node.UpdateTree(2.0f);
    recorder.Take();
    ASSERT_TRUE(Play());
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(recorder.Take(), (std::vector<int32_t>{E::kStarted, E::kSegmentEntered, E::kKeyReached}));
}

}  // namespace
