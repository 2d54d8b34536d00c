// The entrance: who may come in, the door leaves opening and closing, one customer at a time.
#include "game/actors/cEntrance.h"

#include <gtest/gtest.h>

#include "game/actors/cCustomer.h"
#include "game/proto/cProtoDatabase.h"
#include "game/save/cSaveStream.h"
#include "game/util/cImageCache.h"
#include "game/world/cWorld.h"
#include "gui/data/IniFile.h"
#include "tests/support/FakeGuiServices.h"
#include "tests/support/OwnPakInterface.h"
#include "tests/support/ScopedWorkingFolder.h"
#include "tests/support/TempDir.h"

namespace {

// These customers live on the test's stack and are never spawned through the world, so the
// constructor sets the type code by hand.
class Customer : public cCustomer {
public:
    Customer() { SetTypeCode(kObjCustomer); }
};

class EntranceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test writes the same relative file names into a new temporary folder, so files
        // parsed for an earlier test must be forgotten before these are read.
        FreeIniCache();
        cImageCache::Reset();
        dir.WriteFile("data/door.ini", "[main]\nmove_delta=60\nmove_time=1000\n[slot0]\nname=enter\n");
        dir.WriteFile("data/snap.ini", "[main]\nmove_delta=60\n[slot0]\nname=enter\n");
        dir.WriteFile("data/maps/common.prt",
                      "[entrance]\ntype=entrance\npath=data\\door.ini\n[snap]\ntype=entrance\npath=data\\snap.ini\n");
        // Three entrances: one with both leaves, one with none, and one that names a left leaf
        // only. The sub_type picks the section of common.prt.
        layer = dir.WriteFile("layer.obj",
                              "[entrance0]\ntype=entrance\nsub_type=entrance\nx=1030\ny=185\n"
                              "door_left=door_l\ndoor_right=door_r\n"
                              "[bare]\ntype=entrance\nsub_type=entrance\n"
                              "[snap]\ntype=entrance\nsub_type=snap\ndoor_left=door_l\n");
        database = std::make_unique<cProtoDatabase>();
        database->LoadCommon(0.0f, 1.0f);
        // The leaves must exist under these names before Build runs, because ResolveLinks turns
        // the names from the layer file into pointers.
        left = world.SpawnObject(kObjBase, "", "door_l");
        right = world.SpawnObject(kObjBase, "", "door_r");
        left->SetPosition(Vector2(280, 20));
        right->SetPosition(Vector2(330, 20));
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: the database goes first, then the images,
        // then the parsed files.
        database.reset();
        cImageCache::Reset();
        FreeIniCache();
    }
    // An entrance of the layer file's section, linked into the world.
    void Build(cEntrance& e, const std::string& section) {
        // The order matters: the door names have to be read, and the world known, before the links
        // can be resolved.
        e.SetWorld(&world);
        e.LoadFromIni(layer, section);
        e.Init();
        e.ResolveLinks();
    }
    // One Update advances the door by 10 ms, so 50 ticks make a door time of 500.
    void Tick(cEntrance& e, int ticks = 1) {
        for (int i = 0; i < ticks; ++i) e.Update();
    }

    testing_support::OwnPakInterface pak;
    testing_support::TempDir dir;
    // Declared after dir because it is built from dir's path.
    testing_support::ScopedWorkingFolder folder{dir.Str()};
    FakeGuiServices services;
    std::unique_ptr<cProtoDatabase> database;
    std::string layer;
    cWorld world;
    // Both leaves come from the world, and the fixture never deletes them.
    cObject* left = nullptr;
    cObject* right = nullptr;
};

}  // namespace

TEST_F(EntranceTest, FindsItsLeavesAndPrototype) {
    cEntrance e;
    Build(e, "entrance0");
    EXPECT_EQ(e.GetDoorLeftName(), "door_l");
    EXPECT_EQ(e.GetLeftDoor(), left);
    EXPECT_EQ(e.GetRightDoor(), right);
    ASSERT_NE(e.GetEntranceProto(), nullptr);
    EXPECT_EQ(e.GetEntranceProto()->moveTime, 1000);
    EXPECT_NE(e.GetLinkPoint("enter"), nullptr) << "the customers walk the prototype's slots";
    EXPECT_EQ(e.GetDoorState(), kDoorClosed);
}

