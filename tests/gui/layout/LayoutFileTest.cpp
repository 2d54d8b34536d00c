// The layout reader over files written by the test writer: trees, lookups, the image table,
// and broken files and layouts that must be refused whole.
#include <gtest/gtest.h>

#include <string>

#include "gui/layout/LayoutFile.h"
#include "gui/layout/ObjectTypes.h"
#include "gui/objects/sObjMain.h"
#include "gui/tables/ImageTable.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/LayoutWriter.h"
#include "tests/support/TempDir.h"

using testing_support::ImageEntry;
using testing_support::LayoutFileMap;
using testing_support::LayoutFileContents;
using testing_support::LayoutNode;
using testing_support::PutU32At;
using testing_support::TempDir;
using testing_support::WriteLayoutFile;

namespace {

// Builds a screen of four nodes: the root, btnA holding txtInner, and btnB. Depth-first reading
// therefore puts txtInner before btnB, which is the order the tree test checks.
LayoutNode Screen() {
    LayoutNode root("mnTest", 1);
    root.Rect(0, 0, 1024, 768);
    LayoutNode child1("btnA", 1);
    // The empty property is written on purpose: reading it and reading an absent name both give
    // "", so the property count of 2 is what tells them apart.
    child1.Rect(100, 100, 50, 20).Prop("_sText", "a").Prop("_sEmpty", "");
    child1.Child(LayoutNode("txtInner", 1).Rect(105, 105, 10, 10));
    root.Child(child1);
    root.Child(LayoutNode("btnB", 1).Rect(200, 100, 50, 20));
    return root;
}

// The order of the four layouts matters to the tests. "mnTest" is second, so its directory entry
// starts at 28 + 32. "mnTestLong" shares its beginning, and a second "mnTest" comes last to show
// which duplicate is taken.
LayoutFileContents SampleContents() {
    LayoutFileContents contents;
    LayoutNode main("ignored", kObjTypeMain);
    main.Prop("_sNameGame", "Vorn").Prop("_sVersion", "1.0").Prop("_iXRes", "1024").Prop("_iYRes", "768");
    main.Child(LayoutNode("child", 1));
    contents.layouts.push_back({"Main", main});
    contents.layouts.push_back({"mnTest", Screen()});
    contents.layouts.push_back({"mnTestLong", LayoutNode("other", 1)});
    contents.layouts.push_back({"mnTest", LayoutNode("second", 1)});
    // The second entry leaves out "preload" and gives its own "row" and "column", so one table
    // covers both an inherited value and replaced ones.
    contents.images = {
        ImageEntry{{"key", "imgA"}, {"path", "img\\a.png"}, {"preload", "0"}, {"column", "2"}},
        ImageEntry{{"key", "imgB"}, {"path", "img.old\\b"}, {"row", "3"}, {"column", "1"}},
    };
    return contents;
}

// Holds the services, the temporary directory and the object list for one test. The destructor's
// body runs before the members are destroyed, so the services still exist while the objects and
// the layout data are freed.
struct LayoutFixture : ::testing::Test {
    FakeGuiServices services;
    TempDir dir;
    sObjList objects;

    // Each call writes to the same relative path, so a second call replaces the first file; the
    // shrinking test depends on that. Building the string from iterators keeps the zero bytes,
    // which a C string would stop at.
    std::string Write(const std::vector<uint8_t>& bytes) {
        return dir.WriteFile("data/data.dtm", std::string(bytes.begin(), bytes.end()));
    }
    ~LayoutFixture() override {
        DestroyObjectList(objects);
        FreeLayoutData();
    }
};

}  // namespace

