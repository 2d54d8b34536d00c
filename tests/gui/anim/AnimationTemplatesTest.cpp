// Animation files, the template folder, and animations built from layout properties.
#include <gtest/gtest.h>

#include <string>

#include "gui/anim/AnimationTemplates.h"
#include "gui/objects/sObj.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

using testing_support::ScopedWorkingFolder;
using testing_support::TempDir;

namespace {

// The result starts as a default sAnimation, so whatever the text doesn't set keeps its default.
// The parser gets a pointer and a length, so the tests can pass any text without writing a file.
sAnimation Parse(const std::string& text) {
    sAnimation a;
    ParseAnimationText(a, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return a;
}

// Templates read from files in a temporary data folder for the test's life.
struct TemplateFolder {
    // Must stay declared before cwd, which is initialised from dir.Str(). Members are destroyed in
    // reverse order, so cwd goes first while the folder object still exists.
    TempDir dir;
    ScopedWorkingFolder cwd{dir.Str()};
    TemplateFolder() {
        dir.WriteFile("data/animations/appear.atxt",
                      "keys=11\nrate=30\ntype=ONCE\nkey_1=s(0.2,0.2) c(0)\nkey_11=s(1,1)\n");
        // The upper-case extension checks that files are matched in either case, and the capital B
        // makes the sort order visible.
        dir.WriteFile("data/animations/Bounce.ATXT",
                      "keys=5\nrate=10\ntype=PING_PONG\nkey_1=t(0,0)\nkey_3=t(0,-5)\nkey_5=t(0,0)\n");
        dir.WriteFile("data/animations/zoom.atxt", "keys=2\nrate=5\ntype=CIRCLE\n");
        dir.WriteFile("data/animations/notes.txt", "keys=9\n");
        // Runs last, because the load sees only files already on disk, and needs cwd in place
        // because the search takes no path.
        LoadAnimationTemplates();
    }
    // The template list is shared by the whole process, so it is emptied here to keep one test's
    // templates out of the next.
    ~TemplateFolder() { ClearAnimationTemplates(); }
};

}  // namespace

// The text also mixes in leading spaces, a CRLF ending, a blank line, an unknown name and a line
// without an equals sign; none of these may stop the lines after them from being read.
TEST(AnimationFileTest, ReadsEveryNameOfTheFile) {
    const sAnimation a = Parse(
        "  keys=11\r\n\r\nrate=30\ntype=CIRCLE\ntime_wait=0.5\ntime_wait_rnd=0.25\n"
        "key_1=s(2,2)\nkey_6=r(90)\nkey_11=v(1,1,1,1,1,1,1,1)\n"
        "effBegin=effA\neffPlayed=effB\neffEnd=effC\nsound_begin=sprA\nsound_end=sprB\n"
        "keys(2)=5\nunknown=1\nnoequals\n");
    // Still 11: the later "keys(2)=5" is a different name and doesn't overwrite "keys".
    EXPECT_EQ(a.keyCount, 11u);
    EXPECT_EQ(a.rate, 30u);
    EXPECT_EQ(a.mode, kAnimLoop);
    // The later of time_wait and time_wait_rnd decides.
    EXPECT_FLOAT_EQ(a.waitTime, 0.25f);
    EXPECT_TRUE(a.randomWait);
    ASSERT_EQ(a.keyframes.size(), 3u);
    // Key numbers in the file count from 1 and frames from 0, so key_1, key_6 and key_11 become
    // frames 0, 5 and 10.
    EXPECT_EQ(a.keyframes[0].frame, 0);
    EXPECT_EQ(a.keyframes[1].frame, 5);
    EXPECT_EQ(a.keyframes[2].frame, 10);
    // One working keyframe serves the whole file: the corner-offset key keeps the scale.
    EXPECT_FLOAT_EQ(a.keyframes[2].scaleX, 1.0f);
    EXPECT_TRUE(a.keyframes[2].hasCornerOffsets);
    EXPECT_EQ(a.effBegin.name, "effA");
    EXPECT_EQ(a.effPlayed.name, "effB");
    EXPECT_EQ(a.effEnd.name, "effC");
    EXPECT_EQ(a.soundBegin.name, "sprA");
    EXPECT_EQ(a.soundEnd.name, "sprB");
}

TEST(AnimationFileTest, ModesAndNegativeCounts) {
    EXPECT_EQ(Parse("type=PING_PONG\n").mode, kAnimPingPong);
    // Type names are case-sensitive: lower-case "circle" isn't recognised and leaves the animation
    // playing once.
    EXPECT_EQ(Parse("type=circle\n").mode, kAnimOnce);
    const sAnimation a = Parse("keys=-4\nrate=-1\ntime_wait=1\n");
    // The counts are unsigned, so a negative number has to become 0 rather than wrap round to a
    // huge value.
    EXPECT_EQ(a.keyCount, 0u);
    EXPECT_EQ(a.rate, 0u);
    EXPECT_FALSE(a.randomWait);
    EXPECT_FALSE(a.IsPlayable());
}

TEST(AnimationTemplatesTest, FolderSearchIsSortedAndCaseInsensitive) {
    TemplateFolder folder;
    const auto& templates = AnimationTemplates();
    // Four files were written, but notes.txt lacks the template extension and is left out.
    ASSERT_EQ(templates.size(), 3u);
    // Names sort by character code, so 'B' (66) comes before 'a' (97).
    EXPECT_EQ(templates[0].name, "Bounce");
    EXPECT_EQ(templates[1].name, "appear");
    EXPECT_EQ(templates[2].name, "zoom");
    EXPECT_EQ(templates[0].keyframes.size(), 3u);
    ASSERT_NE(FindAnimationTemplate("appear"), nullptr);
    EXPECT_EQ(FindAnimationTemplate("appear")->keyCount, 11u);
    // Only the file extension ignores case; looking up a template by name needs the exact
    // spelling.
    EXPECT_EQ(FindAnimationTemplate("Appear"), nullptr);
}

TEST(BuildAnimationsTest, TemplateCopiesTakeTheObjectsOverridesOnly) {
    TemplateFolder folder;
    sObj object;
    object.AddProperty("_sAniLoad_1", "appear");
    // Naming the same template twice yields one animation, not two. The overrides below are keyed
    // by the template's name, not by the 1 or 2 that ends the load property.
    object.AddProperty("_sAniLoad_2", "appear");
    object.AddProperty("_iAniRate_appear", "60");
    object.AddProperty("_sAnimType_appear", "PING_PONG");
    object.AddProperty("_fTimeWaitRnd_appear", "0.3");
    object.AddProperty("_sEffBegin_appear", "effStars");
    object.ApplyProperties();
    ASSERT_EQ(object.GetAnimations().size(), 1u);
    const sAnimation& a = object.GetAnimations()[0];
    EXPECT_EQ(a.rate, 60u);
    EXPECT_EQ(a.mode, kAnimPingPong);
    EXPECT_TRUE(a.randomWait);
    EXPECT_FLOAT_EQ(a.waitTime, 0.3f);
    EXPECT_EQ(a.effBegin.name, "effStars");
    // The override went into the object's own copy; the shared template keeps the rate of 30 from
    // its file, so other objects built from it are unaffected.
    EXPECT_EQ(FindAnimationTemplate("appear")->rate, 30u);
    EXPECT_EQ(FindAnimationTemplate("appear")->mode, kAnimOnce);
}

TEST(BuildAnimationsTest, KeyframePropertiesReplaceOrAppendByFrame) {
    TemplateFolder folder;
    sObj object;
    // Bounce has 5 keys, with keyframes at frames 0, 2 and 4. A property numbered n addresses
    // frame n - 1.
    object.AddProperty("_sAniLoad_x", "Bounce");
    object.AddProperty("_sAniKey_Bounce_4", "t(0,-9)");   // frame 3: appended after frame 4
    object.AddProperty("_sAniKey_Bounce_3", "t(0,-7)");   // frame 2: replaced
    object.AddProperty("_sAniKey_Bounce_03", "t(0,99)");  // not written as %d: ignored
    object.AddProperty("_sAniKey_Bounce_6", "t(0,99)");   // beyond the key count: ignored
    object.ApplyProperties();
    const auto& keys = object.GetAnimations()[0].keyframes;
    // Three from the template plus one appended. The frames now run 0, 2, 4, 3, so code that reads
    // the list can't assume it is sorted by frame.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[1].frame, 2);
    EXPECT_FLOAT_EQ(keys[1].translateY, -7.0f);
    EXPECT_EQ(keys[3].frame, 3);
    EXPECT_FLOAT_EQ(keys[3].translateY, -9.0f);
}

TEST(BuildAnimationsTest, OwnAnimationsAndTheOneToStart) {
    sObj object;
    object.SetRestCorners({sPoint{0, 0}, sPoint{10, 0}, sPoint{10, 10}, sPoint{0, 10}});
    // No template folder is needed here: these properties define "spin" entirely on the object.
    object.AddProperty("_iAniKey_spin", "3");
    object.AddProperty("_iAniRate_spin", "10");
    object.AddProperty("_sAnimType_spin", "CIRCLE");
    object.AddProperty("_fTimeWait_spin", "");  // empty counts as missing
    object.AddProperty("_fTimeWaitRnd_spin", "0.2");
    object.AddProperty("_sAniKey_spin_1", "r(0)");
    object.AddProperty("_sAniKey_spin_3", "r(180)");
    // Names the animation to start, which ApplyProperties does itself; the checks below find it
    // running without a separate start call.
    object.AddProperty("_sAnimYet", "spin");
    object.ApplyProperties();
    ASSERT_EQ(object.GetAnimations().size(), 1u);
    const sAnimation& a = object.GetAnimations()[0];
    EXPECT_EQ(a.keyCount, 3u);
    EXPECT_EQ(a.mode, kAnimLoop);
    EXPECT_TRUE(a.randomWait);
    ASSERT_EQ(a.keyframes.size(), 2u);
    EXPECT_EQ(a.keyframes[1].frame, 2);
    EXPECT_TRUE(object.IsAnimating());
    EXPECT_EQ(object.GetPlayMode(), kAnimLoop);
}
