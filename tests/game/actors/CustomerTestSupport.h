/*
 * Lets a test run customers through a whole visit without the real level. CustomerFixture builds
 * the prototypes, items and wishes, registers FakeHost as the customers' host and drives the world
 * tick by tick. Customers ask the host for tables, wishes and queue places; it answers from its
 * public settings and writes a line to its log for many of the calls, which tests then compare.
 * Items find their prototypes through the shared map behind TestProtos, so the map must be filled
 * before items are spawned and emptied before the prototypes die.
 */
#pragma once
// A small restaurant for customer tests: a world with a grid, an entrance with its paths, a
// table for two, a waiting bench, a decoration to look at, a karaoke stage and a book shelf; a
// customer kind whose pictures are plain images; and a fake customer host that keeps the
// entrance lists and queues, hands out the tables and records every event as a line of text.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/actors/cCustomer.h"
#include "game/actors/cCustomerHost.h"
#include "game/level/LevelWords.h"
#include "game/level/cGameAction.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cItemProto.h"
#include "game/stations/cItem.h"
#include "game/world/WorldView.h"
#include "game/world/cWorld.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/math/GameRandom.h"

namespace customer_test {

inline cLinkPoint Way(float x, float y) {
    cLinkPoint p;
    p.x = x;
    p.y = y;
    p.valid = 1;
    return p;
}

// The slot's kind is worked out from its name, so the spelling decides which counter
// TestItemProto::Add raises. The index and owner are not set here; Add fills them in, and the
// entrance's slots, which never go through Add, do without.
inline cItemSlot MakeSlot(const std::string& name, float x, float y, std::vector<cLinkPoint> way = {},
                          int32_t flip = 0) {
    cItemSlot slot;
    slot.name = name;
    slot.kind = SlotKindOfName(name);
    slot.x = x;
    slot.y = y;
    slot.flipX = flip;
    slot.wayPoints = std::move(way);
    return slot;
}

// A prototype filled by code: Add keeps the slot list and the counters per kind in step, as both
// must agree about how many seats an item has.
class TestItemProto : public cItemProto {
public:
    void Add(cItemSlot slot) {
        // Taken before the push, so the index equals the slot's place in the list: the first slot
        // gets 0, the second 1.
        slot.index = int32_t(mSlots.size());
        // The slot keeps the address of this prototype, so the prototype has to stay where it is
        // for as long as its slots are used; the fixture holds it as a member.
        slot.owner = this;
        // A slot of another kind is still stored and numbered, it just raises no counter.
        switch (slot.kind) {
            case kSlotCustomer: ++mCustomerSlots; break;
            case kSlotFoot: ++mFootSlots; break;
            case kSlotWaiter: ++mWaiterSlots; break;
            case kSlotWalk: ++mWalkSlots; break;
            default: break;
        }
        mSlots.push_back(std::move(slot));
    }
};

// The prototypes items of the test world find by their sub type.
inline std::map<std::string, cGenericProto*>& TestProtos() {
    // One map for the whole test program, holding plain pointers to members of the running
    // fixture. TearDown empties it so that the next test does not find prototypes of the previous
    // one.
    static std::map<std::string, cGenericProto*> protos;
    return protos;
}

// An item of the test world; a station counts its portions.
class TestItem : public cItem {
public:
    // An unknown sub type yields null, because operator[] adds an empty entry for it; the entry
    // then stays in the map until TearDown.
    cGenericProto* GetProto() override { return TestProtos()[GetSubType()]; }
    // Reserving only counts and does not check the stock, so the caller asks CanReservePortion
    // first.
    void ReservePortion() override { reserved += 1; }
    void UnreservePortion() override { reserved -= 1; }
    // Reserved portions are still in stock but already promised. With 2 portions and 1 reserved
    // one more can be promised; with 2 reserved the answer is no.
    bool CanReservePortion() override { return portions - reserved > 0; }
    void AddPortion() override { portions += 1; }
    void SetRating(int32_t rating) { mRating = rating; }
    // A table's own wish (the group's order): raised and waiting for a click, or taken.
    cGameAction* GetWish() override { return wish; }
    // Both parts matter: FakeHost::TableClearWish drops the wish but leaves wishWaiting set, and
    // the null check then makes the answer false.
    bool IsWaitingForWaiter() override { return wish != nullptr && wishWaiting; }
    int32_t portions = 0;
    int32_t reserved = 0;
    // Not owned. FakeHost::TableTakeOrder points it at the group's order, which is usually an
    // action held by the fixture.
    cGameAction* wish = nullptr;
    bool wishWaiting = false;
};

// The entrance: an object with named paths.
class TestEntrance : public cObject {
public:
    // The pointer leads into the map itself. Map nodes do not move, so it stays good while other
    // slots are added; an unknown name gives null.
    cItemSlot* GetLinkPoint(const std::string& name) override {
        auto it = slots.find(name);
        return it == slots.end() ? nullptr : &it->second;
    }
    std::map<std::string, cItemSlot> slots;
};

// Makes the test classes whenever the world spawns an object by type code. The fixture casts the
// results with static_cast, so the codes it passes must keep yielding TestEntrance and TestItem
// here.
class TestWorld : public cWorld {
protected:
    cObject* NewObject(uint8_t typeCode) override {
        switch (typeCode) {
            case kObjCustomer: return new cCustomer();
            case kObjEntrance: return new TestEntrance();
            case kObjItem:
            case kObjTable:
            case kObjCharge: return new TestItem();
            default: return cWorld::NewObject(typeCode);
        }
    }
};

// Body actions with a picture unless listed as missing.
struct KindPictures {
    // Numbers count from the first stay action, so body action 3 is listed as kCustomerStayActions
    // + 3. A number below kCustomerStayActions matches nothing.
    std::vector<int32_t> missingBody;
    // When set, stay action 1 has a picture in row 4 only; the other stay actions keep theirs in
    // every row.
    bool stayMoveOnlyFront = false;
    int32_t idleCount = 6;
};

// A customer kind with 40 x 80 one-cell pictures playing 100 ms a pass.
class TestCustomerProto : public cCustomerProto {
public:
    // Every animation shares the one image, as tests look at which action plays and not at what it
    // shows. An action left out keeps its default definition without a picture.
    explicit TestCustomerProto(const KindPictures& pictures = {}) {
        image.Create(40, 80);
        const auto give = [&](cAnimDef& def) {
            def.image = &image;
            def.frames = 1;
            def.duration = 10;
            // The box spans x -20 to 20 and y -80 to 0 around the customer's position, so the
            // position lies at the middle of the bottom edge. The sprite uses the same offset and
            // covers the box exactly.
            def.boxPos = {-20, -80};
            def.boxSize = {40, 80};
            def.spriteOffset = {-20, -80};
        };
        for (int row = 0; row < kCustomerStayRows; ++row)
            for (int a = 0; a < kCustomerStayActions; ++a)
                if (!(pictures.stayMoveOnlyFront && a == 1 && row != 4)) give(stayAnim[row][a]);
        for (int a = 0; a < kCustomerBodyActions; ++a) {
            bool missing = false;
            // The list uses numbers that include the stay actions, while a starts at 0 for the
            // first body action, hence the shift before comparing.
            for (int32_t m : pictures.missingBody) missing |= m == a + kCustomerStayActions;
            if (!missing) {
                give(bodyAnim[a]);
                // Body and foot go together: a body action listed as missing loses its foot
                // picture too.
                give(footAnim[a]);
            }
        }
        speed = 4.0f;
        idleCount = pictures.idleCount;
        wantMax = 2;
        level = 1;
        timeScale = 1.0f;
        soundHappy = "CAT_HAPPY";
        soundAngry = "CAT_ANGRY";
    }
    // This body runs first, then the image member dies, then the base class. Without the clearing
    // the definitions would point at a dead image by the time the base destructor runs.
    ~TestCustomerProto() override {
        // The pictures are this object's own, not the image cache's.
        for (auto& row : stayAnim)
            for (auto& def : row) def.image = nullptr;
        for (auto& def : bodyAnim) def.image = nullptr;
        for (auto& def : footAnim) def.image = nullptr;
    }
    // The definitions hold this member's address, so a copy of the prototype would still point at
    // the picture of the one it was copied from.
    MemoryImage image;
};

// Answers the customers from plain fields a test may change at any time. Customers, tables, images
// and actions are borrowed pointers; the host deletes none of them.
class FakeHost : public cCustomerHost {
public:
    std::vector<std::string> log;
    // Needs the whole line, unlike Count: "bill" is not found when only "bill last" was logged.
    bool Logged(const std::string& line) const {
        for (const auto& l : log)
            if (l == line) return true;
        return false;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        // Searching from position 0 alone makes this a test for the start of the line.
        // Count("bill") therefore counts "bill" and "bill last", and Count("remove") also takes in
        // the "remove leftover" lines.
        for (const auto& l : log) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Configuration.
    cObject* entrance = nullptr;
    bool canAccept = true;
    bool doorBlocked = false;
    int seatQueueSize = 4;
    std::map<CustomerSpecial, cGameAction*> specials;
    std::vector<cItem*> tables;
    std::vector<cItem*> benches;
    // Handed out from the front, one for each call of ChooseWishActionIn; a test fills it in the
    // order the customer should wish.
    std::deque<cGameAction*> nextWishes;
    std::map<std::string, cCustomerProto*> protos;
    bool seatQueueFree = false;
    bool arrivalsOver = false;
    bool timeOver = false;
    bool minigameOpen = false;
    bool plateDone = false;
    int32_t rating = 0;
    int32_t danceStarts = 0;
    // A running sum of the changes customers report, so it returns to its start value when each
    // raise is matched by an equal drop.
    int32_t seating = 0;
    std::map<std::string, MemoryImage*> images;
    std::map<int32_t, MemoryImage*> orders;

    // State kept for the customers.
    std::deque<cCustomer*> arrivals, departures, seatQueue, exitQueue;
    std::vector<cCustomer*> customers;

    // Cuts the fractions off towards zero: (12.9, -0.5) becomes "(12,0)".
    static std::string P(const Vector2& v) {
        return "(" + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + ")";
    }
    // Queue 0 is the seat queue and 1 the exit queue; places lie 30 apart. Index 2 of the seat
    // queue is at (300 + 30 * 2, 300) = (360, 300).
    Vector2 Spot(int kind, int index) const { return Vector2(300.0f + 30.0f * float(index), kind == 0 ? 300.0f : 500.0f); }
    // Sends every member its place again, so the queue closes up after someone leaves: when the
    // first goes, the second moves from x 330 to x 300.
    void Place(std::deque<cCustomer*>& q, int kind) {
        for (size_t i = 0; i < q.size(); ++i) q[i]->SetQueueSpot(kind, int32_t(i), Spot(kind, int(i)));
    }

    cObject* Entrance() override { return entrance; }
    bool EntranceCanAccept(cCustomer*) override { return canAccept; }
    void PushArrival(cCustomer* c) override { arrivals.push_back(c); }
    void PopArrival() override {
        if (!arrivals.empty()) arrivals.pop_front();
    }
    void PushDeparture(cCustomer* c) override { departures.push_back(c); }
    void PopDeparture() override {
        if (!departures.empty()) departures.pop_front();
    }
    // Arrivals come before departures, so a leaving customer gets the door only once no arrival is
    // left in the list. Nobody is at the door while doorBlocked is set.
    cCustomer* CustomerAtDoor() override {
        if (doorBlocked) return nullptr;
        if (!arrivals.empty()) return arrivals.front();
        return departures.empty() ? nullptr : departures.front();
    }
    bool SeatQueueHasRoom(cCustomer*) override { return int(seatQueue.size()) < seatQueueSize; }
    void JoinSeatQueue(cCustomer* c) override {
        seatQueue.push_back(c);
        Place(seatQueue, 0);
    }
    void LeaveSeatQueue(cCustomer* c) override {
        // Leaving without being in the queue is harmless: nothing is erased and the others are
        // told the places they already have.
        std::erase(seatQueue, c);
        Place(seatQueue, 0);
    }
    void JoinExitQueue(cCustomer* c) override {
        exitQueue.push_back(c);
        Place(exitQueue, 1);
    }
    void LeaveExitQueue(cCustomer* c) override {
        std::erase(exitQueue, c);
        Place(exitQueue, 1);
    }
    // Depends on the seat index alone, not on who is queuing: seat 1 gives (330, 500).
    Vector2 ExitQueueFrontSpot(int32_t seatIndex) override { return Spot(1, seatIndex); }
    cCustomerProto* FindCustomerProto(const std::string& kind) override {
        auto it = protos.find(kind);
        return it == protos.end() ? nullptr : it->second;
    }
    // Joins the list that StartDance walks through, so a customer that was never added is not
    // asked to join a song.
    void AddCustomer(cCustomer* c) override {
        customers.push_back(c);
        log.push_back("add");
    }
    void RemoveCustomer(cCustomer* c) override {
        std::erase(customers, c);
        log.push_back("remove");
    }
    int32_t DanceStarts() override { return danceStarts; }
    void StartDance() override {
        log.push_back("start dance");
        // The dancers join before the counter rises, so DanceStarts still gives the old count
        // during JoinSong. The loop runs over the live list, so JoinSong must not add or remove
        // customers.
        for (cCustomer* c : customers)
            if (c->IsDancing()) c->JoinSong();
        danceStarts += 1;
    }
    // Takes back one StartDance, so the two have to be paired for the counter to return to 0.
    void EndSong() override { danceStarts -= 1; }
    int32_t RestaurantRating() override { return rating; }
    void ChangeSeatingCustomers(int32_t d) override { seating += d; }
    // An action the test did not provide gives null, and find keeps the lookup from adding an
    // empty entry.
    cGameAction* SpecialAction(CustomerSpecial which) override {
        auto it = specials.find(which);
        return it == specials.end() ? nullptr : it->second;
    }
    // Ignores the group, the asking object and the flag; only the level reaches the log. The line
    // is written even when no wish is left, so a test can tell "asked and got none" from "never
    // asked".
    cGameAction* ChooseWishActionIn(cGameAction*, cObject*, bool, int32_t level) override {
        log.push_back("choose " + std::to_string(level));
        if (nextWishes.empty()) return nullptr;
        cGameAction* a = nextWishes.front();
        nextWishes.pop_front();
        return a;
    }
    // Counts the occupied slots of every kind, not just the seats.
    static int Users(cItem* item) {
        int n = 0;
        for (int32_t i = 0; i < item->GetSlotCount(); ++i) n += item->GetSlotObject(i) ? 1 : 0;
        return n;
    }
    // Gives the first table in list order with no slot in use. A table for two with one guest
    // counts as taken, and both arguments are ignored.
    cItem* FindFreeTable(cObject*, cObject*) override {
        for (cItem* t : tables)
            if (Users(t) == 0) return t;
        return nullptr;
    }
    // Same rule as for tables: one person waiting on the bench makes the whole bench unavailable.
    cItem* FindFreeItemSeat(cObject*, cObject*) override {
        for (cItem* t : benches)
            if (Users(t) == 0) return t;
        return nullptr;
    }
    bool IsSeatQueueFree() override { return seatQueueFree; }
    bool ArrivalsOver() override { return arrivalsOver; }
    bool LevelTimeOver() override { return timeOver; }
    bool IsMinigameOpen() override { return minigameOpen; }
    // Every kind but "cat" shares index 4, which shows up in the "served" lines.
    int32_t CustomerKindIndex(const std::string& kind) override { return kind == "cat" ? 0 : 4; }
    void AwardWish(cObject*, cGameAction* w) override { log.push_back("award " + (w ? w->name : "-")); }
    void RemoveWaiterTask(cObject*, bool cancel) override { log.push_back(cancel ? "task cancel" : "task done"); }
    void OnObjectReached(cObject*) override { log.push_back("reached"); }
    void AddScore(int32_t points, cObject*) override { log.push_back("score " + std::to_string(points)); }
    void PopupScore(const Vector2&, const std::u16string& t) override {
        // Copies each character into a single byte, which keeps plain ASCII such as "+100"
        // readable in the log; other characters would not survive.
        log.push_back("popup score " + std::string(t.begin(), t.end()));
    }
    void PopupHeart(const Vector2&, const std::u16string& t) override {
        log.push_back("popup heart " + std::string(t.begin(), t.end()));
    }
    void PopupReaction(CustomerReaction r, const Vector2&) override {
        log.push_back("reaction " + std::to_string(int(r)));
    }
    int32_t ReactionImageHeight() override { return 30; }
    void CountBadReaction(const Vector2&) override { log.push_back("bad reaction"); }
    void CountLostCustomer(const Vector2&) override { log.push_back("lost"); }
    void CountTopMoodCustomer(const Vector2&) override { log.push_back("top mood"); }
    // The line holds kind, grade and mood in that order: "order 3 2 40000" is kind 3, grade 2,
    // mood 40000. The position is not logged.
    void OnOrderServed(int32_t kind, int32_t grade, int32_t mood, const Vector2&) override {
        log.push_back("order " + std::to_string(kind) + " " + std::to_string(grade) + " " + std::to_string(mood));
    }
    void OnDishServed(int32_t dish, int32_t grade, int32_t, const Vector2&) override {
        log.push_back("dish " + std::to_string(dish) + " " + std::to_string(grade));
    }
    void OnCustomerServed(int32_t index, int32_t grade, int32_t mood, const Vector2&) override {
        log.push_back("served " + std::to_string(index) + " " + std::to_string(grade) + " " + std::to_string(mood));
    }
    // Only the first two numbers are logged, so a test cannot see the others.
    void OnGroupServed(int32_t a, int32_t b, int32_t, int32_t, const Vector2&) override {
        log.push_back("group " + std::to_string(a) + " " + std::to_string(b));
    }
    void OnDance(int32_t mood, const Vector2&) override { log.push_back("dance " + std::to_string(mood)); }
    void TableTakeOrder(cItem* t, cGameAction* f) override {
        log.push_back("take order " + (f ? f->name : "-"));
        // Raises the order on the table itself, so that the table answers GetWish as a waiter's
        // target would. A null order leaves the table not waiting, although wishWaiting is set.
        if (auto* item = dynamic_cast<TestItem*>(t)) {
            item->wish = f;
            item->wishWaiting = true;
        }
    }
    void TableTakeBill(cItem*, cCustomer*, bool last) override { log.push_back(last ? "bill last" : "bill"); }
    void TablePutLeftover(cItem*, int32_t carry, int32_t seat) override {
        log.push_back("leftover " + std::to_string(carry) + " at " + std::to_string(seat));
    }
    void TableRemoveLeftover(cItem*, int32_t carry, int32_t seat) override {
        log.push_back("remove leftover " + std::to_string(carry) + " at " + std::to_string(seat));
    }
    // The same leftover for every table and seat, so a test expects 20 wherever this answer is
    // passed on.
    int32_t TableFirstLeftoverAt(cItem*, int32_t) override { return 20; }
    void TableSetCleaning(cItem*) override { log.push_back("table to clean"); }
    void TableReplaceFood(cItem*, int32_t seat, const std::string& trash) override {
        log.push_back(trash + " at " + std::to_string(seat));
    }
    // Clears the pointer only; wishWaiting keeps its value and has no effect until a new wish is
    // set.
    void TableClearWish(cItem* t) override {
        log.push_back("table clears wish");
        if (auto* item = dynamic_cast<TestItem*>(t)) item->wish = nullptr;
    }
    void TableLeaveTrash(cItem*) override { log.push_back("trash"); }
    // One switch for all customers and dishes, turned on by the test when the plate should be
    // ready.
    bool IsPlateRequestDone(cCustomer*, int32_t) override { return plateDone; }
    MemoryImage* CommonImage(const std::string& path) override {
        auto it = images.find(path);
        return it == images.end() ? nullptr : it->second;
    }
    MemoryImage* OrderImage(int32_t kind) override {
        auto it = orders.find(kind);
        return it == orders.end() ? nullptr : it->second;
    }
    // Only the code and the first argument are kept; the other numbers and the action are dropped.
    void FireTutorialEvent(int32_t code, int32_t argument, int32_t, int32_t, cGameAction*) override {
        log.push_back("tutorial " + std::to_string(code) + " " + std::to_string(argument));
    }
    void PlaySound(const std::string& name) override { log.push_back("sound " + name); }
    void CountServedInProfile(bool veryHappy) override { log.push_back(veryHappy ? "profile top" : "profile"); }
    // Bad data shows up as a log line instead of ending the run, so a test can expect the message.
    void ReportDataError(const std::string& text) override { log.push_back("data error: " + text); }
};

// Fills only the fields that pick the action; the rest keep their defaults, and SetUp adds the
// table, target, item or carry value where a wish needs it.
inline cGameAction MakeAction(const std::string& name, int type, int kind, int mini = kMiniNone) {
    cGameAction a;
    a.name = name;
    a.type = type;
    a.kind = kind;
    a.mini = mini;
    return a;
}

// The restaurant: entrance at (100, 100) whose paths lead in from the street at the left; the
// seat queue at y 300 and the exit queue at y 500 (FakeHost::Spot); a table for two at
// (600, 300); a bench at (600, 600); a decoration at (800, 200); a stage at (800, 600); a shelf
// at (200, 700).
class CustomerFixture : public testing::Test {
protected:
    // The order counts: the host is registered before anything is spawned, and each prototype is
    // in the map before the item that looks it up.
    void SetUp() override {
        // A fixed seed gives each test the same random draws on every run.
        gRand.Seed(12345);
        world.GetTileMap().Create(1000, 1000, 20, 20, Vector2(0, 0));
        world.GetPathFinder().Init(&world.GetTileMap(), 20000);
        SetCustomerHost(&host);
        // Global state that TearDown leaves as it is; each SetUp writes it anew.
        PublishedWorldView() = WorldView{1.0f, Vector2(500, 500), Vector2(), Vector2(500, 500), Vector2(1000, 1000)};

        host.protos["cat"] = &cat;
        entrance = static_cast<TestEntrance*>(world.SpawnObject(kObjEntrance, "", "entrance0"));
        entrance->SetPosition(Vector2(100, 100));
        entrance->slots["way2enter0"] = MakeSlot("way2enter0", 0, 0, {Way(-90, 100), Way(0, 100)});
        entrance->slots["way2enter1"] = MakeSlot("way2enter1", 0, 0, {Way(-90, 150), Way(0, 150)});
        // The leaving points lie at the opposite heights: way2leave0 at y 150 like way2enter1,
        // way2leave1 at y 100 like way2enter0.
        entrance->slots["way2leave0"] = MakeSlot("way2leave0", -90, 150);
        entrance->slots["way2leave1"] = MakeSlot("way2leave1", -90, 100);
        entrance->slots["enter"] = MakeSlot("enter", 50, 150);
        entrance->slots["exit"] = MakeSlot("exit", 0, 120);
        host.entrance = entrance;

        // Slot indices follow the order of these calls: the seats are 0 and 1, their foot slots 2
        // and 3. Moving a line changes the index.
        tableProto.Add(MakeSlot("customer0", -40, 0));
        tableProto.Add(MakeSlot("customer1", 40, 0, {}, 1));
        tableProto.Add(MakeSlot("foot0", -40, 0));
        tableProto.Add(MakeSlot("foot1", 40, 0));
        // The key must equal the sub type passed to Item below, or the table finds no prototype.
        TestProtos()["table2"] = &tableProto;
        benchProto.Add(MakeSlot("customer0", 0, 0));
        benchProto.Add(MakeSlot("customer1", 20, 0));
        benchProto.Add(MakeSlot("foot0", 0, 0));
        benchProto.Add(MakeSlot("foot1", 20, 0));
        TestProtos()["bench"] = &benchProto;
        // Walk slots only, no seats: customers stand in front of the decoration.
        decoProto.Add(MakeSlot("walk0", 0, 40));
        decoProto.Add(MakeSlot("walk1", 30, 40));
        TestProtos()["deco"] = &decoProto;
        stageProto.Add(MakeSlot("customer0", -20, 0));
        stageProto.Add(MakeSlot("customer1", 20, 0));
        TestProtos()["stage"] = &stageProto;
        shelfProto.Add(MakeSlot("waiter0", 0, 40));
        TestProtos()["shelf"] = &shelfProto;

        table = Item(kObjTable, "table2", "table0", Vector2(600, 300));
        bench = Item(kObjItem, "bench", "bench0", Vector2(600, 600));
        deco = Item(kObjItem, "deco", "plant", Vector2(800, 200));
        stage = Item(kObjItem, "stage", "stage", Vector2(800, 600));
        shelf = Item(kObjCharge, "shelf", "shelf", Vector2(200, 700));
        // Two portions allow two reservations; CanReservePortion refuses a third.
        shelf->portions = 2;
        host.tables.push_back(table);
        host.benches.push_back(bench);

        // The actions are members of the fixture because the host, the customers and the table
        // refer to them by address during the whole test.
        tableWish = MakeAction("table", kActionAction, kWishTable);
        food = MakeAction("food", kActionFood, kWishFood, kMiniMenu);
        food.table = 1;
        takeBack = MakeAction("food_back", kActionFood, kWishFoodBack);
        karaoke = MakeAction("karaoke", kActionUse, kWishKaraoke);
        karaoke.target = stage;
        look = MakeAction("look", kActionSee, 16);
        look.item = look.target = deco;
        book = MakeAction("book", kActionCarry, 2);
        book.item = shelf;
        book.carry = 2;
        tea = MakeAction("tea", kActionAction, 4, kMiniTea);
        tea.table = 1;
        // A special action without an entry here is answered with null.
        host.specials[CustomerSpecial::SeatAtTable] = &tableWish;
        host.specials[CustomerSpecial::ServeFood] = &food;
        host.specials[CustomerSpecial::TakeBack] = &takeBack;
        host.specials[CustomerSpecial::KaraokeUse] = &karaoke;
    }
    // The world is declared before the prototypes and therefore destroyed after them. With the map
    // emptied here, a late GetProto finds null and not a dead prototype.
    void TearDown() override {
        SetCustomerHost(nullptr);
        TestProtos().clear();
    }