TEST_F(EntranceTest, CanAcceptAnyoneBehindOneArrivalButOnlyThePartnerBehindTwo) {
    cEntrance e;
    Build(e, "entrance0");
    Customer a, b, c, d;
    a.SetPartner(&b);
    b.SetPartner(&a);
    EXPECT_TRUE(e.CanAccept(&c));
    // With c as the sole arrival anyone may still join. After a is pushed the list is c, a, and
    // from then on the partner of the last one, b, is the one let in.
    e.PushArrival(&c);
    EXPECT_TRUE(e.CanAccept(&d)) << "one waiting outside is not examined";
    e.PushArrival(&a);
    EXPECT_TRUE(e.CanAccept(&b)) << "the partner of the last one";
    EXPECT_FALSE(e.CanAccept(&d));
    EXPECT_FALSE(e.CanAccept(&a)) << "the last one is not its own partner";
}

TEST_F(EntranceTest, LeavesSlideOpenAndShut) {
    cEntrance e;
    Build(e, "entrance0");
    Customer c;
    e.PushArrival(&c);
    // A single tick both starts the opening and moves the leaves by the first 10 ms.
    Tick(e);
    EXPECT_EQ(e.GetDoorState(), kDoorOpening);
    EXPECT_FLOAT_EQ(left->GetPosition().x, 280 - 0.6f) << "60 units over 1000 ms: 0.6 a tick";
    EXPECT_FLOAT_EQ(right->GetPosition().x, 330 + 0.6f);
    EXPECT_FLOAT_EQ(left->GetPosition().y, 20);
    // Tick 100 brings the door time to 1000 ms. The state turns to open in the next tick, and the
    // customer is let through in the one after that.
    Tick(e, 99);
    EXPECT_FLOAT_EQ(left->GetPosition().x, 220) << "fully open after 100 ticks";
    EXPECT_FLOAT_EQ(right->GetPosition().x, 390);
    EXPECT_EQ(e.GetCurrent(), nullptr) << "nobody passes before the doors are open";
    Tick(e);
    EXPECT_EQ(e.GetDoorState(), kDoorOpen);
    Tick(e);
    EXPECT_EQ(e.GetCurrent(), &c);
    // The front arrival is also the current customer, so popping him frees the door at once,
    // without waiting for a tick.
    e.PopArrival();
    EXPECT_EQ(e.GetCurrent(), nullptr);
    Tick(e);
    EXPECT_EQ(e.GetDoorState(), kDoorClosing);
    EXPECT_FLOAT_EQ(left->GetPosition().x, 220) << "the leaves do not move in the tick that starts closing";
    // Half of the 1000 ms is gone, so the leaf is half of 60 units from its closed place: 280 - 30
    // = 250.
    Tick(e, 50);
    EXPECT_EQ(e.GetDoorTime(), 500);
    EXPECT_FLOAT_EQ(left->GetPosition().x, 250);
    // Someone arriving while the doors close opens them again from where they are.
    Customer late;
    e.PushArrival(&late);
    Tick(e);
    EXPECT_EQ(e.GetDoorState(), kDoorOpening);
    EXPECT_EQ(e.GetDoorTime(), 510);
    e.PopArrival();
    // Finishing the opening takes 49 more ticks from 510 ms and a full closing 100, so 300 ticks
    // are plenty. The remaining ones show that the time stops at 0 and the leaves stay at their
    // closed places.
    Tick(e, 300);
    EXPECT_EQ(e.GetDoorState(), kDoorClosed);
    EXPECT_EQ(e.GetDoorTime(), 0);
    EXPECT_FLOAT_EQ(left->GetPosition().x, 280);
    EXPECT_FLOAT_EQ(right->GetPosition().x, 330);
}

