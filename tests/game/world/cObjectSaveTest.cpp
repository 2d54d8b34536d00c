// The save records of world objects: an object read back has the fields it was saved with,
// and links come back through object ids.
#include <gtest/gtest.h>

#include <vector>

#include "game/save/cSaveStream.h"
#include "game/stations/cTable.h"
#include "game/world/cObject.h"
#include "tests/game/world/WorldTestSupport.h"

using world_test::MapFiles;
using world_test::Section;

namespace {

TEST(cObjectSaveTest, AnObjectReadsBackWhatItSaved) {
    MapFiles files;
    // The cup names the table as its group, which makes it the table's child and gives the record
    // a link to save.
    const std::string base = files.Write(
        "save", {{"map", ""},
                 {"obj", Section("table", -120.5f, 430, "type=table\nsub_type=table2\nlevel=3\nselect_level=2\n"
                                                    "rating=-1\nflip_x=1\nsort_y=7\nslx2=40\nsly2=25\nID=9\n") +
                             Section("cup", -120, 400, "group=table\nlevel=5\n")}});
    cWorld world;
    world.LoadMap(base, 0.0f, 1.0f);
    cObject* table = world.FindObjectByName("table");
    ASSERT_NE(dynamic_cast<cTable*>(table), nullptr);

    cSaveStream out;
    // The fields are written first and the links after them. Load and LoadLinks below must run in
    // the same order, since both read on from where the stream stands.
    table->Save(out);
    table->SaveLinks(out);
    ASSERT_FALSE(out.Failed());

    cSaveStream in;
    std::vector<uint8_t> bytes(out.Data(), out.Data() + out.Position());
    in.Attach(bytes.data(), int32_t(bytes.size()), false);
    int32_t type = -1;
    // The opening tag and the type code are read by the caller, not by Load: the type has to be
    // known before an object of the right class can be made.
    ASSERT_TRUE(in.ReadTag("object_beg"));
    ASSERT_TRUE(in.ReadInt(type));
    EXPECT_EQ(type, kObjTable);
    cTable copy;
    // Links are stored as ids, so the copy needs the world to find the cup again.
    copy.SetWorld(&world);
    copy.Load(in);
    copy.LoadLinks(in);
    ASSERT_FALSE(in.Failed());
    EXPECT_EQ(copy.GetId(), table->GetId());
    EXPECT_EQ(copy.GetName(), "table");
    EXPECT_EQ(copy.GetSubType(), "table2");
    EXPECT_EQ(copy.GetPosition(), table->GetPosition());
    EXPECT_EQ(copy.GetLevel(), 3);
    EXPECT_EQ(copy.GetSortOffset(), Vector2(0, 7));
    EXPECT_EQ(copy.GetFlags(), table->GetFlags());
    EXPECT_EQ(copy.GetSelectLevel(), 2);
    EXPECT_EQ(copy.GetRating(), -1);
    EXPECT_EQ(copy.GetSelectionPolygon()[2], Vector2(40, 25));
    EXPECT_EQ(copy.GetItemId(), 9);
    EXPECT_EQ(copy.GetIniPath(), base + ".obj");
    // The child comes back through its id (it is now the copy's child, no longer the table's).
    ASSERT_EQ(copy.GetChildren().size(), 1u);
    EXPECT_EQ(copy.GetChildren()[0]->GetName(), "cup");
    // The cup belongs to the world, which outlives the copy, so the link is cut before the copy
    // goes away.
    copy.Detach();
}

TEST(cObjectSaveTest, ATruncatedRecordFailsWithoutTouchingTheWorld) {
    cObject source;
    source.SetName("lamp");
    cSaveStream out;
    source.Save(out);
    // Keeps the first half of the record and no links at all. The results of the single reads are
    // ignored, because the stream must still report the failure at the end.
    std::vector<uint8_t> bytes(out.Data(), out.Data() + out.Position() / 2);
    cSaveStream in;
    in.Attach(bytes.data(), int32_t(bytes.size()), false);
    in.ReadTag("object_beg");
    int32_t type = 0;
    in.ReadInt(type);
    cObject copy;
    copy.Load(in);
    copy.LoadLinks(in);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(copy.GetOwner(), nullptr);
}

}  // namespace
