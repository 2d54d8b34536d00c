#include "game/shop/cUpgradeCatalog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "game/world/WorldView.h"
#include "game/world/cObject.h"
#include "game/world/ObjectTypes.h"
#include "gui/data/IniFile.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"
#include "tests/game/world/WorldTestSupport.h"
#include "tests/support/TempDir.h"

using world_test::MapFiles;
using world_test::RecordingWorld;
using world_test::Section;

namespace {

// location (room), plant (two levels sharing "plant_a"), table (needs the plant, then the
// room's space), lamp (same group as plant), empty (no levels).
constexpr const char* kCatalogue =
    "[location]\nID=0\ngroup=room\nx=700\ny=100\nitem0_0=room_rug\ncost0=500\nrating0=2\ntxt_name0=nameRoom\n"
    "[plant]\nID=1\ngroup=hall\nx=1000\ny=300\nlevel=1\n"
    "item0_0=plant_a\ncost0=100\nrating0=1\ntxt_name0=namePlant\nicon0=plant1\n"
    "item1_0=plant_a\nitem1_1=plant_b\ncost1=200\nrating1=2\n"
    "[table]\nID=2\ngroup=back\nneed_object=plant\nx=500\ny=600\n"
    "item0_0=table_a\ncost0=300\nrating0=2\nneed_space0=0\n"
    "item1_0=table_b\ncost1=400\nrating1=2\nneed_space1=1\n"
    "[lamp]\nID=3\ngroup=hall\nx=800\ny=200\nitem0_0=lamp_a\ncost0=50\nrating0=1\n"
    "[empty]\nID=4\ngroup=hall\n";

class UpgradeCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeIniCache();
        ResetProfileStore();
        gProfiles.emplace_back();
        gCurrentProfile = &gProfiles.back();
        catalogue.SetEpisode(1);
    }
    void TearDown() override {
        ResetProfileStore();
        FreeIniCache();
        PublishedWorldView() = WorldView();
    }
    std::string Load(const std::string& text) {
        FreeIniCache();
        return catalogue.Load(dir.WriteFile("catalogue" + std::to_string(files++) + ".upd", text));
    }
    // Writes the world of the catalogue's objects and loads it.
    void LoadWorld() {
        std::string obj;
        float y = 100;
        for (const char* name : {"room_rug", "plant_a", "plant_b", "table_a", "table_b", "lamp_a", "other"})
            obj += Section(name, 0, y += 10);
        world.LoadMap(maps.Write("shop", {{"map", ""}, {"obj", obj}}), 0.0f, 1.0f);
    }
    cObject* Object(const std::string& name) { return world.FindObjectByName(name); }
    // Hidden, dimmed and highlighted flags of the objects, as "h", "d", "l" letters.
    std::string Flags(const std::string& name) {
        const cObject* o = Object(name);
        std::string f;
        if (o->IsHidden()) f += 'h';
        if (o->HasFlag(kFlagDimmed)) f += 'd';
        if (o->HasFlag(kFlagHighlight)) f += 'l';
        return f;
    }

    testing_support::TempDir dir;
    int files = 0;
    MapFiles maps;
    RecordingWorld world;
    cUpgradeCatalog catalogue;
};