TEST_F(LayoutFixture, BuildsTheTreeDepthFirstWithParents) {
    ASSERT_TRUE(OpenDataContainer(Write(WriteLayoutFile(SampleContents()))));
    ASSERT_TRUE(LoadScreen("mnTest", objects));
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0]->GetName(), "mnTest");
    EXPECT_EQ(objects[1]->GetName(), "btnA");
    EXPECT_EQ(objects[2]->GetName(), "txtInner");
    EXPECT_EQ(objects[3]->GetName(), "btnB");
    EXPECT_EQ(objects[0]->GetParent(), nullptr);
    EXPECT_EQ(objects[1]->GetParent(), objects[0]);
    EXPECT_EQ(objects[2]->GetParent(), objects[1]);
    EXPECT_EQ(objects[3]->GetParent(), objects[0]);
    // The rectangle's position is its top left corner: 100 + 50 / 2 = 125 across and 100 + 20 / 2
    // = 110 down. Corner 2 lies on the right edge, 100 + 50 = 150.
    EXPECT_FLOAT_EQ(objects[1]->GetRestCentre().x, 125.0f);
    EXPECT_FLOAT_EQ(objects[1]->GetRestCentre().y, 110.0f);
    EXPECT_FLOAT_EQ(objects[1]->GetDrawnCorners()[2].x, 150.0f);

    EXPECT_EQ(FindObjectByName(objects, "btnB"), objects[3]);
    // A beginning shared by two names is no match; the lookup compares whole names.
    EXPECT_EQ(FindObjectByName(objects, "btn"), nullptr);
    EXPECT_EQ(GetObjectProperty(objects[1], "_sText"), "a");
    EXPECT_EQ(GetObjectProperty(objects[1], "_sEmpty"), "");
    EXPECT_EQ(GetObjectProperty(objects[1], "_sMissing"), "");
    // Still two after the failed lookup: asking for a missing property adds no entry, and the
    // empty one was kept on loading.
    EXPECT_EQ(objects[1]->GetProperties().size(), 2u);
}

// Names one letter short of a real layout fail and leave the list empty. Successful loads append,
// so the root of "mnTestLong" stays at index 0 and "mnTest" follows it. The duplicate's root is
// named "second", so finding "mnTest" at index 1 proves the earlier entry was used.
TEST_F(LayoutFixture, NamesMatchExactlyAndTheFirstDuplicateWins) {
    ASSERT_TRUE(OpenDataContainer(Write(WriteLayoutFile(SampleContents()))));
    EXPECT_FALSE(LoadScreen("mnTes", objects));
    EXPECT_FALSE(LoadScreen("mnTestLon", objects));
    EXPECT_TRUE(objects.empty());
    ASSERT_TRUE(LoadScreen("mnTestLong", objects));
    ASSERT_TRUE(LoadScreen("mnTest", objects));
    EXPECT_EQ(objects[0]->GetName(), "other");
    EXPECT_EQ(objects[1]->GetName(), "mnTest");
}

// The file gives this root the name "ignored" and a child, yet loading yields a single object with
// an empty name. The settings come from the root's properties; the code page is not among them, so
// 1251 is the value used when the file says nothing.
TEST_F(LayoutFixture, MainLayoutGivesOneUnnamedSettingsObject) {
    ASSERT_TRUE(OpenDataContainer(Write(WriteLayoutFile(SampleContents()))));
    ASSERT_TRUE(LoadScreen("Main", objects));
    ASSERT_EQ(objects.size(), 1u);
    auto* main = dynamic_cast<sObjMain*>(objects[0]);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetName(), "");
    EXPECT_EQ(main->GetGameName(), "Vorn");
    EXPECT_EQ(main->GetVersion(), "1.0");
    EXPECT_EQ(main->GetXRes(), 1024);
    EXPECT_EQ(main->GetYRes(), 768);
    EXPECT_EQ(main->GetCodePage(), 1251);
}

TEST_F(LayoutFixture, ImageTableEntriesInheritMissingKeys) {
    ASSERT_TRUE(OpenDataContainer(Write(WriteLayoutFile(SampleContents()))));
    const std::vector<sImageRecord> records = GetImageRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].key, "imgA");
    EXPECT_FALSE(records[0].preload);
    EXPECT_EQ(records[0].columns, 2);
    EXPECT_EQ(records[1].key, "imgB");
    EXPECT_FALSE(records[1].preload);  // taken from the entry before
    EXPECT_EQ(records[1].rows, 3);
    EXPECT_EQ(records[1].columns, 1);
}

