/*
 * Loads small prototype files, written to a temporary folder, through cProtoDatabase and checks
 * what can be looked up afterwards. The fixture writes a common set and an episode set that share
 * the name table2, so a lookup shows which set answers. Common prototypes are loaded first and an
 * episode is laid over them, with the loading progress recorded on the way. Pictures come from
 * FakeGuiServices, which knows just those entered in SetUp. A separate test covers the type names
 * the factory accepts.
 */
#include "game/proto/cProtoDatabase.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/LoadingProgress.h"
#include "game/proto/MinigameProtos.h"
#include "game/util/cImageCache.h"
#include "gui/data/IniFile.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

namespace {

// Record is a plain function and cannot capture, so the vector reaches it through this pointer. It
// must be set before Record is installed as observer, since Record does not check it.
std::vector<float>* gSteps = nullptr;
void Record(float value) { gSteps->push_back(value); }

class ProtoDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeIniCache();
        cImageCache::Reset();
        // slot3 has an empty name and slot4 a filled one, so a reader that skipped slot3 instead
        // of stopping there would give four slots where the test expects three.
        mDir.WriteFile("data/protos/table.ini",
                       "[main]\nicon_x=5\nicon_y=-110\ncharge_time=900\ncan_charge=1\ncharge_name=recharge\n"
                       "[slot0]\nname=customer0\nx=-40\nway0_x=-70\nway0_y=30\nway1_x=-40\nway1_y=10\n"
                       "[slot1]\nname=waiter0\ny=45\nway0_x=0\nway0_y=60\n"
                       "[slot2]\nname=Walk\n[slot3]\nname=\n[slot4]\nname=foot9\n"
                       "[table]\nname=DATA\\PROTOS\\table.tga\nframes=1\n[back]\nname=DATA\\PROTOS\\back.tga\n");
        mDir.WriteFile("data/protos/plate.ini", "[slot0]\nname=walk0\n[plate]\nname=DATA\\PROTOS\\plate.tga\n");
        mDir.WriteFile("data/protos/door.ini", "[main]\nmove_delta=40.5\nmove_time=500\n[slot0]\nname=enter\n");
        // No menu.ini is written, yet mini_menu must still become a prototype; mystery has a
        // readable path and fails by its type alone.
        mDir.WriteFile("data/maps/common.prt",
                       "[table2]\ntype=table\npath=data\\protos\\table.ini\n"
                       "[plate_food]\ntype=plate\npath=data\\protos\\plate.ini\n"
                       "[mystery]\ntype=sofa\npath=data\\protos\\table.ini\n"
                       "[mini_menu]\ntype=mini_menu\npath=data\\protos\\menu.ini\n");
        // table2 repeats a common name with another type, so a cast tells the two apart. The path
        // x of a and b does not exist; they bring the section count to four for the progress
        // check.
        mDir.WriteFile("data/maps/episode1.prt",
                       "[table2]\ntype=item\npath=data\\protos\\table.ini\n"
                       "[entrance]\ntype=entrance\npath=data\\protos\\door.ini\n"
                       "[a]\ntype=item\npath=x\n[b]\ntype=item\npath=x\n");
        mDir.WriteFile("data/maps/episode1.mel",
                       "[food0]\nname=Soup\nimage=DATA\\MAPS\\dish0.tga\n[food2]\nname=Pie\nimage=DATA\\MAPS\\missing.tga\n");
        // The keys have no ending, though the ini files name .tga pictures. What is not entered
        // here cannot be loaded, such as missing.tga of food2.
        mServices.images["DATA\\PROTOS\\table"] = {120, 90};
        mServices.images["DATA\\PROTOS\\plate"] = {40, 20};
        mServices.images["DATA\\MAPS\\dish0"] = {48, 48};
        mServices.images["DATA\\ORDERS\\want_order"] = {40, 360};
    }
    void TearDown() override {
        SetLoadingProgressObserver(nullptr);
        cImageCache::Reset();
        FreeIniCache();
    }

    testing_support::TempDir mDir;
    // Declared after mDir because it is built from its path; members are destroyed in reverse, so
    // the working folder is released before the directory.
    testing_support::ScopedWorkingFolder mFolder{mDir.Str()};
    FakeGuiServices mServices;
};

TEST_F(ProtoDatabaseTest, LoadsCommonPrototypesByType) {
    cProtoDatabase database;
    EXPECT_EQ(GetProtoDatabase(), &database);
    database.LoadCommon(0.0f, 1.0f);
    // The section of an unknown type is skipped; the others load.
    EXPECT_EQ(database.GetCommonProtos().Size(), 3u);
    EXPECT_EQ(FindProtoByName("mystery"), nullptr);
    EXPECT_NE(dynamic_cast<cMenuProto*>(FindProtoByName("mini_menu")), nullptr);

    auto* table = dynamic_cast<cTableProto*>(FindProtoByName("table2"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetName(), "table2");
    // The slot list stops at the first slot without a name; kinds by the name's prefix.
    ASSERT_EQ(table->GetSlots().size(), 3u);
    EXPECT_EQ(table->GetSlotCount(kSlotCustomer), 1);
    EXPECT_EQ(table->GetSlotCount(kSlotWaiter), 1);
    EXPECT_EQ(table->GetSlotCount(kSlotWalk), 0);  // "Walk" is not "walk"
    const cItemSlot* seat = table->FindSlot("customer0");
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->x, -40.0f);
    ASSERT_EQ(seat->wayPoints.size(), 2u);
    EXPECT_EQ(seat->wayPoints[1].y, 10.0f);
    EXPECT_EQ(seat->owner, table);
    EXPECT_EQ(table->iconY, -110.0f);
    EXPECT_EQ(table->chargeTime, 900);
    EXPECT_EQ(table->chargeName, "recharge");
    EXPECT_NE(table->anims[kTableAnimTable].image, nullptr);
    EXPECT_EQ(table->anims[kTableAnimChair].image, nullptr);

    auto* plate = dynamic_cast<cPlateProto*>(FindProtoByName("plate_food"));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->GetSlotCount(kSlotWalk), 1);  // a plate prototype is an item prototype
    EXPECT_NE(plate->plate.image, nullptr);

    EXPECT_EQ(database.GetCommonImage("DATA\\ORDERS\\want_order.tga")->mNumRows, 9);
    EXPECT_EQ(database.GetCommonImage("DATA\\ORDERS\\label.tga"), nullptr);
    EXPECT_FLOAT_EQ(GetLoadingProgress(), 1.0f);
}

