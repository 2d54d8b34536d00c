// The episode's action table: parsing, hidden items, special actions, the least-used choice.
#include <gtest/gtest.h>

#include <map>

#include "game/level/LevelWords.h"
#include "game/level/cActionTable.h"
#include "tests/game/level/LevelTestSupport.h"

using testing_support::TempDir;

namespace {

// Items are opaque to the table: tokens stand for them.
char gTokens[4];
cItem* Token(int i) { return reinterpret_cast<cItem*>(&gTokens[i]); }

cActionTable::FindItemFn World() {
    return [](const std::string& name, bool& hidden) -> cItem* {
        static const std::map<std::string, std::pair<int, bool>> items = {
            {"shelf0", {0, false}}, {"stage0", {1, false}}, {"plant", {2, true}}, {"kitchen", {3, false}}};
        const auto it = items.find(name);
        if (it == items.end()) return nullptr;
        hidden = it->second.second;
        return Token(it->second.first);
    };
}

cActionTable Load(const TempDir& dir, const std::string& text) {
    const std::string base = dir.Str() + "/" + level_test::UniqueName("episode", "");
    dir.WriteFile(base.substr(dir.Str().size() + 1) + ".act", text);
    cActionTable table;
    EXPECT_TRUE(table.Load(base, World()));
    return table;
}

}  // namespace

TEST(ActionTableTest, ParsesEveryKey) {
    TempDir dir;
    const cActionTable t = Load(dir,
                                "[order]\ntype=food\nid=food\nmini=menu\ntable=1\nitem=kitchen\ncarry=food\n"
                                "time=400\ntake_time=50\nscore=30\nlevel=2\n"
                                "[plain]\n"
                                "[misspelt]\ntype=Food\nid=Book\nmini=Tea\ncarry=Teapot\n"
                                "[karaoke]\ntype=use\nid=karaoke\nmini=karaoke\ntarget=stage0\n"
                                "[lost]\ntype=see\ntarget=nowhere\nitem=nowhere\n"
                                "[hidden]\ntype=action\nid=phone\nitem=plant\n");
    ASSERT_EQ(t.Actions().size(), 5u);  // the hidden item's action is left out
    const cGameAction& o = *t.FindActionByName("order");
    EXPECT_EQ(o.type, kActionFood);
    EXPECT_EQ(o.kind, kWishFood);
    EXPECT_EQ(o.mini, kMiniMenu);
    EXPECT_EQ(o.table, 1);
    EXPECT_EQ(o.item, Token(3));
    EXPECT_EQ(o.carry, 1);
    EXPECT_EQ(o.timeMs, 400);
    EXPECT_EQ(o.takeTimeMs, 50);
    EXPECT_EQ(o.score, 30);
    EXPECT_EQ(o.level, 2);
    const cGameAction& p = *t.FindActionByName("plain");
    EXPECT_EQ(p.kind, kWishNone);
    EXPECT_EQ(p.mini, kMiniNone);
    EXPECT_EQ(p.carry, kCarryNone);
    const cGameAction& m = *t.FindActionByName("misspelt");
    EXPECT_EQ(m.type, kActionAction);
    EXPECT_EQ(m.kind, kWishTable);
    EXPECT_EQ(m.mini, kMiniMenu);
    EXPECT_EQ(m.carry, 0);
    EXPECT_EQ(t.FindActionByName("karaoke")->target, Token(1));
    EXPECT_EQ(t.FindActionByName("lost")->target, nullptr);
    EXPECT_EQ(t.FindActionByName("lost")->item, nullptr);
    EXPECT_EQ(t.FindActionByName("hidden"), nullptr);
    EXPECT_EQ(t.FindActionByName("Order"), nullptr);
    EXPECT_EQ(t.FindActionByKind(kWishKaraoke), t.FindActionByName("karaoke"));
}

TEST(ActionTableTest, SpecialActionsLastMatchWins) {
    TempDir dir;
    const cActionTable t = Load(dir,
                                "[food_a]\ntype=food\nid=food\n[food_b]\ntype=food\nid=food\n"
                                "[back]\ntype=food\nid=food_back\n[bill]\ntype=charge\nid=bill\n"
                                "[bill_money]\ntype=charge\nid=bill\nmini=money\n[table]\ntype=action\nid=table\n"
                                "[sing]\ntype=use\nid=karaoke\n[clean]\ntype=charge\nid=clean\nmini=tea\n");
    EXPECT_EQ(t.Special(kSpecialServeFood), t.FindActionByName("food_b"));
    EXPECT_EQ(t.Special(kSpecialTakeBack), t.FindActionByName("back"));
    EXPECT_EQ(t.Special(kSpecialBill), t.FindActionByName("bill"));
    EXPECT_EQ(t.Special(kSpecialBillWithMoney), t.FindActionByName("bill_money"));
    EXPECT_EQ(t.Special(kSpecialSeatAtTable), t.FindActionByName("table"));
    EXPECT_EQ(t.Special(kSpecialKaraokeUse), t.FindActionByName("sing"));
    EXPECT_EQ(t.Special(kSpecialClean), t.FindActionByName("clean"));
}

