/*
 * Writes small map files, loads them into a world and checks what the world then draws, updates,
 * picks and looks up. A map is one base path with a main part and a part for each layer it uses:
 * bk0, bk1, obj and frt. Tests of drawing and updating read the order of object names from the log
 * of a RecordingWorld. The ini cache, the progress observer and the published view outlive a
 * single world, so the fixture resets them between tests.
 */
#include "game/world/cWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/LoadingProgress.h"
#include "game/world/WorldView.h"
#include "tests/game/world/WorldTestSupport.h"

using world_test::MapFiles;
using world_test::RecordingObject;
using world_test::RecordingWorld;
using world_test::Section;

namespace {

// RecordProgress is a free function with no place for a target of its own, so it reaches the
// test's vector through this pointer. The pointer must be set before a load reports progress.
std::vector<float>* gProgressSteps = nullptr;
void RecordProgress(float value) { gProgressSteps->push_back(value); }

class WorldTest : public ::testing::Test {
protected:
    // The cache is emptied before and after each test, so that no test reads file contents cached
    // by another.
    void SetUp() override { FreeIniCache(); }
    void TearDown() override {
        // Done here and not in the test body, since a failed ASSERT leaves the body early. An
        // observer left installed would then push into a vector that no longer exists.
        SetLoadingProgressObserver(nullptr);
        PublishedWorldView() = WorldView();
        FreeIniCache();
    }