TEST_F(UpgradeCatalogTest, ReadsUpgradesLevelsAndLocationsInFileOrder) {
    EXPECT_EQ(Load(kCatalogue), "");
    const std::vector<cUpgrade*> upgrades = catalogue.Upgrades();
    ASSERT_EQ(upgrades.size(), 5u);
    const cUpgrade& plant = *upgrades[1];
    EXPECT_EQ(plant.name, "plant");
    EXPECT_EQ(plant.id, 1);
    EXPECT_EQ(plant.defaultLevel, 1);
    EXPECT_FLOAT_EQ(plant.x, 300.0f);  // x - 700
    EXPECT_FLOAT_EQ(plant.y, 300.0f);
    ASSERT_EQ(plant.ItemCount(), 2);
    EXPECT_EQ(plant.items[1].objects, (std::vector<std::string>{"plant_a", "plant_b"}));
    EXPECT_EQ(plant.items[0].cost, 100);
    EXPECT_EQ(plant.items[0].icon, "plant1");
    EXPECT_EQ(plant.items[0].nameKey, "namePlant");
    EXPECT_TRUE(upgrades[0]->isLocation);
    EXPECT_FALSE(plant.isLocation);
    EXPECT_EQ(upgrades[2]->needObject, "plant");
    EXPECT_EQ(upgrades[2]->items[1].needSpace, 1);

    // A section without "item0_0" has no levels: it counts as bought and is never offered.
    EXPECT_EQ(upgrades[4]->ItemCount(), 0);
    EXPECT_TRUE(upgrades[4]->IsFullyBought());
    EXPECT_EQ(upgrades[4]->GetBuyState(1), BuyState::kFullyBought);

    // Groups become locations in the order they first appear; shared groups share one.
    const auto& locations = catalogue.GetLocations();
    ASSERT_EQ(locations.size(), 3u);
    EXPECT_EQ(locations[0].name, "room");
    EXPECT_EQ(locations[1].name, "hall");
    EXPECT_EQ(locations[2].name, "back");
    EXPECT_EQ(locations[1].upgrades, (std::vector<cUpgrade*>{upgrades[1], upgrades[3], upgrades[4]}));
    EXPECT_EQ(upgrades[3]->location, &locations[1]);
    EXPECT_EQ(catalogue.FindUpgrade("lamp"), upgrades[3]);
    EXPECT_EQ(catalogue.FindUpgrade("sofa"), nullptr);
}

