// The reader over the data set the builder makes: every layout of the built layout file reads
// and runs, and what the layouts name (images, texts, templates, linked objects) is there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/PakInterface.h"
#include "gui/anim/AnimationTemplates.h"
#include "gui/layout/LayoutFile.h"
#include "gui/objects/sObjMain.h"
#include "gui/tables/ImageTable.h"
#include "gui/tables/TextTable.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

// Members are built in this order and destroyed in reverse: the working folder is set before the
// constructor mounts main.pak by its relative name, and the archive goes before the folder is
// restored. The destructor body runs ahead of both.
struct BuiltData : ::testing::Test {
    FakeGuiServices services;
    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;  // the archive goes with the test
    // Fatal assertions cannot be used in a constructor, so a failure here is recorded and the test
    // body still runs.
    BuiltData() {
        EXPECT_TRUE((*pak).MountPakArchive("main.pak"));
        EXPECT_TRUE(OpenDataContainer()) << LastLayoutError();
    }
    // These tables live outside the fixture, so they are emptied here to keep one test's data from
    // reaching the next.
    ~BuiltData() override {
        FreeLayoutData();
        ClearAnimationTemplates();
        ClearTextTable();
    }
};

}  // namespace

TEST_F(BuiltData, EveryLayoutReadsAndRuns) {
    // An empty directory would let the loop below pass without checking anything.
    ASSERT_FALSE(LayoutDirectory().empty());
    std::set<std::string> imageKeys;
    for (const sImageRecord& r : GetImageRecords()) imageKeys.insert(r.key);
    for (const sLayoutDirEntry& entry : LayoutDirectory()) {
        sObjList objects;
        ASSERT_TRUE(LoadScreen(entry.name, objects)) << LastLayoutError();
        ASSERT_FALSE(objects.empty()) << entry.name;
        // Has to precede the link checks below, which expect an object behind each named link.
        ResolveAnimationLinks(objects);
        for (sObj* object : objects) {
            for (const sProperty& p : object->GetProperties()) {
                // A prefix test: "_keyImg" and any longer key starting with it must name a known
                // image.
                if (p.key.rfind("_keyImg", 0) == 0) {
                    EXPECT_TRUE(imageKeys.count(p.value)) << entry.name << " " << object->GetName() << " " << p.value;
                }
            }
            for (const sAnimation& a : object->GetAnimations()) {
                for (const sAnimLink* link : {&a.effBegin, &a.effPlayed, &a.effEnd, &a.soundBegin, &a.soundEnd}) {
                    // An empty name means the animation has no such link.
                    if (!link->name.empty()) {
                        EXPECT_NE(link->object, nullptr) << entry.name << " " << object->GetName() << " " << link->name;
                    }
                }
            }
        }
        // Nothing is asserted here; the objects only have to get through 300 rising steps.
        for (int step = 1; step <= 300; ++step) {
            for (sObj* object : objects) object->Update(step);
        }
        DestroyObjectList(objects);
    }
}

TEST_F(BuiltData, MainCarriesTheStartUpSettings) {
    sObjList objects;
    ASSERT_TRUE(LoadScreen("Main", objects)) << LastLayoutError();
    // Guards the objects[0] access below.
    ASSERT_EQ(objects.size(), 1u);
    const auto* main = dynamic_cast<const sObjMain*>(objects[0]);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->GetGameName().empty());
    EXPECT_FALSE(main->GetVersion().empty());
    EXPECT_EQ(main->GetXRes(), 1024);
    EXPECT_EQ(main->GetYRes(), 768);
    DestroyObjectList(objects);
}

TEST_F(BuiltData, TemplatesAndTextsAreThere) {
    EXPECT_FALSE(AnimationTemplates().empty());
    for (const sAnimation& a : AnimationTemplates()) {
        EXPECT_TRUE(a.IsPlayable()) << a.name;
        EXPECT_FALSE(a.keyframes.empty()) << a.name;
        // The EXPECT above does not stop the test, so an empty list must not be indexed.
        if (!a.keyframes.empty()) {
            EXPECT_EQ(a.keyframes[0].frame, 0) << a.name;
        }
    }
    // The fixture does not load the texts, so this comes before the lookup.
    ASSERT_TRUE(LoadTextTable());
    EXPECT_FALSE(GetTextByKey("txtProductName").empty());
}

#endif