TEST_F(LayoutFixture, UnknownTypeCodesGivePlainObjects) {
    LayoutFileContents contents;
    LayoutNode root("mnTypes", 1);
    // The root takes index 0, so codes 1, 2 and 99 land at 1, 2 and 3. An unrecognised code does
    // not stop the load, and the object still reports the code it was read with.
    for (uint32_t code : {1u, 2u, 99u}) root.Child(LayoutNode("o" + std::to_string(code), code));
    contents.layouts.push_back({"mnTypes", root});
    ASSERT_TRUE(OpenDataContainer(Write(WriteLayoutFile(contents))));
    ASSERT_TRUE(LoadScreen("mnTypes", objects));
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[3]->GetTypeCode(), 99u);
}

// Broken layouts: refused whole, the list as it was, an error naming the layout.
TEST_F(LayoutFixture, BrokenLayoutsAreRefusedWhole) {
    struct Case {
        const char* what;
        LayoutNode root;
        uint32_t sizeCut;  // bytes taken off the directory's block size
    };
    LayoutNode tooManyChildren = Screen();
    // Screen's root has two children; the count written claims a third, so the reader would run
    // past the last one.
    tooManyChildren.childCountOverride = 3;
    LayoutNode tooManyProperties = Screen();
    tooManyProperties.children[0].propertyCountOverride = 40;
    LayoutNode unterminated = Screen();
    unterminated.children[1].unterminatedName = true;
    // Wraps a node in 100 parents, giving a chain of 101 levels. Its counts and sizes are all
    // correct, so nesting depth is the sole reason to refuse it.
    LayoutNode deep("d", 1);
    for (int i = 0; i < 100; ++i) {
        LayoutNode parent("d", 1);
        parent.Child(deep);
        deep = parent;
    }
    const Case cases[] = {
        {"truncated block", Screen(), 10},
        {"block cut inside a head", Screen(), 200},
        {"child count too large", tooManyChildren, 0},
        {"property count too large", tooManyProperties, 0},
        {"unterminated name", unterminated, 0},
        {"nested too deeply", deep, 0},
    };
    for (const Case& c : cases) {
        LayoutFileContents contents;
        contents.layouts.push_back({"mnBroken", c.root});
        LayoutFileMap map;
        std::vector<uint8_t> bytes = WriteLayoutFile(contents, &map);
        // The first directory entry follows the 28-byte header, and its block size sits 28 bytes
        // into the entry, after a 24-byte name and a 4-byte offset. A cut of 0 writes the true
        // size back. A cut block still lies inside the file, so opening succeeds and the fault
        // shows up when the screen is loaded.
        PutU32At(bytes, 28 + 28, static_cast<uint32_t>(map.blockSizes[0] - c.sizeCut));
        ASSERT_TRUE(OpenDataContainer(Write(bytes))) << c.what;
        // An object already in the list must survive a failed load, with nothing added after it.
        sObj* before = new sObj();
        objects.push_back(before);
        EXPECT_FALSE(LoadScreen("mnBroken", objects)) << c.what;
        ASSERT_EQ(objects.size(), 1u) << c.what;
        EXPECT_EQ(objects[0], before);
        EXPECT_NE(LastLayoutError().find("layout \"mnBroken\""), std::string::npos)
            << c.what << ": " << LastLayoutError();
        // Frees the object made for this case and empties the list, so the size check of 1 holds
        // again for the next case.
        DestroyObjectList(objects);
    }
}