TEST_F(UpgradeCatalogTest, ReportsAndDisarmsHostileValues) {
    struct Case {
        const char* text;
        const char* problem;  // part of the report
        int upgrades;         // upgrades kept
    };
    const Case cases[] = {
        {"[a]\nID=64\nitem0_0=x\n", "outside 0..63", 0},
        {"[a]\nID=-1\nitem0_0=x\n", "outside 0..63", 0},
        {"[a]\nID=3\nitem0_0=x\n[b]\nID=3\nitem0_0=y\n", "used twice", 1},
        {"[location]\nID=5\nitem0_0=x\n", "location's ID must be 0", 1},
        {"[a]\nID=1\nitem0_0=x\ncost0=-500\n", "cost0 is negative", 1},
        {"[a]\nID=1\nitem0_0=x\nrating0=-3\n", "rating0 is negative", 1},
        {"[a]\nID=1\nx=nan\nitem0_0=x\n", "x is not a number", 1},
        {"[a]\nID=1\ny=1e999\nitem0_0=x\n", "y is not a number", 1},
        {"[a]\nID=1\nlevel=7\nitem0_0=x\n", "level 7 is not one of its levels", 1},
        {"[a]\nID=1\nlevel=-2\nitem0_0=x\n", "level -2 is not one of its levels", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(Load(c.text).find(c.problem), std::string::npos);
        ASSERT_EQ(int(catalogue.Upgrades().size()), c.upgrades);
        for (cUpgrade* u : catalogue.Upgrades()) {
            EXPECT_TRUE(u->id >= 0 && u->id <= kMaxUpgradeId);
            EXPECT_TRUE(u->defaultLevel >= 0 && u->defaultLevel <= u->ItemCount());
            EXPECT_TRUE(std::isfinite(u->x) && std::isfinite(u->y));
            for (const cUpgradeItem& item : u->items) EXPECT_TRUE(item.cost >= 0 && item.rating >= 0);
        }
    }
    // Ratings too large to add up are held at the largest int rather than overflowing.
    EXPECT_EQ(Load("[a]\nID=1\nitem0_0=x\nrating0=2000000000\nitem1_0=x\nrating1=2000000000\n"
                   "[b]\nID=2\nitem0_0=x\nrating0=2000000000\n"),
              "");
    catalogue.Upgrades()[0]->level = 2;
    EXPECT_EQ(catalogue.Upgrades()[0]->TotalRating(), INT32_MAX);
    EXPECT_EQ(catalogue.MaxRating(), INT32_MAX / 5 * 5);
    EXPECT_LE(catalogue.RatingStars(nullptr), 5.0f);

    // Section names longer than 20000 bytes in all are read, not dropped with the catalogue.
    std::string many;
    for (int i = 0; i <= kMaxUpgradeId; ++i)
        many += "[" + std::string(400, 'u') + std::to_string(i) + "]\nID=" + std::to_string(i) + "\nitem0_0=x\n";
    EXPECT_EQ(Load(many), "");
    EXPECT_EQ(int(catalogue.Upgrades().size()), kMaxUpgradeId + 1);

    // Missing keys read as 0 and empty; a missing file is reported, not read as a catalogue.
    EXPECT_EQ(Load("[bare]\nitem0_0=x\n"), "");
    ASSERT_EQ(catalogue.Upgrades().size(), 1u);
    EXPECT_EQ(catalogue.Upgrades()[0]->id, 0);
    EXPECT_FLOAT_EQ(catalogue.Upgrades()[0]->x, -700.0f);
    EXPECT_EQ(catalogue.Upgrades()[0]->items[0].cost, 0);
    EXPECT_NE(catalogue.Load((dir.Path() / "missing.upd").string()), "");
    EXPECT_TRUE(catalogue.Upgrades().empty());
}

TEST_F(UpgradeCatalogTest, ProfileLevelsDefaultsAndDamagedBytes) {
    Load(kCatalogue);
    sProfile fresh;
    catalogue.WriteDefaultLevels(fresh);
    EXPECT_EQ(fresh.GetUpgradeLevel(1, 1), 1);  // plant starts bought once
    EXPECT_EQ(fresh.GetUpgradeLevel(1, 2), 0);
    EXPECT_EQ(fresh.GetUpgradeLevel(0, 1), 0);  // other episodes untouched

    gCurrentProfile->SetUpgradeLevel(1, 2, 200);  // a damaged byte
    gCurrentProfile->SetUpgradeLevel(1, 3, 1);
    catalogue.ReadProfileLevels();
    EXPECT_EQ(catalogue.FindUpgrade("table")->level, 2);  // held to its levels
    EXPECT_EQ(catalogue.FindUpgrade("lamp")->level, 1);
    EXPECT_EQ(catalogue.FindUpgrade("plant")->level, 0);
}

TEST_F(UpgradeCatalogTest, NewProfilesStartAtTheDefaultsOfAllFourEpisodes) {
    for (int e = 0; e < 4; ++e) {
        FreeIniCache();
        UpgradeCatalog(e).Load(dir.WriteFile("episode" + std::to_string(e) + ".upd",
                                             "[u]\nID=" + std::to_string(e + 1) + "\nlevel=1\nitem0_0=x\n"));
    }
    sProfile profile;
    InitProfileUpgrades(profile);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(profile.GetUpgradeLevel(e, e + 1), 1) << e;
        UpgradeCatalog(e).Clear();
    }
}

