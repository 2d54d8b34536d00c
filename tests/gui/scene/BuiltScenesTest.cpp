// The story scenes of the built data set: each reads, names its own resource group, finds
// every picture in that group and its fonts, sounds and texts, uses every node kind, and
// plays to its "Finish" node.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "graphics/text/Font.h"
#include "gui/scene/AnimationWidget.h"
#include "gui/scene/SceneSound.h"
#include "gui/scene/SceneSprite.h"
#include "gui/scene/SceneText.h"
#include "gui/tables/TextTable.h"
#include "tests/support/FakeSceneServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/PakFileBytes.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

// The text of one <Resources id="..."> section of the manifest.
std::string Group(const std::string& manifest, const std::string& id) {
    // Matches the opening tag literally, so a section counts only when id is its one attribute and
    // the bracket follows at once. An absent id gives an empty string, which the test takes as a
    // missing group.
    const size_t start = manifest.find("<Resources id=\"" + id + "\">");
    if (start == std::string::npos) return "";
    // Without a closing tag find returns npos, and npos - start is still longer than what remains,
    // so substr cuts at the end of the manifest.
    return manifest.substr(start, manifest.find("</Resources>", start) - start);
}

// Counts the stops of the node called "Finish"; the test polls the count to know when a scene is
// over.
struct FinishListener : AnimationListener {
    void OnAnimationEvent(int32_t code, AnimationWidget*, const std::string& id) override {
        if (code == AnimationListener::kStopped && id == "Finish") ++finished;
    }
    int finished = 0;
};

// Walks the subtree depth first and adds each node's dynamic type to kinds, which the caller owns.
// It uses EXPECT, not ASSERT, so one bad node does not hide the others.
void CheckNodes(SceneObject& node, const std::string& manifest, const std::string& group, std::set<std::string>& kinds) {
    kinds.insert(typeid(node).name());
    const std::string ownGroup = Group(manifest, group);
    if (auto* sprite = dynamic_cast<SceneSprite*>(&node)) {
        // The quotes belong to the search text, so a texture whose name is only the start of a
        // longer id does not pass.
        EXPECT_NE(ownGroup.find("id=\"" + sprite->GetTextureName() + "\""), std::string::npos)
            << node.GetId() << ": " << sprite->GetTextureName() << " is not in group " << group;
    }
    if (auto* text = dynamic_cast<SceneText*>(&node)) {
        EXPECT_FALSE(text->GetText().empty()) << node.GetId();
        EXPECT_NE(text->GetFont(), nullptr) << node.GetId();
    }
    if (auto* sound = dynamic_cast<SceneSound*>(&node)) {
        EXPECT_GE(sound->GetSoundId(), 0) << node.GetId();
    }
    for (const auto& child : node.GetChildren()) CheckNodes(*child, manifest, group, kinds);
}

// Fonts and sounds of the manifest, known by name. Scene texts draw through a transform,
// which only image fonts do: a system font is no font for them.
class ManifestServices : public FakeSceneServices {
public:
    explicit ManifestServices(const std::string& manifest) : mManifest(manifest) {}
    Font* GetFont(const std::string& name) override {
        // This test must come first: the shorter search text on the next line would match a system
        // font too.
        if (mManifest.find("<Font id=\"" + name + "\" path=\"!sys:") != std::string::npos) return nullptr;
        return mManifest.find("<Font id=\"" + name + "\"") != std::string::npos ? &mFont : nullptr;
    }
    int32_t GetSoundId(const std::string& name) override {
        return mManifest.find("<Sound id=\"" + name + "\"") != std::string::npos ? 1 : kNoSound;
    }

private:
    struct NamedFont : Font {
        Font* Duplicate() override { return new NamedFont(*this); }
    };
    std::string mManifest;
    NamedFont mFont;
};

TEST(BuiltScenes, EverySceneFindsItsResourcesAndPlaysToItsEnd) {
    // Declared first and so destroyed last: the archive is opened by a relative name and goes
    // before the old folder returns.
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;  // the archive goes with the test
    ASSERT_TRUE((*pak).MountPakArchive("main.pak"));
    // The texts must be there before the scenes are checked, as CheckNodes wants text in every
    // text node.
    ASSERT_TRUE(LoadTextTable());
    const std::string manifest = testing_support::ReadPakFileBytes("data/data.xml");
    ASSERT_FALSE(manifest.empty());
    ManifestServices services(manifest);
    std::set<std::string> allKinds;
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE("scene " + std::to_string(n));
        AnimationWidget widget;
        FinishListener listener;
        widget.SetListener(&listener);
        ASSERT_TRUE(widget.LoadSceneFile("data\\slide\\scene" + std::to_string(n) + ".xml"));
        const std::string group = "Slide" + std::to_string(n);
        EXPECT_EQ(widget.GetResourceGroup(), group);
        EXPECT_FALSE(Group(manifest, group).empty());
        // Fonts and sound ids are looked up here, before CheckNodes asks for them.
        widget.LoadSceneResources();
        std::set<std::string> kinds;
        CheckNodes(*widget.GetRoot(), manifest, group, kinds);
        EXPECT_EQ(kinds.size(), 6u) << "every node kind";
        allKinds.insert(kinds.begin(), kinds.end());

        SceneObject* finish = widget.GetRoot()->FindByName("Finish");
        ASSERT_NE(finish, nullptr);
        // The loop below waits for "Finish" to stop, so that node must not repeat.
        EXPECT_FALSE(finish->GetAnimation().GetLoop());
        widget.GetRoot()->PlayTree();
        int updates = 0;
        // The cap of 6000 updates, 60 s at 0.01 s each, ends a scene that never finishes; both
        // checks after the loop then fail instead of the test hanging.
        while (listener.finished == 0 && updates < 6000) {
            widget.UpdateFraction(1);
            ++updates;
        }
        EXPECT_EQ(listener.finished, 1);
        EXPECT_LT(updates, 2000) << "a scene lasts less than 20 s";
    }
    ClearTextTable();
}

}  // namespace

#endif
