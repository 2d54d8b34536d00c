/*
 * Runs station, table and cook tests against data written for each test. SetUp writes the
 * prototype files and registers picture sizes and sound ids before it loads the database and makes
 * the world. A test that needs actions calls StartLevel first, then builds objects with Make and
 * Seat, which leave ownership with the fixture. DrawnBy sends an object through a recording target
 * and returns boxes that can be matched by image pointer. Caches, random numbers and dish counts
 * are global, so they are reset around each test.
 */
#pragma once
// Stations, tables and the cook in a small world: prototypes written to a temporary data
// folder and loaded into a prototype database, objects made from layer-file sections, a level
// screen with hand-made actions, sounds that can be counted and customers that record what a
// table asks of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/actors/cCustomer.h"
#include "game/level/LevelWords.h"
#include "game/level/cGame.h"
#include "game/proto/cProtoDatabase.h"
#include "game/stations/cCook.h"
#include "game/util/cImageCache.h"
#include "game/world/cWorld.h"
#include "graphics/context/Image.h"
#include "raster/TriVertex.h"
#include "graphics/context/Graphics.h"
#include "gui/data/IniFile.h"
#include "gui/math/GameRandom.h"
#include "gui/tables/sSoundTable.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

namespace station_test {

// A customer of the level, seated by the test; its kind can be set.
class TestCustomer : public cCustomer {
public:
    // A test customer is built directly and not from a layer section, so it sets its own type
    // code.
    TestCustomer() { SetTypeCode(kObjCustomer); }
    void SetProto(cCustomerProto* proto) { mProto = proto; }
    // Mood in hearts (one heart = 20000 points).
    void SetHearts(float hearts) { SetMoodPoints(int32_t(hearts * 20000.0f)); }
};

// One picture as drawn: its source, its screen box, the colour of its first corner and the
// draw mode.
struct DrawnQuad {
    // The image is not owned. It serves to tell which picture was drawn, by comparing pointers.
    Image* image = nullptr;
    float left = 0, top = 0, right = 0, bottom = 0;
    uint32_t colour = 0;
    int32_t mode = -1;
    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (top + bottom) / 2; }
    float Width() const { return right - left; }
    // Alpha is the top byte of the colour: 0x80FFFFFF gives 0x80, which is 128.
    uint32_t Alpha() const { return colour >> 24; }
};

// A drawing target that records the pictures drawn onto it.
class RecordingTarget : public Image {
public:
    // The size matches the 200 by 200 view that DrawnBy sets, so recorded positions are plain
    // screen positions.
    RecordingTarget() {
        mWidth = 200;
        mHeight = 200;
    }
    void BlitTriangles(Image* source, const TriVertex* v, int32_t triangles, const IntRect&, const RgbaColor&,
                       int32_t drawMode, float, float, bool) override {
        // The box starts as a point at the first vertex and grows over the rest, so at least one
        // triangle is needed. A quad comes as 2 triangles, or 6 vertices; corners from (90, 95) to
        // (110, 105) give a box 20 wide centred on (100, 100).
        DrawnQuad q{source, v[0].x, v[0].y, v[0].x, v[0].y, v[0].color, drawMode};
        for (int32_t i = 1; i < 3 * triangles; ++i) {
            q.left = std::min(q.left, v[i].x);
            q.right = std::max(q.right, v[i].x);
            q.top = std::min(q.top, v[i].y);
            q.bottom = std::max(q.bottom, v[i].y);
        }
        drawn.push_back(q);
    }
    // The pictures drawn from the image, in order.
    std::vector<DrawnQuad> Of(const Image* image) const {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : drawn)
            if (q.image == image) out.push_back(q);
        return out;
    }
    std::vector<DrawnQuad> drawn;
};

// Sound ids of the station and cook sounds.
enum : int32_t { kSoundStart = 1, kSoundProcess = 2, kSoundFinish = 3, kSoundCookWork = 4, kSoundFood = 5 };

