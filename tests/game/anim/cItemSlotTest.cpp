// Link slots of item prototypes: kinds by name, way points until the first missing one.
#include <gtest/gtest.h>

#include "game/anim/cItemSlot.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;

namespace {

// The kind comes from how the name begins, so a suffix such as "_a" or "1" does not matter, but a
// different case or a cut-off word like "wal" gives no kind.
TEST(cItemSlotTest, SlotKindsByCaseSensitivePrefix) {
    const struct {
        const char* name;
        SlotKind kind;
    } cases[] = {{"walk_a", kSlotWalk},       {"Walk_a", kSlotNone},     {"foot0", kSlotFoot},
                 {"customer1", kSlotCustomer}, {"waiter", kSlotWaiter},   {"slot0", kSlotNone},
                 {"", kSlotNone},              {"wal", kSlotNone}};
    for (const auto& c : cases) EXPECT_EQ(SlotKindOfName(c.name), c.kind) << c.name;
}

TEST(cItemSlotTest, SlotWithWayPoints) {
    TempDir dir;
    const std::string file = dir.WriteFile("table.ini",
        "[slot0]\nx=12.5\ny=-4\nflip_x=1\nlevel=3\nselect_level=2\nno_draw=1\n"
        "way0_x=0\nway0_y=40\nway0_level=5\n"
        "way1_x=10\nway1_y=20\nway1_window=1\nway1_no_draw=1\n"
        "way3_x=99\n"
        "[slot1]\nx=1\n");
    cItemSlot slot;
    // The section supplies the values, while the separate name argument decides the kind: "slot0"
    // alone would give none. The index is stored as passed.
    slot.LoadFromIni(file, "slot0", "customer_left", 4);
    EXPECT_EQ(slot.kind, kSlotCustomer);
    EXPECT_EQ(slot.index, 4);
    EXPECT_EQ(slot.x, 12.5f);
    EXPECT_EQ(slot.y, -4.0f);
    EXPECT_EQ(slot.flipX, 1);
    EXPECT_EQ(slot.level, 3);
    EXPECT_EQ(slot.selectLevel, 2);
    EXPECT_EQ(slot.noDraw, 1);
    ASSERT_EQ(slot.wayPoints.size(), 2u) << "way2 is missing: way3 is never read";
    EXPECT_EQ(slot.wayPoints[0].y, 40.0f);
    EXPECT_EQ(slot.wayPoints[0].level, 5);
    EXPECT_EQ(slot.wayPoints[0].valid, 1);
    EXPECT_EQ(slot.wayPoints[1].window, 1);
    EXPECT_EQ(slot.wayPoints[1].noDraw, 1);

    // Loading into a used slot drops the two way points of the earlier section, since slot1 has
    // none of its own.
    slot.LoadFromIni(file, "slot1", "walk", 0);
    EXPECT_TRUE(slot.wayPoints.empty());
    cLinkPoint point;
    // A point without keys under its prefix returns false and stays invalid, the same condition
    // that ends the list at way2 above.
    EXPECT_FALSE(point.LoadFromIni(file, "slot1", "way0"));
    EXPECT_EQ(point.valid, 0);
}

}  // namespace