TEST_F(EntranceTest, WithoutLeavesTheDoorIsOpenOrClosedAtOnce) {
    cEntrance e;
    // This entrance shares the prototype with a 1000 ms move time, yet with no leaves to move that
    // time is not waited for.
    Build(e, "bare");
    Customer c;
    e.PushArrival(&c);
    Tick(e);
    EXPECT_EQ(e.GetDoorState(), kDoorOpen);
    EXPECT_EQ(e.GetCurrent(), &c) << "let through in the same tick";
    e.PopArrival();
    Tick(e);
    EXPECT_EQ(e.GetDoorState(), kDoorClosed);
}

TEST_F(EntranceTest, WithoutAMoveTimeTheLeavesJumpInsteadOfDividingByZero) {
    cEntrance e;
    Build(e, "snap");
    Customer c;
    e.PushArrival(&c);
    Tick(e);
    EXPECT_EQ(e.GetDoorState(), kDoorOpen);
    EXPECT_FLOAT_EQ(left->GetPosition().x, 220);
    e.PopArrival();
    // Closing takes two ticks: the first changes the state while the leaf stays put, the second
    // makes it jump back.
    Tick(e, 2);
    EXPECT_EQ(e.GetDoorState(), kDoorClosed);
    EXPECT_FLOAT_EQ(left->GetPosition().x, 280);
}

TEST_F(EntranceTest, LeavingCustomersPassFirstOneAtATime) {
    cEntrance e;
    Build(e, "bare");
    Customer in1, in2, out;
    e.PushArrival(&in1);
    e.PushArrival(&in2);
    // The departure is pushed last but gets the door first. The arrivals then follow in the order
    // they were pushed.
    e.PushDeparture(&out);
    Tick(e);
    EXPECT_EQ(e.GetCurrent(), &out);
    Tick(e);
    EXPECT_EQ(e.GetCurrent(), &out) << "the current one keeps the door until it pops itself";
    e.PopDeparture();
    Tick(e);
    EXPECT_EQ(e.GetCurrent(), &in1);
    e.PopArrival();
    Tick(e);
    EXPECT_EQ(e.GetCurrent(), &in2);
}

TEST_F(EntranceTest, DeadCustomersLeaveTheLists) {
    cEntrance e;
    Build(e, "bare");
    Customer a, b;
    e.PushArrival(&a);
    e.PushArrival(&b);
    Tick(e);
    ASSERT_EQ(e.GetCurrent(), &a);
    // The dead customer is both the current one and the head of the arrivals, so pruning has to
    // drop him from both places and keep b.
    a.Kill();
    e.PruneDeadLinks();
    EXPECT_EQ(e.GetCurrent(), nullptr);
    EXPECT_EQ(e.GetArrivals(), (std::vector<cCustomer*>{&b}));
}

TEST_F(EntranceTest, SaveStreamRoundTripAndShortStreams) {
    cEntrance e;
    Build(e, "entrance0");
    Customer c;
    e.PushArrival(&c);
    Tick(e, 3);
    cSaveStream out;
    e.Save(out);
    std::vector<uint8_t> bytes(out.Data(), out.Data() + out.Position());
    // The whole stream, one that lacks its last three bytes, and one that ends after 20 bytes.
    for (size_t cut : {bytes.size(), bytes.size() - 3, size_t(20)}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        cSaveStream in;
        in.Attach(part.data(), int32_t(part.size()), false);
        // The world reads the object's tag and type code before the object reads the rest.
        int32_t type = 0;
        in.ReadTag("object_beg");
        in.ReadInt(type);
        cEntrance copy;
        // The copy is neither initialised nor linked, so what is checked below comes from the
        // stream: three ticks of opening are 30 ms.
        copy.SetWorld(&world);
        copy.Load(in);
        if (cut == bytes.size()) {
            EXPECT_EQ(copy.GetDoorState(), kDoorOpening);
            EXPECT_EQ(copy.GetDoorTime(), 30);
            EXPECT_EQ(copy.GetDoorRightName(), "door_r");
        } else {
            // A cut stream may leave any of the valid states behind, so the check is just that the
            // state does not lie beyond the last one.
            EXPECT_LE(copy.GetDoorState(), kDoorClosing) << cut;
        }
    }
}
