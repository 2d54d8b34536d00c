// Story slides: the end of the scene, skipping, and the final slide's high-score entry.
#include <gtest/gtest.h>

#include "gui/data/HighScores.h"
#include "gui/data/ProfileStore.h"
#include "gui/scene/AnimationWidget.h"
#include "shell/dialogs/CDialogHighscore.h"
#include "game/GameIds.h"
#include "shell/screens/CSlide.h"
#include "tests/shell/dialogs/MenuFixture.h"
#include "tests/support/ScopedWorkingFolder.h"

using namespace menu_test;

namespace {

// A node's keys: frames of 0.01 s, played once.
std::string Keys(int frames) {
    // The last key's frame sets the length, so Keys(20) runs for 20 * 0.01 = 0.2 s.
    return "<animation ftl=\"0.01\" loop=\"0\"><key frame=\"0\"/><key frame=\"" + std::to_string(frames) +
           "\"/></animation>";
}

// Finish has 20 frames against 10 for the root and 5 for Other, so it stops last and a test can
// tell its end from theirs.
std::string Scene(bool withFinish) {
    std::string xml = "<body><object id=\"root\">" + Keys(10) + "<childs><object type=\"dummy\" id=\"Other\">" +
                      Keys(5) + "</object>";
    if (withFinish) xml += "<object type=\"dummy\" id=\"Finish\">" + Keys(20) + "</object>";
    return xml + "</childs></object></body>";
}

// Member order matters: folder is built from data's path, so data must come first. Destruction
// runs in reverse, so the slide goes before the folder, data, host and services.
struct SlideTest : ::testing::Test {
    OwningServices services;
    RecordingHost host;
    MenuData data;
    testing_support::ScopedWorkingFolder folder{data.dir.Str()};
    std::unique_ptr<CSlide> slide;

    // The scene file and the host's slide number must be in place before the slide is created,
    // because the constructor gets only a name.
    void Build(int32_t number, bool withFinish) {
        data.dir.WriteFile("data/slide/scene" + std::to_string(number) + ".xml", Scene(withFinish));
        host.storySlide = number;
        slide = std::make_unique<CSlide>("mnSlide");
        slide->OnAddedToManager(nullptr);
    }
    void Updates(int n) {
        for (int i = 0; i < n; ++i) slide->Update();
    }
};

}  // namespace

TEST_F(SlideTest, TheEndOfTheFinishNodeLeadsToTheMapOnce) {
    Build(1, true);
    ASSERT_NE(slide->GetPlayer(), nullptr);
    EXPECT_EQ(slide->GetPlayer()->GetRoot()->GetId(), "root");
    Updates(15);  // "Other" and the root have stopped: nothing yet
    EXPECT_TRUE(host.requests.empty());
    Updates(20);
    EXPECT_EQ(host.requests, (std::vector<ScreenRequest>{{SCREEN_MAP, SCREEN_SLIDE}}));
    // The slide has already asked for the map, so neither a repeated stop report nor a click on
    // skip may add a second request.
    slide->OnAnimationEvent(AnimationListener::kStopped, slide->GetPlayer(), "Finish");
    ClickObject(*slide, "btnSkip");
    EXPECT_EQ(host.requests.size(), 1u);
}

TEST_F(SlideTest, ASceneWithoutFinishEndsOnlyBySkipping) {
    Build(2, false);
    Updates(300);
    EXPECT_TRUE(host.requests.empty());
    // Both the event kind and the node must match: a start of Finish or a stop of Other does not
    // end the slide.
    slide->OnAnimationEvent(AnimationListener::kStarted, slide->GetPlayer(), "Finish");
    slide->OnAnimationEvent(AnimationListener::kStopped, slide->GetPlayer(), "Other");
    EXPECT_TRUE(host.requests.empty());
    ClickObject(*slide, "btnSkip");
    EXPECT_EQ(host.requests, (std::vector<ScreenRequest>{{SCREEN_MAP, SCREEN_SLIDE}}));
}

TEST_F(SlideTest, TheFinalSlideEntersTheTotalOnceAndShowsTheTable) {
    ASSERT_TRUE(CreateProfile(u"Anna"));
    gCurrentProfile->totalScore = 5000;
    // A higher score already in the table pushes the new 5000 to index 1, which the dialog
    // highlights as row 2.
    gScoreTable[0].score = 9000;
    Build(CSlide::kFinalSlide, true);
    Updates(40);
    slide->OnAnimationEvent(AnimationListener::kStopped, slide->GetPlayer(), "Finish");  // a second report
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(gScoreTable[1].score, 5000u);
    // A second entry of the same total would have landed here.
    EXPECT_EQ(gScoreTable[2].score, 0u);
    auto* scores = services.Open<CDialogHighscore>(DialogId::kScores);
    ASSERT_NE(scores, nullptr);
    EXPECT_TRUE(scores->IsNewEntryMode());
    EXPECT_EQ(scores->GetHighlightRow(), 2);
    // The table was written.
    ASSERT_TRUE(LoadScores(ScorePath()));
    EXPECT_EQ(gScoreTable[1].score, 5000u);
}

TEST_F(SlideTest, SkippingTheFinalSlideStillEntersTheScoreOnce) {
    ASSERT_TRUE(CreateProfile(u"Anna"));
    gCurrentProfile->totalScore = 5000;
    Build(CSlide::kFinalSlide, true);
    // Three updates leave Finish still running, so the score is entered by the click and not by
    // the scene's end.
    Updates(3);
    ClickObject(*slide, "btnSkip");
    Updates(40);
    slide->OnAnimationEvent(AnimationListener::kStopped, slide->GetPlayer(), "Finish");  // too late to count
    EXPECT_TRUE(host.requests.empty());
    EXPECT_EQ(gScoreTable[0].score, 5000u);
    EXPECT_EQ(gScoreTable[1].score, 0u);
    auto* scores = services.Open<CDialogHighscore>(DialogId::kScores);
    ASSERT_NE(scores, nullptr);
    EXPECT_TRUE(scores->IsNewEntryMode());
}
