// Scene files: the grammar read into the node tree, the attributes of nodes and keys, the
// widget's events to its listener, and the one clock that advances a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "graphics/memory/MemoryImage.h"
#include "graphics/text/Font.h"
#include "gui/scene/AnimationWidget.h"
#include "gui/scene/SceneController.h"
#include "gui/scene/ScenePolygon.h"
#include "gui/scene/SceneSound.h"
#include "gui/scene/SceneSprite.h"
#include "gui/scene/SceneText.h"
#include "tests/support/FakeSceneServices.h"
#include "tests/support/TempDir.h"

namespace {

// Keeps every event in the order it arrives, so that tests can compare whole sequences.
struct ListenerRecord : AnimationListener {
    void OnAnimationEvent(int32_t code, AnimationWidget*, const std::string& id) override {
        events.emplace_back(code, id);
    }
    // The start and stop codes (0 to 3) only.
    std::vector<std::pair<int32_t, std::string>> StartsAndStops() const {
        std::vector<std::pair<int32_t, std::string>> out;
        for (const auto& e : events)
            if (e.first <= AnimationListener::kStopped) out.push_back(e);
        return out;
    }
    std::vector<std::pair<int32_t, std::string>> events;
};

// Each test writes its XML to a temporary folder, loads it into the widget and drives the clock by
// hand. The services are declared before the widget and so outlive it. The listener hears nothing
// until a test sets it.
class SceneFile : public ::testing::Test {
protected:
    // Writes the same file name each time, so a second call in a test loads over the scene of the
    // first.
    bool Load(const std::string& xml) {
        const std::string path = folder.WriteFile("scene.xml", xml);
        return widget.LoadSceneFile(path);
    }
    void Play() { widget.GetRoot()->PlayTree(); }
    // n updates of the owner's clock (0.01 s each).
    void Run(int n) {
        for (int i = 0; i < n; ++i) widget.UpdateFraction(1);
    }
    SceneObject* Node(const std::string& id) { return widget.GetRoot()->FindByName(id); }

