// The stations, tables and plates of the built data set: in every episode's restaurant each
// table has its pieces and slots, each station starts full with a portion row it can draw and
// a recharge action in the episode's action file, and every plate prototype has its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/PakInterface.h"
#include "game/proto/cProtoDatabase.h"
#include "game/stations/cChargeItem.h"
#include "game/stations/cTable.h"
#include "game/util/cImageCache.h"
#include "game/world/cWorld.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/IniFile.h"
#include "gui/data/IniRead.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/PictureFileServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"

#ifdef VORN_GAME_DIR

namespace {

using PictureFiles = PictureFileServices;

// The folder is entered before the other members exist, so "main.pak" and the "data\\maps" paths
// resolve against VORN_GAME_DIR. Members go in reverse order, so the folder is left last.
class BuiltStations : public testing::Test {
protected:
    void SetUp() override {
        // A failed mount ends SetUp and skips the test body, but TearDown still runs. The database
        // is then still null, and resetting a null pointer does nothing.
        ASSERT_TRUE((*pak).MountPakArchive("main.pak"));
        FreeIniCache();
        cImageCache::Reset();
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);
    }
    void TearDown() override {
        // The prototypes hold image pointers, so they go before the image cache releases its
        // pictures.
        database.reset();
        cImageCache::ReleaseAll();
        FreeIniCache();
    }

    testing_support::ScopedWorkingFolder cwd{VORN_GAME_DIR};
    testing_support::OwnPakInterface pak;
    PictureFiles services;
    std::unique_ptr<cProtoDatabase> database;
};

TEST_F(BuiltStations, EveryEpisodeHasWholeTablesAndWorkingStations) {
    for (int episode = 0; episode < 4; ++episode) {
        SCOPED_TRACE("episode " + std::to_string(episode));
        // The episode's prototypes are loaded before its map, because the map's objects are
        // checked against them below. One database serves all four passes, while each pass gets a
        // new world.
        database->LoadEpisode(episode, true, 0.0f, 1.0f);
        cWorld world;
        const std::string base = "data\\maps\\episode" + std::to_string(episode);
        world.LoadMap(base, 0.0f, 1.0f);
        std::vector<std::string> actions;
        // Map and actions share one stem: episode 2 loads "data\\maps\\episode2" and lists the
        // actions of "data\\maps\\episode2.act".
        IniReadSectionNames(base + ".act", actions, 10000);
        int tables = 0, stations = 0;
        for (cObject* o : world.GetLayer(kLayerObj)) {
            if (auto* table = dynamic_cast<cTable*>(o)) {
                SCOPED_TRACE(table->GetName());
                tables += 1;
                const cTableProto* proto = table->GetTableProto();
                // A missing prototype ends the whole test, not just this table's checks, because
                // the pointer is followed right after.
                ASSERT_NE(proto, nullptr);
                for (const cAnimDef& anim : proto->anims) EXPECT_NE(anim.image, nullptr);
                // Only slots that one-seat tables have too are listed here. "plate1" depends on
                // the number of seats and is checked further down.
                for (const char* slot : {"customer0", "foot0", "chair0", "chair0_front", "plate0", "plate2", "trash"})
                    EXPECT_NE(proto->FindSlot(slot), nullptr) << slot;
                EXPECT_GE(proto->GetSlotCount(kSlotWaiter), 1);
                // Every chair and piece the prototype places is there.
                std::set<std::string> pieces;
                // The set folds children of the same name into one, so each count below is 0 or 1.
                for (const cObject* child : table->GetChildren()) pieces.insert(child->GetName());
                for (const char* piece : {"chair0", "chair1", "chair0_front", "chair1_front", "back", "front"}) {
                    // The check works both ways: a slot without its piece fails, and so does a
                    // piece without its slot. A table with no "chair1" slot must have no "chair1"
                    // child.
                    EXPECT_EQ(pieces.count(piece), proto->FindSlot(piece) != nullptr ? 1u : 0u) << piece;
                }
                if (proto->GetSlotCount(kSlotCustomer) == 2) {
                    EXPECT_NE(proto->FindSlot("plate1"), nullptr);
                }
            } else if (auto* station = dynamic_cast<cChargeItem*>(o)) {
                SCOPED_TRACE(station->GetName());
                stations += 1;
                const cChargeProto* proto = station->GetChargeProto();
                ASSERT_NE(proto, nullptr);
                EXPECT_GT(proto->chargeTime, 0);
                EXPECT_GE(station->GetPortions(), 1);
                EXPECT_TRUE(station->IsFull());
                EXPECT_EQ(station->FullPortionCount(), station->GetPortions());
                // Being able to recharge is expected even of a station that is full, so it does
                // not depend on a portion being gone.
                EXPECT_TRUE(station->CanRecharge());
                // Its recharge action is a charge action of the episode aimed at it.
                ASSERT_NE(std::find(actions.begin(), actions.end(), proto->chargeName), actions.end())
                    << proto->chargeName;
                EXPECT_EQ(IniReadString(base + ".act", proto->chargeName, "type"), "charge");
                // Comparing with the station's own name catches an action that exists but
                // recharges a different station.
                EXPECT_EQ(IniReadString(base + ".act", proto->chargeName, "target"), station->GetName());
                EXPECT_GE(proto->GetSlotCount(kSlotWaiter), 1);
            }
        }
        // Without these floors an episode whose map came out empty would pass, since the loop
        // would have checked nothing.
        EXPECT_GE(tables, 4);
        EXPECT_GE(stations, 2);
    }
    // The portion pictures, the bars and the empty bubble the stations draw.
    for (const char* name : {"fill_empty", "fill_book", "fill_notebook", "fill_phone", "cell_green", "cell_gray",
                             "progressbar_empty", "progressbar_full", "want_empty", "want_order", "wait",
                             "bonus_money"})
        EXPECT_NE(database->GetCommonImage(std::string("DATA\\ORDERS\\") + name + ".tga"), nullptr) << name;
}

TEST_F(BuiltStations, EveryPlateHasItsPicture) {
    std::vector<std::string> sections;
    IniReadSectionNames("data\\maps\\common.prt", sections, 10000);
    int plates = 0;
    // The names come from the file rather than from the database, so a plate that is listed but
    // was never loaded is noticed.
    for (const std::string& name : sections) {
        if (IniReadString("data\\maps\\common.prt", name, "type") != "plate") continue;
        plates += 1;
        // The cast gives null both for a name that is not found and for a prototype of another
        // kind, so one check covers both.
        auto* proto = dynamic_cast<cPlateProto*>(database->FindProto(name));
        ASSERT_NE(proto, nullptr) << name;
        EXPECT_NE(proto->plate.image, nullptr) << name;
    }
    // The plates tables and customers put down by name.
    for (const char* name : {"plate_food", "plate_money", "table_trash", "food_bento", "food_pan", "food_coconut",
                             "food_fruits", "food_blender", "food_cookies", "food_curver", "food_shashlik",
                             "fruits_trash", "coconut_trash", "blender_trash"})
        EXPECT_NE(dynamic_cast<cPlateProto*>(database->FindProto(name)), nullptr) << name;
    // The floor equals the 14 names looked up just above.
    EXPECT_GE(plates, 14);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(services.messages.empty()) << services.messages.front().text;
}

}  // namespace

#endif