// Broken files: refused at opening, with an error naming the file.
TEST_F(LayoutFixture, BrokenFilesAreRefusedWhole) {
    LayoutFileMap map;
    const std::vector<uint8_t> good = WriteLayoutFile(SampleContents(), &map);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"shorter than the header", {good.begin(), good.begin() + 20}});
    // The image table ends the file, so dropping three bytes makes its recorded size reach past
    // the end.
    cases.push_back({"cut inside the image table", {good.begin(), good.end() - 3}});
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        PutU32At(b, at, value);
        return b;
    };
    // At 32 bytes an entry, 0x10000000 entries need 2^33 bytes, which wraps to 0 in 32 bits. A
    // size check must therefore not multiply in 32 bits. The offset 0xFFFFFFF0 in the next case
    // likewise wraps when the directory's length is added to it.
    cases.push_back({"directory count too large", patched(16, 0x10000000)});
    cases.push_back({"directory outside the file", patched(12, 0xFFFFFFF0)});
    cases.push_back({"no layouts", patched(16, 0)});
    // Both block cases patch the second entry, at 28 + 32: its offset is at +24 and its size at
    // +28. A size equal to the whole file cannot fit, because the block starts after the header.
    cases.push_back({"block outside the file", patched(28 + 32 + 24, 0xFFFFFF00)});
    cases.push_back({"block size past the end", patched(28 + 32 + 28, static_cast<uint32_t>(good.size()))});
    cases.push_back({"image table size past the end", patched(24, static_cast<uint32_t>(good.size()))});
    std::vector<uint8_t> unnamed = good;
    // Fills all 24 bytes of the first entry's name, leaving no terminating zero within the field.
    for (size_t i = 0; i < 24; ++i) unnamed[28 + i] = 'x';
    cases.push_back({"unterminated directory name", unnamed});
    std::vector<uint8_t> imageCount = good;
    imageCount[map.imageOffset + 62] = 200;
    cases.push_back({"image entry count too large", imageCount});

    for (const Case& c : cases) {
        const std::string path = Write(c.bytes);
        EXPECT_FALSE(OpenDataContainer(path)) << c.what;
        EXPECT_NE(LastLayoutError().find(path), std::string::npos) << c.what << ": " << LastLayoutError();
        // A refused file leaves no directory behind, so a later load by a name that was valid in
        // the good file fails too.
        EXPECT_TRUE(LayoutDirectory().empty()) << c.what;
        EXPECT_FALSE(LoadScreen("mnTest", objects)) << c.what;
    }
    EXPECT_FALSE(OpenDataContainer(dir.Str() + "/missing.dtm"));
}

TEST_F(LayoutFixture, AFileThatShrankAfterOpeningIsRefused) {
    const std::vector<uint8_t> good = WriteLayoutFile(SampleContents());
    const std::string path = Write(good);
    ASSERT_TRUE(OpenDataContainer(path));
    // The first 200 bytes still hold the header and the whole directory, 28 + 4 x 32 = 156 bytes,
    // but not the full screen block. The load must notice the short read itself, since the checks
    // at opening passed on the longer file.
    Write({good.begin(), good.begin() + 200});
    EXPECT_FALSE(LoadScreen("mnTest", objects));
    EXPECT_TRUE(objects.empty());
}

// Links are stored as names and become object pointers in a separate step after loading. Here
// sprMover refers to effSpark, which comes later in the list, so the whole list has to exist
// first. A name with no match leaves the pointer null.
TEST_F(LayoutFixture, AnimationLinksAreResolvedWithinTheList) {
    LayoutFileContents contents;
    LayoutNode root("mnLinks", 1);
    LayoutNode mover("sprMover", 1);
    mover.Prop("_iAniKey_go", "2").Prop("_iAniRate_go", "10").Prop("_sEffBegin_go", "effSpark")
        .Prop("_sSoundEnd_go", "sprMissing");
    root.Child(mover).Child(LayoutNode("effSpark", 1));
    contents.layouts.push_back({"mnLinks", root});
    ASSERT_TRUE(OpenDataContainer(Write(WriteLayoutFile(contents))));
    ASSERT_TRUE(LoadScreen("mnLinks", objects));
    ResolveAnimationLinks(objects);
    const sAnimation& go = objects[1]->GetAnimations()[0];
    EXPECT_EQ(go.effBegin.object, objects[2]);
    EXPECT_EQ(go.soundEnd.object, nullptr);
}