    FakeSceneServices services;
    testing_support::TempDir folder;
    AnimationWidget widget;
    ListenerRecord listener;
};

// Two keys with the same attributes: frame 0 and `frames` later, at 0.01 s a frame.
std::string Keys(int frames, const std::string& attributes = "") {
    // Equal attributes on both keys leave nothing to blend, so the node holds those values for the
    // whole run. Keys(5) lasts 0.05 s, which is five updates of Run.
    return "<animation ftl=\"0.01\" loop=\"0\"><key frame=\"0\" " + attributes + "/><key frame=\"" +
           std::to_string(frames) + "\" " + attributes + "/></animation>";
}

// A font that is only compared, never drawn with.
struct NamedFont : Font {
    Font* Duplicate() override { return new NamedFont(*this); }
};

TEST_F(SceneFile, BodyConfiguresTheRootAndBuildsChildrenOfEveryKind) {
    ASSERT_TRUE(Load(R"(<?xml version="1.0"?>
<body resource_group_id="Slide7">
  <object id="root" type="text" draw_mode="1">
    <animation ftl="0.5" loop="1"><key frame="0"/><key frame="2"/></animation>
    <childs>
      <object type="dummy" id="a"/>
      <object type="sprite" id="b"/>
      <object type="text" id="c"/>
      <object type="polygon" id="d"/>
      <object type="sound" id="e"/>
      <object type="controller" id="f"/>
      <object type="bubble" id="g"/>
      <object id="h"/>
      <object/>
      <object type="dummy" id="a" draw_mode="1"/>
      <extra id="x"/>
    </childs>
  </object>
</body>)"));
    EXPECT_EQ(widget.GetResourceGroup(), "Slide7");
    SceneObject* root = widget.GetRoot();
    EXPECT_EQ(root->GetId(), "root");
    EXPECT_EQ(root->GetDrawMode(), 1);
    EXPECT_EQ(root->GetAnimation().GetKeyCount(), 2u);
    EXPECT_FLOAT_EQ(root->GetAnimation().GetFrameTimeLength(), 0.5f);
    EXPECT_TRUE(root->GetAnimation().GetLoop());
    EXPECT_EQ(dynamic_cast<SceneText*>(root), nullptr) << "the root's type is not used";

    const auto& children = root->GetChildren();
    // Of the eleven entries under childs, the extra element is left out as well, since it is not
    // an object. That leaves a to h, in file order.
    ASSERT_EQ(children.size(), 8u) << "no node for an object without attributes; the second 'a' dropped";
    // typeid compares the exact class. A dynamic_cast would also accept a derived kind and could
    // not tell a plain node from a sprite.
    EXPECT_EQ(typeid(*children[0]), typeid(SceneObject));
    EXPECT_EQ(typeid(*children[1]), typeid(SceneSprite));
    EXPECT_EQ(typeid(*children[2]), typeid(SceneText));
    EXPECT_EQ(typeid(*children[3]), typeid(ScenePolygon));
    EXPECT_EQ(typeid(*children[4]), typeid(SceneSound));
    EXPECT_EQ(typeid(*children[5]), typeid(SceneController));
    EXPECT_EQ(typeid(*children[6]), typeid(SceneSprite)) << "an unknown type is a sprite";
    // An object with an id but no type becomes a sprite too.
    EXPECT_EQ(typeid(*children[7]), typeid(SceneSprite));
    // The dropped duplicate carried draw_mode 1, so 0 proves which of the two was kept.
    EXPECT_EQ(children[0]->GetDrawMode(), 0) << "the first 'a' stays";
}

TEST_F(SceneFile, KeyAttributesAndASecondKeyAtTheSameFrame) {
    ASSERT_TRUE(Load(R"(<body><object id="root"><childs>
  <object type="sprite" id="s">
    <animation ftl="0.1">
      <key frame="0" position="10; 20" center="1.5; 2" scale="2; 3" angle="0.5" color="1, 2, 3, 4"
           inherit_color="1" visible="0" interp="0" acc="0.25" quad="0; 0; 8; 0; 8; 4; 0; 4" texture_cell="2; 1"/>
      <key frame="7" position="5; x" color="9, 9, oops, 9" acc="fast" quad="1; 2; 3"/>
      <key frame="7" angle="2"/>
      <key/>
    </animation>
  </object></childs></object></body>)"));
    SceneObject* s = Node("s");
    ASSERT_NE(s, nullptr);
    // Four key elements leave two keys, at frames 0 and 7. The later key at 7 merges into the
    // earlier one. The key without attributes adds nothing and does not reset frame 0 either, as
    // the values checked below still stand.
    ASSERT_EQ(s->GetAnimation().GetKeyCount(), 2u);
    // FindKey hands back the general key type; quad and cel are reached through the sprite's own
    // key type, and the cast gives null if the animation made another kind.
    const auto* first = dynamic_cast<SceneSpriteKey*>(s->GetAnimation().FindKey(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->position.x, 10);
    EXPECT_EQ(first->position.y, 20);
    // Comparing floats exactly works here because 1.5, 0.5 and 0.25 have exact binary forms.
    EXPECT_EQ(first->centre.x, 1.5f);
    EXPECT_EQ(first->scale.y, 3);
    EXPECT_EQ(first->angle, 0.5f);
    // The four numbers are red, green, blue and alpha, so alpha is the last one.
    EXPECT_EQ(first->color.alpha, 4);
    EXPECT_TRUE(first->inheritColor);
    EXPECT_FALSE(first->visible);
    EXPECT_EQ(first->interpolation, 0);
    EXPECT_EQ(first->acc, 0.25f);
    // The eight numbers are four x; y pairs, so index 2 is the third corner, (8, 4).
    EXPECT_EQ(first->quad[2].x, 8);
    // The cel is given as column, then row.
    EXPECT_EQ(first->celColumn, 2);
    EXPECT_EQ(first->celRow, 1);

    // The second key at frame 7 gave its values (defaults included) to the first; a list
    // stops at its first part that is not a number, the parts before it kept.
    const auto* second = dynamic_cast<SceneSpriteKey*>(s->GetAnimation().FindKey(7));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->frame, 7);
    EXPECT_EQ(second->angle, 2);
    EXPECT_EQ(second->position.x, 0) << "taken over from the later key's defaults";
    // A bare key shows the parsing alone, without the merge that overwrote the position above.
    SceneSpriteKey partial;
    partial.SetAttribute("position", "5; x");
    EXPECT_EQ(partial.position.x, 5);
    // The part that is no number leaves y at its default.
    EXPECT_EQ(partial.position.y, 0);
    partial.SetAttribute("color", "9, 9, oops, 9");
    EXPECT_EQ(partial.color.green, 9);
    // Red and green took their 9; blue stays at the default 255 because reading stopped at the
    // word in its place.
    EXPECT_EQ(partial.color.blue, 255);
    // Three numbers of eight report failure, yet they are stored: (1, 2) goes to the first corner
    // and 3 to the x of the second. A false result therefore does not mean the key is unchanged.
    EXPECT_FALSE(partial.SetAttribute("quad", "1; 2; 3"));
    EXPECT_EQ(partial.quad[1].x, 3);
    EXPECT_EQ(partial.quad[1].y, 0);
    partial.SetAttribute("acc", "fast");
    // Text that is no number at all gives 0.
    EXPECT_EQ(partial.acc, 0);
    // An unknown attribute name is refused, so the caller can notice a misspelling.
    EXPECT_FALSE(partial.SetAttribute("colour", "1, 2, 3, 4"));
}

TEST_F(SceneFile, UnreadableAndBrokenFiles) {
    EXPECT_FALSE(widget.LoadSceneFile(folder.Str() + "/missing.xml"));
    // A failed load still leaves a root to call, here with no children, so callers need no null
    // check.
    EXPECT_TRUE(widget.GetRoot()->GetChildren().empty());

    // A parser failure keeps what was read and reports false.
    EXPECT_FALSE(Load(R"(<body resource_group_id="G"><object id="root"><childs><object type="dummy" id="a"/>
      </childs></object></bodyx>)"));
    EXPECT_EQ(widget.GetRoot()->GetChildren().size(), 1u);

    // Loading again replaces the scene.
    ASSERT_TRUE(Load(R"(<body><object id="other"/></body>)"));
    EXPECT_EQ(widget.GetRoot()->GetId(), "other");
    EXPECT_TRUE(widget.GetRoot()->GetChildren().empty());
    // The group of the earlier file must not linger when the new body names none.
    EXPECT_EQ(widget.GetResourceGroup(), "");
}

TEST_F(SceneFile, ListenerHearsTheFirstStartAndTheLastStop) {
    // The last keys lie at frame 10 for root, 5 for a and 20 for b, so the nodes stop in the order
    // a, root, b.
    ASSERT_TRUE(Load("<body><object id=\"root\">" + Keys(10) + "<childs><object type=\"dummy\" id=\"a\">" + Keys(5) +
                     "</object><object type=\"dummy\" id=\"b\">" + Keys(20) + "</object></childs></object></body>"));
    // Set before Play, because the start events are sent while PlayTree runs.
    widget.SetListener(&listener);
    Play();
    using P = std::vector<std::pair<int32_t, std::string>>;
    // Code 0 comes once, ahead of the first node's own start; code 2 comes for each node, parent
    // before children.
    EXPECT_EQ(listener.StartsAndStops(), (P{{0, "root"}, {2, "root"}, {2, "a"}, {2, "b"}}));
    EXPECT_EQ(widget.GetRunningPlayers(), 3);
    listener.events.clear();
    // 25 updates are 0.25 s, past the end of b at 0.20 s, the longest of the three.
    Run(25);
    // Code 3 comes for each node that stops. Code 1 comes once, with the last node still running,
    // and just before that node's own 3.
    EXPECT_EQ(listener.StartsAndStops(), (P{{3, "a"}, {3, "root"}, {1, "b"}, {3, "b"}}));
    EXPECT_EQ(widget.GetRunningPlayers(), 0);
    bool sawKeyAndTick = false;
    // StartsAndStops filters ticks out, so they are looked for in the full record.
    for (const auto& e : listener.events) sawKeyAndTick = sawKeyAndTick || e.first == AnimationListener::kTick;
    EXPECT_TRUE(sawKeyAndTick);
}

TEST_F(SceneFile, OnlyTheOwnersUpdatesAdvanceTheScene) {
    // The x position goes from 0 to 100 over 100 frames of 0.01 s, so it equals the number of
    // owner updates so far.
    ASSERT_TRUE(Load("<body><object id=\"root\"><animation ftl=\"0.01\"><key frame=\"0\" position=\"0; 0\"/>"
                     "<key frame=\"100\" position=\"100; 0\"/></animation></object></body>"));
    Play();
    ModalFlags flags;
    // Every flag bit is set, so that the scene standing still cannot be put down to a cleared
    // flag.
    flags.flags = 0xFF;
    flags.belowFlags = 0xFF;
    flags.aboveModal = true;
    for (int i = 0; i < 30; ++i) widget.UpdateFractionAll(flags, 0.5f);
    // Zero seconds pass, so the position is brought up to date without moving the clock. Had the
    // 30 calls above counted, some movement would show here.
    widget.GetRoot()->UpdateTree(0);
    EXPECT_EQ(widget.GetRoot()->position.x, 0) << "refresh-paced frames do not move the scene";
    Run(40);
    // Forty updates give 40 units; the tolerance allows for adding 0.01 s in floating point.
    EXPECT_NEAR(widget.GetRoot()->position.x, 40, 0.01);
}

TEST_F(SceneFile, InheritanceOfColourAndVisibility) {
    // The root is hidden and coloured (255, 128, 0, 255). The three children then differ only in
    // how they ask for the parent's values: by default, not at all, or through their key.
    ASSERT_TRUE(Load("<body><object id=\"root\">" + Keys(1, "color=\"255, 128, 0, 255\" visible=\"0\" scale=\"1; 1\"") +
                     "<childs>"
                     "<object type=\"dummy\" id=\"inherits\">" + Keys(1, "color=\"255, 255, 255, 128\"") + "</object>"
                     "<object type=\"dummy\" id=\"own\" inherit_prop=\"0\">" + Keys(1, "color=\"10, 20, 30, 40\"") + "</object>"
                     "<object type=\"dummy\" id=\"keyed\" derived=\"0\">" + Keys(1, "inherit=\"1\"") + "</object>"
                     "</childs></object></body>"));
    Play();
    Run(1);
    const SceneObject* inherits = Node("inherits");
    // Colours multiply channel by channel, with 255 as one: green is 255 * 128 / 255 = 128, blue
    // is 255 * 0 / 255 = 0 and alpha is 128 * 255 / 255 = 128.
    EXPECT_EQ(inherits->GetEffectiveColor().green, 128);
    EXPECT_EQ(inherits->GetEffectiveColor().blue, 0);
    EXPECT_EQ(inherits->GetEffectiveColor().alpha, 128);
    EXPECT_FALSE(inherits->IsEffectiveVisible());
    // A node that inherits nothing draws whatever its parent does.
    EXPECT_TRUE(Node("own")->IsEffectiveVisible());
    // Multiplied by the root's 128 this green would be about 10, so 20 shows that the parent was
    // left out.
    EXPECT_EQ(Node("own")->GetEffectiveColor().green, 20);
    // A key can ask for the parent's colour and visibility.
    EXPECT_FALSE(Node("keyed")->IsEffectiveVisible());
    // The key sets no colour, so the default 255 lets the root's green through unchanged, although
    // the node itself has derived set to 0.
    EXPECT_EQ(Node("keyed")->GetEffectiveColor().green, 128);
}

TEST_F(SceneFile, WorldTransformComposesParentAndChild) {
    ASSERT_TRUE(Load("<body><object id=\"root\">" + Keys(1, "position=\"100; 50\" scale=\"2; 2\"") +
                     "<childs><object type=\"dummy\" id=\"c\">" +
                     Keys(1, "position=\"10; 0\" center=\"5; 5\" angle=\"1.5707964\"") +
                     "</object></childs></object></body>"));
    Play();
    Run(1);
    // The child's point (5, 5) is its pivot: at its position, then scaled and moved by the root.
    const Matrix3::Point p = Node("c")->GetWorldTransform().TransformPoint({5, 5});
    // The pivot lands on the child's position (10, 0), doubles to (20, 0) and moves by (100, 50)
    // to (120, 50). The rotation cannot move it.
    EXPECT_NEAR(p.x, 120, 1e-3);
    EXPECT_NEAR(p.y, 50, 1e-3);
    // A point one unit right of the pivot turns a quarter and doubles.
    const Matrix3::Point q = Node("c")->GetWorldTransform().TransformPoint({6, 5});
    // The offset (1, 0) turns to (0, 1) or (0, -1) and doubles. The absolute value leaves the
    // direction of rotation open.
    EXPECT_NEAR(std::abs(q.y - 50), 2, 1e-3);
    EXPECT_NEAR(q.x, 120, 1e-3);
}

TEST_F(SceneFile, ParticleNodesWaitForAController) {
    // The controller starts spark at frame 10 with command 1 and stops it at frame 30 with command
    // 2. The runs below stop at frames 5, 15 and 35, which is before, between and after the two
    // commands.
    ASSERT_TRUE(Load("<body><object id=\"root\">" + Keys(50, "scale=\"1; 1\"") +
                     "<childs><object type=\"controller\" id=\"ctl\">"
                     "<animation ftl=\"0.01\"><key frame=\"0\"/><key frame=\"10\" cntrl_cmd=\"1\" cntrl_object=\"spark\"/>"
                     "<key frame=\"30\" cntrl_cmd=\"2\" cntrl_object=\"spark\"/></animation>"
                     "<childs><object type=\"dummy\" id=\"spark\" particle=\"1\">" +
                     Keys(100, "scale=\"1; 1\"") + "<childs><object type=\"dummy\" id=\"inner\">" + Keys(100) +
                     "</object></childs></object></childs></object>"
                     "<object type=\"controller\" id=\"stranger\">"
                     "<animation ftl=\"0.01\"><key frame=\"0\" cntrl_cmd=\"1\" cntrl_object=\"root\"/><key frame=\"1\" cntrl_object=\"root\"/></animation>"
                     "</object></childs></object></body>"));
    Play();
    SceneObject* spark = Node("spark");
    Run(5);
    EXPECT_FALSE(spark->GetPlayer().IsRunning());
    EXPECT_FALSE(Node("inner")->GetPlayer().IsRunning()) << "skipped with its particle parent";
    // A particle whose player is not running is hidden, whatever its keys say.
    EXPECT_FALSE(spark->IsEffectiveVisible());
    Run(10);
    EXPECT_TRUE(spark->GetPlayer().IsRunning());
    EXPECT_TRUE(Node("inner")->GetPlayer().IsRunning());
    EXPECT_TRUE(spark->IsEffectiveVisible());
    Run(20);
    // Spark's own keys last 100 frames, so at frame 35 only the stop command can have ended it.
    EXPECT_FALSE(spark->GetPlayer().IsRunning());
    EXPECT_FALSE(spark->IsEffectiveVisible());
    // A controller finds its target only in its own subtree.
    auto* stranger = dynamic_cast<SceneController*>(Node("stranger"));
    ASSERT_NE(stranger, nullptr);
    // The name is kept although the lookup fails; root exists, but it is an ancestor and not below
    // the controller.
    EXPECT_EQ(stranger->GetTargetName(), "root");
    EXPECT_EQ(stranger->GetTarget(), nullptr);
}

TEST_F(SceneFile, ResourceGroupAndResourcesResolveLate) {
    ASSERT_TRUE(Load(R"(<body resource_group_id="Slide3"><object id="root"><childs>
      <object type="sprite" id="s" texture="IMAGE_LATE"/>
      <object type="text" id="t" font="FONT_LATE" text="txtMissing"/>
      <object type="sound" id="n" sound="SOUND_LATE"/>
    </childs></object></body>)"));
    // The services do not know the image yet, and the load succeeded all the same: an unresolved
    // resource is no load error.
    EXPECT_EQ(dynamic_cast<SceneSprite*>(Node("s"))->GetImage(), nullptr);
    EXPECT_FALSE(widget.LoadResourceGroup());
    services.knownGroups["Slide3"] = true;
    EXPECT_TRUE(widget.LoadResourceGroup());
    // Both attempts reached the services, the failed one included, so a failure is not remembered
    // and a retry works.
    EXPECT_EQ(services.loadedGroups, (std::vector<std::string>{"Slide3", "Slide3"}));

    MemoryImage image;
    NamedFont named;
    Font* font = &named;
    services.resourceImages["IMAGE_LATE"] = &image;
    services.fonts["FONT_LATE"] = font;
    services.sounds["SOUND_LATE"] = 7;
    // Looks everything up again by the names the nodes have kept; this is how resources that
    // arrive after the scene are picked up.
    widget.LoadSceneResources();
    EXPECT_EQ(dynamic_cast<SceneSprite*>(Node("s"))->GetImage(), &image);
    EXPECT_EQ(dynamic_cast<SceneText*>(Node("t"))->GetFont(), font);
    EXPECT_EQ(dynamic_cast<SceneSound*>(Node("n"))->GetSoundId(), 7);
    // The text id has no entry to resolve to, so the text is empty while the font of the same node
    // is found.
    EXPECT_TRUE(dynamic_cast<SceneText*>(Node("t"))->GetText().empty());
}

TEST_F(SceneFile, DeepNestingIsCutNotFollowed) {
    std::string xml = "<body><object id=\"root\">";
    // The repeated id is no duplicate here, as each node sits in its own parent's list. Only
    // siblings with equal ids are dropped.
    for (int i = 0; i < 300; ++i) xml += "<childs><object type=\"dummy\" id=\"n\">";
    for (int i = 0; i < 300; ++i) xml += "</object></childs>";
    xml += "</object></body>";
    // Cutting the depth is not a failure: the rest of the file is still read to its end.
    EXPECT_TRUE(Load(xml));
    int depth = 0;
    // Follows the first child at each level and counts the steps from the root to the deepest
    // node.
    for (SceneObject* node = widget.GetRoot(); !node->GetChildren().empty(); node = node->GetChildren()[0].get())
        ++depth;
    // The bounds leave the exact limit open; they only ask that ordinary nesting survives and that
    // 300 levels do not.
    EXPECT_GT(depth, 10);
    EXPECT_LT(depth, 300);
}

}  // namespace