// Derived tests get a loaded database and an empty world, but no level: `game` is null until
// StartLevel.
class StationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FreeIniCache();
        cImageCache::Reset();
        ResetGameRandom();
        // Seeding comes after the reset, so each test starts from the same random sequence.
        gRand.Seed(4321);
        ResetPreparedDishCounts();
        WriteData();
        // Each key is a section name of "sound.ini" below with SOUND_ in front. The two lists must
        // stay in step for a sound to have its id.
        services.sounds = {{"SOUND_RECHARGE_START", kSoundStart},
                           {"SOUND_RECHARGE_PROCESS", kSoundProcess},
                           {"SOUND_RECHARGE_FINISH", kSoundFinish},
                           {"SOUND_COOK_WORK", kSoundCookWork},
                           {"SOUND_FOOD_COMPLETE", kSoundFood}};
        LoadSoundTable(dir.WriteFile("sound.ini", "[RECHARGE_START]\n[RECHARGE_PROCESS]\n[RECHARGE_FINISH]\n"
                                                  "[COOK_WORK]\n[FOOD_COMPLETE]\n"));
        // This gives the listed pictures a 10 by 10 size. The lines after it replace some of those
        // sizes, so they have to follow the loop. The keys have no extension, although pictures
        // are asked for with ".tga".
        for (const char* name : {"want_empty", "wait", "bonus_money", "cell_green", "cell_gray", "fill_empty",
                                 "fill_book", "fill_notebook", "fill_phone", "progressbar_empty",
                                 "progressbar_full", "charge", "bill", "food", "clean", "food_back"})
            services.images[std::string("DATA\\ORDERS\\") + name] = {10, 10};
        services.images["DATA\\ORDERS\\want_empty"] = {60, 50};
        services.images["DATA\\ORDERS\\want_order"] = {16, 144};
        services.images["DATA\\ORDERS\\progressbar_empty"] = {40, 6};
        services.images["DATA\\ORDERS\\progressbar_full"] = {40, 6};
        services.images["DATA\\PROTOS\\table"] = {100, 60};
        services.images["DATA\\PROTOS\\chair"] = {30, 40};
        services.images["DATA\\PROTOS\\plate"] = {20, 10};
        // The database is loaded only now, when the files and picture sizes it draws on are in
        // place.
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);
        world = std::make_unique<cWorld>();
    }
    void TearDown() override {
        // The level and the world go first, then the objects, and the database after them because
        // objects refer to its prototypes. The image cache is reset when no prototype is left to
        // point at a picture.
        game.reset();
        world.reset();
        owned.clear();
        database.reset();
        cImageCache::Reset();
        FreeSoundTable();
        FreeIniCache();
        ResetPreparedDishCounts();
    }

    // The level screen (without a task) with the actions the stations and tables ask for.
    cGame& StartLevel() {
        // A second call replaces the level, so action pointers taken from the earlier one must not
        // be used any more.
        game = std::make_unique<cGame>("noSuchLayout");
        auto add = [&](const char* name, int type, int kind, int mini) {
            cGameAction a;
            a.name = name;
            a.type = type;
            a.kind = kind;
            a.mini = mini;
            a.score = 10;
            game->actions.Add(a);
        };
        add("serve_food", kActionFood, kWishFood, kMiniMenu);
        add("take_back", kActionFood, kWishFoodBack, kMiniNone);
        add("bill", kActionCharge, kWishBill, kMiniNone);
        // This shares type and kind with "bill" and differs only in its mini value, so a search by
        // kind alone matches both.
        add("bill_money", kActionCharge, kWishBill, kMiniMoney);
        add("clean", kActionCharge, kWishClean, kMiniNone);
        // The name must equal the charge_name in the station files written by WriteData, which is
        // how a station finds its recharge action.
        add("recharge_books", kActionCharge, 9, kMiniNone);
        // This runs after the last Add, so it works on the complete list.
        game->actions.UpdateSpecials();
        return *game;
    }
    // StartLevel must have been called, because this goes straight through `game`.
    cGameAction* Action(const char* name) { return game->actions.FindActionByName(name); }

    // An object made from a layer-file section (the file's x is the world x + 700).
    template <class T>
    T* Make(const std::string& type, const std::string& subType, float x = 0, float y = 0,
            const std::string& extra = "") {
        // `owned` only grows during a test, so each name and file is new. Seated customers count
        // too, so the numbers can skip: after one object and one customer the next is "object2".
        const std::string name = "object" + std::to_string(owned.size());
        // Positions are cut to whole numbers: x = 12.5 is written as 712 and becomes world x 12.
        const std::string file = dir.WriteFile(name + ".obj", "[" + name + "]\ntype=" + type + "\nsub_type=" + subType +
                                                                  "\nx=" + std::to_string(int(x + 700)) +
                                                                  "\ny=" + std::to_string(int(y)) + "\n" + extra);
        cObject* object = world->CreateObjectFromIni(file, name);
        EXPECT_NE(object, nullptr);
        // The fixture takes ownership here, so callers must not delete what Make returns.
        owned.emplace_back(object);
        object->ResolveLinks();
        // The result is null when the section's type does not produce a T, so T and the type
        // string have to agree.
        return dynamic_cast<T*>(object);
    }
    // A customer at the seat (0 or 1) of the item: its foot slot, else its customer slot.
    TestCustomer* Seat(cItem* item, int seat, float hearts = 3.0f) {
        owned.push_back(std::make_unique<TestCustomer>());
        auto* customer = static_cast<TestCustomer*>(owned.back().get());
        customer->SetWorld(world.get());
        // The seat number is set before SetSeat, so that it is known when the customer is put on
        // the item.
        customer->SetEntry(seat, 0.0f, 0);
        customer->SetHearts(hearts);
        customer->SetSeat(item);
        // This covers items without foot slots. On "bench", seat 1 goes to the slot named
        // "customer1". If the item has no such slot either, as with seat 1 of "table1", the loop
        // matches nothing and the customer is returned all the same.
        if (item->FindSlotOf(customer) == nullptr)
            for (int32_t i = 0; i < item->GetSlotCount(); ++i)
                if (item->GetItemProto()->SlotAt(i)->name == "customer" + std::to_string(seat))
                    item->OccupySlot(i, customer);
        return customer;
    }
    // A common picture of the prototype database ("DATA\\ORDERS\\<name>.tga").
    Image* Picture(const char* name) const {
        // The pointer can be compared with DrawnQuad::image to find where this picture was drawn.
        return database->GetCommonImage(std::string("DATA\\ORDERS\\") + name + ".tga");
    }
    // What the object draws with white vertex colours in mode 0, through a view centred on the
    // world origin at scale 1 (world (0, 0) is screen (100, 100)).
    std::vector<DrawnQuad> DrawnBy(cObject* o) {
        // At scale 1 the screen position is the world position plus 100, so world (-20, 10) is
        // drawn at (80, 110).
        world->SetCamera(Vector2(0, 0), Vector2(200, 200), 1.0f);
        RecordingTarget target;
        Graphics g(&target);
        const RgbaColor white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                    {255, 255, 255, 255}};
        o->Draw(&g, white, 0);
        // The list is also kept in the fixture, so a test can look at the last drawing again
        // without having stored the result.
        lastTarget = target.drawn;
        return target.drawn;
    }
    // Filters a list that DrawnBy returned, as RecordingTarget::Of does for a target's own list.
    static std::vector<DrawnQuad> Only(const std::vector<DrawnQuad>& drawn, const Image* image) {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : drawn)
            if (q.image == image) out.push_back(q);
        return out;
    }
    int Played(int32_t soundId) const {
        int n = 0;
        // Every instance in the list counts, whether or not it is still playing.
        for (const auto& instance : services.soundInstances) n += instance->soundId == soundId ? 1 : 0;
        return n;
    }

    testing_support::OwnPakInterface pak;
    testing_support::TempDir dir;
    // `folder` is initialised from `dir`, so it must stay declared after it. On destruction the
    // working folder is left before the temporary one is removed.
    testing_support::ScopedWorkingFolder folder{dir.Str()};
    FakeGuiServices services;
    std::unique_ptr<cProtoDatabase> database;
    std::unique_ptr<cWorld> world;
    // Holds both the objects from Make and the customers from Seat, so pointers to them stay valid
    // until TearDown.
    std::vector<std::unique_ptr<cObject>> owned;
    std::unique_ptr<cGame> game;
    std::vector<DrawnQuad> lastTarget;