TEST_F(ProtoDatabaseTest, EpisodePrototypesComeFirstAndSwitchOnlyWhenNeeded) {
    cProtoDatabase database;
    database.LoadCommon(0.0f, 1.0f);
    std::vector<float> steps;
    gSteps = &steps;
    SetLoadingProgressObserver(&Record);
    database.LoadEpisode(1, true, 0.0f, 0.45f);
    // Four sections share the range: their loads report base + share.
    const float expected[] = {0.1125f, 0.225f, 0.3375f, 0.45f};
    // 0.45 over four sections is 0.1125 each. Sections a and b count although their file does not
    // exist, and reading the dishes adds no step.
    ASSERT_EQ(steps.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(steps[size_t(i)], expected[i], 1e-6f);

    cGenericProto* episodeTable = database.FindProto("table2");
    EXPECT_EQ(dynamic_cast<cTableProto*>(episodeTable), nullptr);  // the episode's item prototype
    EXPECT_NE(episodeTable, nullptr);
    auto* door = dynamic_cast<cEntranceProto*>(database.FindProto("entrance"));
    ASSERT_NE(door, nullptr);
    EXPECT_FLOAT_EQ(door->moveDelta, 40.5f);
    EXPECT_EQ(door->moveTime, 500);

    EXPECT_EQ(database.GetDish(0).name, "Soup");
    EXPECT_NE(database.GetDish(0).image, nullptr);
    EXPECT_EQ(database.GetDish(1).name, "");
    EXPECT_EQ(database.GetDish(1).image, nullptr);
    // The index is the place in the menu, not a count of the dishes found: food1 is absent and
    // food2 still has 2.
    EXPECT_EQ(database.GetDish(2).index, 2);
    EXPECT_EQ(database.GetDish(7).name, "");  // out of range reads as none

    // The flag forces a reload. Without it the episode already loaded stays, with the same
    // prototype objects and no step reported; with it the four sections report again, 4 + 4 = 8.
    database.LoadEpisode(1, false, 0.0f, 1.0f);
    EXPECT_EQ(database.FindProto("table2"), episodeTable);  // kept
    EXPECT_EQ(steps.size(), 4u);
    database.LoadEpisode(1, true, 0.0f, 1.0f);
    EXPECT_EQ(steps.size(), 8u);  // reloaded
    // Episode 2 has no files, yet switching to it must drop the prototypes of episode 1, which
    // uncovers the common table2.
    database.LoadEpisode(2, false, 0.0f, 1.0f);
    EXPECT_NE(dynamic_cast<cTableProto*>(database.FindProto("table2")), nullptr);  // the common one again
    EXPECT_EQ(database.FindProto("entrance"), nullptr);
    // Record stays installed until TearDown, so nothing may report progress after this line.
    gSteps = nullptr;
}

TEST_F(ProtoDatabaseTest, MissingImagesWarnOncePerFile) {
    cProtoDatabase database;
    database.LoadCommon(0.0f, 1.0f);
    size_t warnings = 0;
    for (const auto& message : mServices.messages) {
        if (message.text.find("DATA\\ORDERS\\customer.tga") != std::string::npos) ++warnings;
    }
    EXPECT_EQ(warnings, 1u);  // listed twice, cached once
}

TEST(ProtoFactoryTest, TypeNamesAreExact) {
    const char* known[] = {"customer", "waiter", "table", "entrance", "plate", "item", "charge",
                           "mini_fishtank", "mini_karaoke", "mini_tea", "mini_menu", "mini_origami",
                           "mini_pelmen", "mini_carver", "mini_money", "mini_flowers", "mini_blender",
                           "mini_pan", "mini_cookies", "mini_shashlik", "mini_icecreem", "mini_bento", "trophy"};
    for (const char* name : known) {
        std::unique_ptr<cGenericProto> proto(CreateProto(name));
        EXPECT_NE(proto, nullptr) << name;
    }
    // mini_icecreem above is the accepted key, so the usual spelling fails. A name changed on one
    // side alone would make LoadCommon skip the section, as it does with the type sofa.
    for (const char* name : {"", "Table", "table ", "mini_icecream"}) {
        std::unique_ptr<cGenericProto> proto(CreateProto(name));
        EXPECT_EQ(proto, nullptr) << name;
    }
}

}  // namespace