TEST_F(UpgradeCatalogTest, BuyStates) {
    Load(kCatalogue);
    cUpgrade* plant = catalogue.FindUpgrade("plant");
    cUpgrade* table = catalogue.FindUpgrade("table");
    struct Case {
        int32_t money;
        int plantBought;     // profile byte of the needed upgrade
        int locationBought;  // profile byte 0
        int tableLevel;
        int32_t expected;    // buy state of the table's next level
    };
    const Case cases[] = {
        {300, 1, 0, 0, 0},
        {299, 1, 0, 0, BuyState::kNoMoney},
        {300, 0, 0, 0, BuyState::kNeedObject},
        {400, 1, 0, 1, BuyState::kNeedLocation},  // level 2 needs the room
        {400, 1, 1, 1, 0},
        {0, 0, 0, 1, BuyState::kNoMoney | BuyState::kNeedObject | BuyState::kNeedLocation},
        {9999, 0, 0, 2, BuyState::kFullyBought},  // 1 alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        gCurrentProfile->money = c.money;
        gCurrentProfile->SetUpgradeLevel(1, plant->id, uint8_t(c.plantBought));
        gCurrentProfile->SetUpgradeLevel(1, 0, uint8_t(c.locationBought));
        table->level = c.tableLevel;
        EXPECT_EQ(table->GetBuyState(c.tableLevel + 1), c.expected);
    }
    // A level outside the list is never buyable; a missing needed upgrade never blocks.
    table->level = 0;
    EXPECT_EQ(table->GetBuyState(3), BuyState::kFullyBought);
    EXPECT_EQ(table->GetBuyState(0), BuyState::kFullyBought);
    Load("[a]\nID=1\nneed_object=nothing\nitem0_0=x\ncost0=10\n");
    gCurrentProfile->money = 10;
    EXPECT_EQ(catalogue.Upgrades()[0]->GetBuyState(1), 0);
}

TEST_F(UpgradeCatalogTest, RatingsAndStars) {
    // Totals 7 and 6: the scale is 10 (13 rounded down to a multiple of 5).
    Load("[a]\nID=1\nitem0_0=x\nrating0=3\nitem1_0=x\nrating1=4\n[b]\nID=2\nitem0_0=y\nrating0=6\n");
    cUpgrade* a = catalogue.FindUpgrade("a");
    cUpgrade* b = catalogue.FindUpgrade("b");
    EXPECT_EQ(catalogue.MaxRating(), 10);
    EXPECT_EQ(a->TotalRating(), 7);
    EXPECT_FLOAT_EQ(catalogue.RatingStars(nullptr), 0.0f);
    a->level = 1;
    EXPECT_EQ(a->BoughtRating(), 3);
    EXPECT_EQ(a->CurrentRating(), 3);
    EXPECT_EQ(a->NextRating(), 4);
    EXPECT_EQ(a->RatingWithNext(), 7);
    EXPECT_FLOAT_EQ(catalogue.RatingStars(nullptr), 1.5f);
    EXPECT_FLOAT_EQ(catalogue.RatingStars(a), 3.5f);
    a->level = 2;
    b->level = 1;
    EXPECT_EQ(a->NextRating(), 4);  // fully bought: the current level's
    EXPECT_EQ(a->RatingWithNext(), 7);
    EXPECT_EQ(catalogue.CurrentRating(), 13);
    EXPECT_FLOAT_EQ(catalogue.RatingStars(nullptr), 5.0f);  // never above 5
    EXPECT_TRUE(catalogue.AllBought());

    // Under 5 points in all there is no star scale: no stars instead of a division by zero.
    Load("[a]\nID=1\nitem0_0=x\nrating0=4\n");
    catalogue.Upgrades()[0]->level = 1;
    EXPECT_EQ(catalogue.MaxRating(), 0);
    EXPECT_FLOAT_EQ(catalogue.RatingStars(nullptr), 0.0f);
    EXPECT_FLOAT_EQ(catalogue.RatingStars(catalogue.Upgrades()[0]), 0.0f);
    Load("");
    EXPECT_FLOAT_EQ(catalogue.GetRating(), 0.0f);
    EXPECT_TRUE(catalogue.AllBought());
}