private:
    void WriteData() {
        // The chairs and the front and back pieces share one picture, so their drawings cannot be
        // told apart by image, only by position.
        const std::string anims =
            "[table]\nname=DATA\\PROTOS\\table.tga\n[chair]\nname=DATA\\PROTOS\\chair.tga\n"
            "[chair_front]\nname=DATA\\PROTOS\\chair.tga\n[front]\nname=DATA\\PROTOS\\chair.tga\n"
            "[back]\nname=DATA\\PROTOS\\chair.tga\n";
        const std::string main = "[main]\nicon_x=0\nicon_y=-100\n";
        // The place in the list decides the slot number and x, with y fixed at 5. In "table2",
        // "waiter0" is fifth, so it becomes slot4 at (40, 5). A name put in the middle moves all
        // slots after it.
        auto slots = [](const std::vector<std::string>& names) {
            std::string text;
            for (size_t i = 0; i < names.size(); ++i)
                text += "[slot" + std::to_string(i) + "]\nname=" + names[i] + "\nx=" + std::to_string(10 * int(i)) +
                        "\ny=5\n";
            return text;
        };
        dir.WriteFile("data/protos/table2.ini",
                      main + anims +
                          slots({"customer0", "customer1", "foot0", "foot1", "waiter0", "chair0", "chair1",
                                 "chair0_front", "chair1_front", "back", "front", "plate0", "plate1", "plate2",
                                 "trash"}));
        // The one-seat table has no "back" or "front" slot, although the animations for them are
        // in the shared text.
        dir.WriteFile("data/protos/table1.ini",
                      main + anims + slots({"customer0", "foot0", "waiter0", "chair0", "chair0_front", "plate0",
                                            "plate2", "trash"}));
        // Two seats, one chair.
        dir.WriteFile("data/protos/bench.ini",
                      main + anims + slots({"customer0", "customer1", "chair0", "plate0", "plate1", "plate2"}));
        // All plate prototypes use this one file, so they differ only by name.
        dir.WriteFile("data/protos/plate.ini", "[plate]\nname=DATA\\PROTOS\\plate.tga\n");
        // charge_time is the charge of one portion: an object made with charge_point=3 is full at
        // 3000.
        dir.WriteFile("data/protos/station.ini",
                      "[main]\nicon_x=10\nicon_y=-80\ncharge_time=1000\ncharge_x=-20\ncharge_y=10\ndelta_x=12\n"
                      "delta_y=0\ncan_charge=1\ncharge_name=recharge_books\n" +
                          slots({"waiter0", "customer0"}));
        // Has a charge time but can_charge=0, for a station that must not recharge.
        dir.WriteFile("data/protos/fixed.ini",
                      "[main]\ncharge_time=1000\ncan_charge=0\ncharge_name=recharge_books\n");
        // Allows recharging but leaves out charge_time, for the case of a station without one.
        dir.WriteFile("data/protos/timeless.ini", "[main]\ncan_charge=1\ncharge_name=recharge_books\n");
        // The section name is what Make takes as sub type, and type has to match the type given
        // there, as in Make with "charge" and "station".
        std::string list =
            "[table1]\ntype=table\npath=data\\protos\\table1.ini\n"
            "[table2]\ntype=table\npath=data\\protos\\table2.ini\n"
            "[bench]\ntype=table\npath=data\\protos\\bench.ini\n"
            "[station]\ntype=charge\npath=data\\protos\\station.ini\n"
            "[fixed]\ntype=charge\npath=data\\protos\\fixed.ini\n"
            "[timeless]\ntype=charge\npath=data\\protos\\timeless.ini\n";
        for (const char* plate : {"plate_food", "plate_money", "food_bento", "food_pan", "food_coconut", "food_fruits",
                                  "food_blender", "food_cookies", "food_curver", "food_shashlik", "table_trash"})
            list += std::string("[") + plate + "]\ntype=plate\npath=data\\protos\\plate.ini\n";
        // The list goes to the same path as the real game's prototype list, relative to the
        // temporary working folder, so LoadCommon needs no special path.
        dir.WriteFile("data/maps/common.prt", list);
    }
};

}  // namespace station_test