TEST(ActionTableTest, MissingFileGivesAnEmptyTable) {
    TempDir dir;
    cActionTable t;
    EXPECT_FALSE(t.Load(dir.Str() + "/none", World()));
    EXPECT_TRUE(t.Actions().empty());
    EXPECT_EQ(t.Special(kSpecialBillWithMoney), nullptr);
}

TEST(ActionTableTest, LeastUsedChoice) {
    cActionTable t;
    const auto add = [&](const char* name, int type, int level, int usage, cItem* target = nullptr) {
        cGameAction a;
        a.name = name;
        a.type = type;
        a.level = static_cast<unsigned char>(level);
        a.usage = usage;
        a.target = target;
        return &t.Add(a);
    };
    cGameAction* a = add("a", kActionCarry, 1, 2);
    cGameAction* b = add("b", kActionCarry, 1, 1);
    cGameAction* c = add("c", kActionCarry, 1, 2);
    cGameAction* see = add("see", kActionSee, 1, 0, Token(0));
    cGameAction* blind = add("blind", kActionSee, 1, 0);
    cGameAction* high = add("high", kActionCarry, 3, 0);
    const auto room = [](cItem*, SlotKind) { return 1; };  // capacity 2, one user

    EXPECT_EQ(t.ChooseLeastUsed(nullptr, 2, 1, 1, room), b);  // the see wish has no room for a pair
    EXPECT_EQ(b->usage, 2);
    EXPECT_EQ(t.ChooseLeastUsed(nullptr, 1, 1, 1, room), see);
    EXPECT_EQ(t.ChooseLeastUsed(nullptr, 2, 1, 1, room), a);  // equal usage: file order
    EXPECT_EQ(t.ChooseLeastUsed(a, 2, 1, 1, room), b);
    EXPECT_EQ(t.ChooseLeastUsed(nullptr, 1, 3, 3, room), high);
    EXPECT_EQ(t.ChooseLeastUsed(nullptr, 1, 4, 9, room), nullptr);
    EXPECT_EQ(blind->usage, 0);  // a see wish without a target never fits
    (void)c;
}

// The table's and the stations' own wishes (food, take-back, bill, cleaning, recharge, the
// table) are never a customer's choice, whatever their level: no waiter could serve them.
TEST(ActionTableTest, ACustomerNeverChoosesTheTablesOrTheStationsWishes) {
    cActionTable t;
    const auto add = [&](const char* name, int type, int kind) {
        cGameAction a;
        a.name = name;
        a.type = type;
        a.kind = kind;
        a.level = 3;
        return &t.Add(a);
    };
    add("food_again", kActionFood, kWishFoodBack);
    add("bill", kActionCharge, kWishBill);
    add("clean", kActionCharge, kWishClean);
    add("table", kActionAction, kWishTable);
    const auto room = [](cItem*, SlotKind) { return 2; };
    EXPECT_EQ(t.ChooseLeastUsed(nullptr, 1, 3, 3, room), nullptr);
    cGameAction* tea = add("tea", kActionAction, 4);  // "tea"
    EXPECT_EQ(t.ChooseLeastUsed(nullptr, 1, 3, 3, room), tea);
    EXPECT_EQ(t.ChooseLeastUsed(tea, 1, 0, 9, room), nullptr);
}

// A looker stands at the target's walk slots, a singer takes its customer slots: a see wish at
// an item with only walk slots (the fish tank) is chosen, a use wish there is not, and the
// other way round at a stage.
TEST(ActionTableTest, ASeeWishNeedsWalkRoomAndAUseWishSeats) {
    cItem* const tank = Token(0);   // two walk slots, no seat
    cItem* const stage = Token(1);  // two seats, nowhere to stand
    const auto room = [&](cItem* target, SlotKind kind) {
        if (target == tank) return kind == kSlotWalk ? 2 : 0;
        if (target == stage) return kind == kSlotCustomer ? 2 : 0;
        return 0;
    };
    const struct {
        int type;
        cItem* target;
        bool chosen;
    } cases[] = {{kActionSee, tank, true}, {kActionUse, tank, false}, {kActionSee, stage, false},
                 {kActionUse, stage, true}};
    for (const auto& c : cases) {
        cActionTable t;
        cGameAction a;
        a.name = "wish";
        a.type = c.type;
        a.kind = 4;  // a wish a customer makes itself
        a.level = 2;
        a.target = c.target;
        cGameAction* wish = &t.Add(a);
        EXPECT_EQ(t.ChooseLeastUsed(nullptr, 2, 2, 2, room), c.chosen ? wish : nullptr)
            << "type " << c.type << (c.target == tank ? " at the tank" : " at the stage");
    }
}