TEST_F(UpgradeCatalogTest, BoughtLevelsShowInTheWorld) {
    Load(kCatalogue);
    LoadWorld();
    catalogue.TagObjects(&world);
    EXPECT_EQ(Object("plant_b")->GetUpgrade(), catalogue.FindUpgrade("plant"));
    EXPECT_EQ(Object("other")->GetUpgrade(), nullptr);

    // Level 0 hides every object of an upgrade; a bought level shows only its own objects.
    catalogue.FindUpgrade("plant")->level = 2;
    catalogue.FindUpgrade("table")->level = 1;
    catalogue.ApplyToWorld(&world);
    EXPECT_EQ(Flags("room_rug"), "h");
    EXPECT_EQ(Flags("plant_a"), "");
    EXPECT_EQ(Flags("plant_b"), "");
    EXPECT_EQ(Flags("table_a"), "");
    EXPECT_EQ(Flags("table_b"), "h");
    EXPECT_EQ(Flags("lamp_a"), "h");
    EXPECT_EQ(Flags("other"), "");

    // What can be bought from nothing shows dimmed.
    catalogue.ShowUnbought(&world);
    EXPECT_EQ(Flags("room_rug"), "d");
    EXPECT_EQ(Flags("lamp_a"), "d");
    EXPECT_EQ(Flags("table_b"), "h");

    // The next level's preview dims only what it adds: plant_a stays as it is.
    cUpgrade* plant = catalogue.FindUpgrade("plant");
    plant->level = 1;
    catalogue.ApplyToWorld(&world);
    EXPECT_EQ(Flags("plant_b"), "h");
    plant->ShowLevel(&world, 2, true);
    plant->DimLevel(&world, 2, true);
    plant->HighlightLevel(&world, 2, true);
    EXPECT_EQ(Flags("plant_a"), "");
    EXPECT_EQ(Flags("plant_b"), "dl");
}

TEST_F(UpgradeCatalogTest, PickingUsesTheWorldsView) {
    Load(kCatalogue);
    LoadWorld();
    catalogue.ReadProfileLevels();  // nothing bought
    // The zoomed-out view: screen = (world - centre) * scale + half size.
    world.SetCamera(Vector2(0.0f, 525.0f), Vector2(1024.0f, 768.0f), 0.7314286f);
    cUpgrade* lamp = catalogue.FindUpgrade("lamp");  // world (100, 200)
    const Vector2 at = ViewWorldToScreen(world, Vector2(lamp->x, lamp->y));
    EXPECT_NEAR(at.x, 512.0f + 100.0f * 0.7314286f, 0.01f);
    EXPECT_NEAR(at.y, 384.0f + (200.0f - 525.0f) * 0.7314286f, 0.01f);
    EXPECT_EQ(catalogue.PickUpgrade(world, at, false), lamp);
    EXPECT_EQ(catalogue.PickUpgrade(world, Vector2(at.x + 30.0f, at.y), false), nullptr);  // 32 world units off
    // The location has no marker; a bought upgrade has none either.
    cUpgrade* location = catalogue.GetLocationUpgrade();
    EXPECT_EQ(catalogue.PickUpgrade(world, ViewWorldToScreen(world, Vector2(location->x, location->y)), true), nullptr);
    lamp->level = 1;
    EXPECT_EQ(catalogue.PickUpgrade(world, at, false), nullptr);

    // A level that needs the room is picked only when such levels are allowed.
    cUpgrade* table = catalogue.FindUpgrade("table");
    table->level = 1;
    const Vector2 tableAt = ViewWorldToScreen(world, Vector2(table->x, table->y));
    EXPECT_EQ(catalogue.PickUpgrade(world, tableAt, false), nullptr);
    EXPECT_EQ(catalogue.PickUpgrade(world, tableAt, true), table);
    // A hovered marker is 1.3 times as large.
    const Vector2 edge(tableAt.x + 40.0f * 0.7314286f, tableAt.y);
    EXPECT_EQ(catalogue.PickUpgrade(world, edge, true), nullptr);
    table->hovered = true;
    EXPECT_EQ(catalogue.PickUpgrade(world, edge, true), table);
}

}  // namespace