    TestItem* Item(uint8_t type, const std::string& proto, const std::string& name, const Vector2& at) {
        auto* item = static_cast<TestItem*>(world.SpawnObject(type, proto, name));
        // The position comes before ResolveLinks, so the links are resolved for an item already in
        // its place.
        item->SetPosition(at);
        item->ResolveLinks();
        return item;
    }
    cCustomer* Spawn(int seatIndex = 0, const std::string& kind = "cat") {
        // Gives null when the world returns no customer, so a test for an unknown kind can check
        // for it.
        auto* c = dynamic_cast<cCustomer*>(world.SpawnObject(kObjCustomer, kind, "customer"));
        if (!c) return nullptr;
        c->SetEntry(seatIndex, 0.0f, 1);
        c->ResolveLinks();
        return c;
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Wish timers run after the update, so a wish raised in this update already loses time
            // in the same tick.
            world.Update();
            world.TickWishTimers();
        }
    }
    // Ticks until the condition holds (at most limit ticks); false when it never did.
    bool TickUntil(const std::function<bool()>& done, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            // Checked before each tick, so a condition that already holds costs none. The check
            // after the loop covers the result of the last tick.
            if (done()) return true;
            Tick();
        }
        return done();
    }
    bool ReachState(cCustomer* c, int32_t state, int limit = 3000) {
        // Looks at the state between ticks only; one entered and left within a single tick is
        // missed.
        return TickUntil([&] { return c->GetState() == state; }, limit);
    }
    // The waiter's part of a service: queued by a click, reached, graded, completed.
    void Serve(cCustomer* c, int grade, int value = 0, int points = 100) {
        // All four steps happen without a tick in between, so the customer never waits for the
        // waiter to walk. Their order is that of a real service: the grade must be in before the
        // wish is completed.
        c->OnWishQueued(1, false);
        c->OnWaiterArrived();
        c->ReceiveService(grade, value, 2, points);
        c->CompleteWish();
    }

    // Members die in reverse order, so the world goes before the host.
    FakeHost host;
    TestWorld world;
    TestCustomerProto cat;
    TestEntrance* entrance = nullptr;
    TestItemProto tableProto, benchProto, decoProto, stageProto, shelfProto;
    TestItem *table = nullptr, *bench = nullptr, *deco = nullptr, *stage = nullptr, *shelf = nullptr;
    cGameAction tableWish, food, takeBack, karaoke, look, book, tea;
};

}  // namespace customer_test
