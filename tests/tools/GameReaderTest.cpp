// The built data through the game's own readers: every layout of data.dtm loads whole with the
// names, types, corners and properties of its text form, and the text table reads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "files/PakFile.h"
#include "files/PakInterface.h"
#include "gui/layout/LayoutFile.h"
#include "gui/objects/sObjMain.h"
#include "gui/tables/ImageTable.h"
#include "gui/tables/TextTable.h"
#include "tests/support/FakeGuiServices.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/LayoutBinary.h"

namespace content {
namespace {

// The records of a layout in the order the game lists them: a parent before its children.
void Flatten(const LayoutObject& object, std::vector<const LayoutObject*>* out) {
    // Depth first: a root with children a and b, where a has a child a1, gives root, a, a1, b. The
    // list holds pointers into the tree, so the tree must outlive it and stay unchanged.
    out->push_back(&object);
    for (const LayoutObject& child : object.children) Flatten(child, out);
}

// Holds the same data twice: built is decoded by the content tools' reader and objects is filled
// by the game's loader, so the tests can compare two separate readings of one file.
struct GameReaderFixture : ::testing::Test {
    FakeGuiServices services;
    sObjList objects;
    LayoutSet built;

    void SetUp() override {
        // A static local, so the archive is mounted once per process, while SetUp runs for each
        // test; the stored result makes every later test fail too if the mount failed.
        static const bool mounted = MountPakArchive(std::string(VORN_GAME_DIR) + "/main.pak");
        ASSERT_TRUE(mounted);
        std::string bytes;
        ASSERT_TRUE(ReadPakBytes("data/data.dtm", &bytes));
        std::string error;
        ASSERT_TRUE(ReadLayoutFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &built, &error))
            << error;
    }
    void TearDown() override {
        // The open container and the text table are not members of the fixture, so they would
        // outlive it and reach the next test unless released here.
        DestroyObjectList(objects);
        FreeLayoutData();
        ClearTextTable();
    }
    // Goes through the mounted archive, so it works only after the mount in SetUp. A file that
    // does not open gives false and leaves bytes as they were; otherwise the old content is
    // replaced.
    static bool ReadPakBytes(const std::string& path, std::string* bytes) {
        PakFileHandle* file = PakFileOpen(path, "rb");
        if (file == nullptr) return false;
        char buffer[4096];
        bytes->clear();
        for (size_t n; (n = PakFileRead(buffer, 1, sizeof buffer, file)) > 0;) bytes->append(buffer, n);
        PakFileClose(file);
        return true;
    }
};

TEST_F(GameReaderFixture, EveryBuiltLayoutLoadsAsItsTextSays) {
    ASSERT_TRUE(OpenDataContainer("data\\data.dtm")) << LastLayoutError();
    for (const Layout& layout : built.layouts) {
        SCOPED_TRACE(layout.name);
        // The previous layout's objects go first, as the count and the indexes below are meant for
        // one layout alone.
        DestroyObjectList(objects);
        ASSERT_TRUE(LoadScreen(layout.name, objects)) << LastLayoutError();
        if (layout.root.type == 0) {
            // The start-up settings: one object, its children unread.
            ASSERT_EQ(objects.size(), 1u);
            // Gives null when the object is of another class, which the next line turns into a
            // clean stop before the pointer is used.
            const auto* main = dynamic_cast<const sObjMain*>(objects[0]);
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(main->GetGameName(), "Vorn Diner");
            EXPECT_EQ(main->GetXRes(), 1024);
            EXPECT_EQ(main->GetYRes(), 768);
            continue;
        }
        std::vector<const LayoutObject*> records;
        Flatten(layout.root, &records);
        // Must be fatal, because the loop indexes both lists with the same i; it relies on Flatten
        // giving the game's order.
        ASSERT_EQ(objects.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(records[i]->name);
            EXPECT_EQ(objects[i]->GetName(), records[i]->name);
            EXPECT_EQ(objects[i]->GetTypeCode(), records[i]->type);
            const sQuad& q = objects[i]->GetRestCorners();
            for (int c = 0; c < 4; ++c) {
                // The record keeps its corners as eight floats, x and y in turn, so corner 2 is at
                // indexes 4 and 5. The comparison is exact, as both sides come from the same
                // stored floats.
                EXPECT_EQ(q[c].x, records[i]->corners[2 * c]);
                EXPECT_EQ(q[c].y, records[i]->corners[2 * c + 1]);
            }
            const std::vector<sProperty>& properties = objects[i]->GetProperties();
            ASSERT_EQ(properties.size(), records[i]->properties.size());
            for (size_t p = 0; p < properties.size(); ++p) {
                // Compared by position, so the order of the properties and any repeated keys must
                // survive loading as well.
                EXPECT_EQ(properties[p].key, records[i]->properties[p].first);
                EXPECT_EQ(properties[p].value, records[i]->properties[p].second);
            }
        }
    }
    // The image table belongs to the container opened at the top, not to a single layout, so one
    // comparison after the loop is enough.
    const std::vector<sImageRecord> images = GetImageRecords();
    ASSERT_EQ(images.size(), built.images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].key, built.images[i].key);
        EXPECT_EQ(images[i].path, built.images[i].path);
        EXPECT_EQ(images[i].preload, built.images[i].preload);
        EXPECT_EQ(images[i].columns, built.images[i].columns);
        EXPECT_EQ(images[i].rows, built.images[i].rows);
    }
}

TEST_F(GameReaderFixture, TheTextTableReads) {
    // Needs only the mounted archive; no layout container is opened for it.
    ASSERT_TRUE(LoadTextTable("data\\data.txt"));
    EXPECT_EQ(GetTextByKey("txtProductName"), u"Vorn Diner");
    // A real line break is expected here: the compiled table keeps a backslash and n as two
    // characters, and the reader joins them.
    EXPECT_EQ(GetTextByKey("txtDialogText"), u"Two buttons close it:\nOK or Cancel.");
    // Only the first tab parts key from value; later ones belong to the text.
    EXPECT_EQ(GetTextByKey("txtWithTab"), u"before\tafter the tab");
    EXPECT_EQ(GetTextByKey("txtCyrillic"), u"Журнал");
}

}  // namespace
}  // namespace content