    MapFiles mFiles;
};

TEST_F(WorldTest, DrawsLayersInOrderWithTheMiddleLayerSortedByDepth) {
    // Objects lower on the screen are nearer the sort origin (0, 2100) and drawn later; the
    // two objects at the same distance keep their file order.
    const std::string base = mFiles.Write(
        "layers", {{"map", ""},
                   {"bk0", Section("floor", 0, 0)},
                   {"bk1", Section("wall", 0, 0)},
                   {"obj", Section("near", 0, 600) + Section("far", 0, 100) + Section("tieA", -50, 300) +
                               Section("tieB", 50, 300) + Section("middle", 0, 400)},
                   {"frt", Section("pillar", 0, 700)}});
    RecordingWorld world;
    world.LoadMap(base, 0.0f, 1.0f);
    world.Draw(nullptr);
    // Objects are drawn from the largest squared distance to the smallest: far 2000^2 = 4,000,000,
    // each tie 50^2 + 1800^2 = 3,242,500, middle 1700^2 = 2,890,000, near 1500^2 = 2,250,000. The
    // floor, wall and pillar show that the layer order comes before any distance.
    EXPECT_EQ(world.log.draws,
              (std::vector<std::string>{"floor", "wall", "far", "tieA", "tieB", "middle", "near", "pillar"}));
}

TEST_F(WorldTest, HiddenObjectsAndTheDrawHiddenFlag) {
    const std::string base =
        mFiles.Write("hidden", {{"map", ""},
                                {"bk0", Section("hiddenOwner", 0, 0, "hide=1\n") + Section("child", 0, 0, "group=hiddenOwner\n")},
                                {"obj", Section("hiddenThing", 0, 300, "hide=1\n") + Section("shown", 0, 400)}});
    RecordingWorld world;
    world.LoadMap(base, 0.0f, 1.0f);
    world.Draw(nullptr);
    // The child is not hidden itself, but it is drawn through its owner, and a hidden owner stops
    // the walk before reaching it.
    EXPECT_EQ(world.log.draws, (std::vector<std::string>{"shown"}));
    world.log.draws.clear();
    world.SetDrawHidden(true);
    world.Draw(nullptr);
    // The hidden owner's visible child is drawn; the hidden obj-layer object stays out of the list.
    EXPECT_EQ(world.log.draws, (std::vector<std::string>{"child", "shown"}));
    // The draw list holds the obj layer's objects alone: the child drawn from bk0 is not counted
    // in it.
    ASSERT_EQ(world.GetDrawList().size(), 1u);
}

TEST_F(WorldTest, ObjectSpawnedDuringAnUpdateJoinsTheMiddleLayerAfterIt) {
    const std::string base = mFiles.Write("spawn", {{"map", ""}, {"obj", Section("door", 0, 100) + Section("other", 0, 200)}});
    RecordingWorld world;
    world.LoadMap(base, 0.0f, 1.0f);
    auto* door = static_cast<RecordingObject*>(world.FindObjectByName("door"));
    door->onUpdate = [&](RecordingObject&) {
        // This runs while the world is walking its objects. The guest is held in the pending list
        // and joins the layer by the end of the update, so it is missing from this pass's log.
        cObject* guest = world.SpawnObject(kObjCustomer, "cat", "guest");
        guest->ResolveLinks();
    };
    world.Update();
    EXPECT_EQ(world.log.updates, (std::vector<std::string>{"door", "other"}));
    ASSERT_EQ(world.GetLayer(kLayerObj).size(), 3u);
    EXPECT_EQ(world.GetLayer(kLayerObj).back()->GetName(), "guest");
    // Ids count up from 1 in order of creation: door 1, other 2, guest 3.
    EXPECT_EQ(world.GetLayer(kLayerObj).back()->GetId(), 3);
    EXPECT_EQ(world.GetLayer(kLayerObj).back()->GetSubType(), "cat");
    EXPECT_TRUE(world.GetPending().empty());
    world.log.updates.clear();
    // The door's callback runs again and spawns another guest, which again has to wait for the
    // following pass. That is why the log has three names and not four.
    world.Update();
    EXPECT_EQ(world.log.updates, (std::vector<std::string>{"door", "other", "guest"}));
}

TEST_F(WorldTest, DeadObjectsArePurgedAndDetached) {
    const std::string base = mFiles.Write(
        "purge", {{"map", ""}, {"obj", Section("table", 0, 100) + Section("plate", 0, 100, "group=table\n") + Section("keep", 0, 0)}});
    RecordingWorld world;
    world.LoadMap(base, 0.0f, 1.0f);
    cObject* table = world.FindObjectByName("table");
    cObject* plate = world.FindObjectByName("plate");
    ASSERT_EQ(plate->GetOwner(), table);
    // Kill marks the table but leaves it in its layer. An update does not take it out either; that
    // is left to PurgeDeadObjects.
    table->Kill();
    world.Update();
    EXPECT_EQ(world.GetLayer(kLayerObj).size(), 3u);  // still there until the purge
    world.PurgeDeadObjects();
    EXPECT_EQ(world.FindObjectByName("table"), nullptr);
    // The plate outlives its owner: the link is cut and the plate stays in the layer, so two of
    // the three objects remain, in their old order.
    EXPECT_EQ(plate->GetOwner(), nullptr);
    EXPECT_EQ(world.GetLayer(kLayerObj).size(), 2u);
    EXPECT_EQ(world.GetLayer(kLayerObj).back()->GetName(), "keep");
}

TEST_F(WorldTest, PickingClimbsToOwnersBySelectLevel) {
    // Every object hits the box (-50..50, -50..50) around its position.
    const std::string box = "slx0=-50\nsly0=-50\nslx2=50\nsly2=50\n";
    const std::string base = mFiles.Write(
        "pick", {{"map", ""},
                 {"bk0", Section("floor", 0, 300, box)},
                 {"obj", Section("chair", 0, 300, box + "select_level=5\ngroup=table\n") +
                             Section("table", 0, 300, box + "select_level=5\n") +
                             Section("lamp", 200, 300, box + "select_level=5\n") +
                             Section("cup", 200, 300, box + "select_level=7\ngroup=lamp\n") +
                             Section("flower", 400, 300, box + "select_level=3\ngroup=vase\nno_owner_find=1\n") +
                             Section("vase", 400, 300, box + "select_level=3\n") +
                             Section("ghost", 600, 300, box + "select_level=9\nhide=1\n")}});
    RecordingWorld world;
    world.LoadMap(base, 0.0f, 1.0f);
    // The camera publishes the view at once: picking works before the first draw.
    world.SetCamera(Vector2(0.0f, 384.0f), Vector2(1024.0f, 768.0f), 1.0f);
    struct Case {
        float screenX;
        const char* expected;
    };
    // The camera is centred on x = 0 in a view 1024 wide, so world x = 0 shows at 512 and the
    // groups at 200, 400 and 600 show at 712, 912 and 1112. With the centre at y = 384 in a view
    // 768 high, screen y equals world y. The floor has the same box as the table, so the first
    // case also shows that the obj layer is preferred to bk0.
    const Case cases[] = {
        {512, "table"},    // the chair (hit first) is not above its owner's level: the owner
        {712, "cup"},      // above its owner's level: the child itself
        {912, "flower"},   // flagged no_owner_find: the child although its level is lower
        {1112, nullptr},   // the hidden object is never picked
    };
    for (const Case& c : cases) {
        cObject* picked = world.PickObject(Vector2(c.screenX, 300.0f), Vector2(1, 1));
        if (c.expected == nullptr) {
            EXPECT_EQ(picked, nullptr);
            continue;
        }
        ASSERT_NE(picked, nullptr) << c.expected;
        EXPECT_EQ(picked->GetName(), c.expected);
    }
    world.SetCamera(Vector2(0.0f, 525.0f), Vector2(1024.0f, 768.0f), 0.5f);
    // At half scale the offset from the screen centre doubles in the world: 100 / 0.5 = 200 and
    // -112.5 / 0.5 = -225, which added to the centre (0, 525) gives (200, 300), where the lamp and
    // the cup stand.
    cObject* zoomed = world.PickObject(Vector2(512.0f + 100.0f, 384.0f - 112.5f), Vector2(1, 1));
    ASSERT_NE(zoomed, nullptr);
    EXPECT_EQ(zoomed->GetName(), "cup");
}

TEST_F(WorldTest, LoadProgressStepsAndAMissingFrontLayer) {
    std::vector<float> steps;
    gProgressSteps = &steps;
    SetLoadingProgressObserver(&RecordProgress);
    const std::string base = mFiles.Write(
        "progress", {{"map", ""}, {"bk0", Section("a", 0, 0) + Section("b", 0, 0)}, {"obj", Section("c", 0, 0) + Section("d", 0, 0)}});
    cWorld world;
    world.LoadMap(base, 0.5f, 0.4f);
    // With a start of 0.5 and a span of 0.4 the steps are 0.54, 0.54, 0.57, 0.72, 0.78 and 0.9.
    // The last is start plus span, reached although the map has no frt part.
    const std::vector<float> expected = {0.5f + 0.04f,          0.5f + 0.04f,          0.5f + 0.04f + 0.03f,
                                         0.5f + 0.22f,          0.5f + 0.22f + 0.06f, 0.9f};
    // The count is asserted first, as the loop indexes both lists by the same i.
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], expected[i], 1e-5f) << i;
    gProgressSteps = nullptr;
}

TEST_F(WorldTest, TypesIdsAndNameLookup) {
    const std::string base = mFiles.Write(
        "types", {{"map", ""},
                  {"bk0", Section("twin", 0, 0, "type=base\n")},
                  {"obj", Section("twin", 0, 0, "type=table\n") + Section("odd", 0, 0, "type=Table\n") +
                              Section("stand", 0, 0, "type=charge\n")}});
    cWorld world;
    world.LoadMap(base, 0.0f, 1.0f);
    EXPECT_EQ(world.FindObjectByName("twin")->GetId(), 1);  // the bk0 object comes first
    // Ids run on across the layers in load order: the bk0 twin is 1, the obj twin 2, odd 3 and
    // stand 4, so 5 finds nothing.
    EXPECT_EQ(world.FindObjectById(2)->GetTypeCode(), kObjTable);
    EXPECT_EQ(world.FindObjectByName("odd")->GetTypeCode(), kObjBase);  // names are case-sensitive
    EXPECT_EQ(world.FindObjectByName("stand")->GetTypeCode(), kObjCharge);
    EXPECT_EQ(world.FindObjectById(5), nullptr);
    EXPECT_TRUE(world.IsLoaded());
}

TEST_F(WorldTest, LargeLayerFilesLoadInFull) {
    // More section names than a fixed 20000-byte list could hold (650 names of 32 bytes).
    std::string obj;
    // Counting from 1000 keeps every number at four digits, so each name has 31 characters plus a
    // terminator, and 650 * 32 = 20800 bytes exceeds 20000. The sections have no keys, yet each
    // still makes an object.
    for (int i = 0; i < 650; ++i) {
        const std::string number = std::to_string(1000 + i);
        obj += "[decoration_object_number_00" + number + "]\n";
    }
    const std::string base = mFiles.Write("large", {{"map", ""}, {"obj", obj}});
    cWorld world;
    world.LoadMap(base, 0.0f, 1.0f);
    ASSERT_EQ(world.GetLayer(kLayerObj).size(), 650u);
    EXPECT_EQ(world.GetLayer(kLayerObj).back()->GetName(), "decoration_object_number_001649");
    // After 650 objects numbered from 1, the value equals the last id given out.
    EXPECT_EQ(world.GetNextId(), 650);
}

TEST_F(WorldTest, MapSizesAndColours) {
    struct Case {
        const char* map;
        int32_t columns, rows;
    };
    const Case cases[] = {
        {"", 44, 33},
        {"[map]\nsx=-640\nsy=0\n[elem]\nsx=-5\nsy=-7\n", 44, 33},  // sizes of 0 and below take the defaults
        {"[map]\nsx=320\nsy=96\n[elem]\nsx=32\nsy=32\n", 10, 3},
        {"[map]\nsx=330\nsy=97\n[elem]\nsx=32\nsy=32\n", 11, 4},
    };
    // Each case loads into a new world, so no size carries over from the case before. Partial
    // cells count as whole ones: 330 / 32 gives 11 columns and 97 / 32 gives 4 rows, while the
    // exact 320 / 32 and 96 / 32 give 10 and 3.
    for (const Case& c : cases) {
        const std::string base = mFiles.Write("sizes", {{"map", c.map}});
        cWorld world;
        world.LoadMap(base, 0.0f, 1.0f);
        EXPECT_EQ(world.GetTileMap().GetColumns(), c.columns) << c.map;
        EXPECT_EQ(world.GetTileMap().GetRows(), c.rows) << c.map;
    }
    const std::string base = mFiles.Write("colour", {{"map", "[behind_window]\nr=40\ng=50\nb=60\na=160\n"}});
    cWorld world;
    world.LoadMap(base, 0.0f, 1.0f);
    EXPECT_EQ(world.GetBehindWindow(), RgbaColor(40, 50, 60, 160));
    // This map has no corner section, so the corner's x takes its default.
    EXPECT_EQ(world.GetTileMap().GetCorner().x, -700.0f);
}

}  // namespace
