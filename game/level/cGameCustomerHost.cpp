// Level screen: what its customers ask of the level, the entrance, the queues, the tables, the
// cook, the tutorial, the sound table and the profile.
#include <cstdio>
#include <mutex>
#include <set>

#include "game/actors/cCustomer.h"
#include "game/actors/cCustomerHost.h"
#include "game/actors/cCustomerQueue.h"
#include "game/actors/cEntrance.h"
#include "game/level/cGame.h"
#include "game/proto/cCustomerProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/stations/cCook.h"
#include "game/stations/cItem.h"
#include "game/stations/cTable.h"
#include "game/tutorial/cTutorial.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/ProfileStore.h"
#include "gui/tables/sSoundTable.h"

namespace {

// Answers what customers ask of the running level by passing each request to the part that handles
// it: the level itself, its entrance, queues, tables and cook, or the shared prototypes, tutorial,
// sounds and profile. One host object serves successive levels and looks up gCurrentGame anew on
// each request that needs the level, so it holds no pointer into a level. Customers get it from
// LevelCustomerHost, which gives null while no level exists. Where a part such as the entrance or
// a queue is absent, the request does nothing or returns a neutral answer.
SpecialAction ToSpecial(CustomerSpecial which) {
    switch (which) {
        case CustomerSpecial::ServeFood: return kSpecialServeFood;
        case CustomerSpecial::TakeBack: return kSpecialTakeBack;
        case CustomerSpecial::Bill: return kSpecialBill;
        case CustomerSpecial::BillWithMoney: return kSpecialBillWithMoney;
        case CustomerSpecial::SeatAtTable: return kSpecialSeatAtTable;
        case CustomerSpecial::KaraokeUse: return kSpecialKaraokeUse;
        case CustomerSpecial::Clean: return kSpecialClean;
    }
    // Reached only by a value that matches no enumerator, which is then treated as serving food.
    return kSpecialServeFood;
}

class cLevelCustomerHost final : public cCustomerHost {
public:
    // Dereferences without a test, so a level must exist. A caller that keeps the host pointer
    // must not use these requests after the level is gone.
    cGame& G() const { return *gCurrentGame; }

    cObject* Entrance() override { return G().entrance; }
    // Without an entrance nobody is accepted, and the pushes and pops below do nothing.
    bool EntranceCanAccept(cCustomer* c) override { return G().entrance && G().entrance->CanAccept(c); }
    void PushArrival(cCustomer* c) override {
        if (G().entrance) G().entrance->PushArrival(c);
    }
    void PopArrival() override {
        if (G().entrance) G().entrance->PopArrival();
    }
    void PushDeparture(cCustomer* c) override {
        if (G().entrance) G().entrance->PushDeparture(c);
    }
    void PopDeparture() override {
        if (G().entrance) G().entrance->PopDeparture();
    }
    cCustomer* CustomerAtDoor() override { return G().entrance ? G().entrance->GetCurrent() : nullptr; }

    // A missing queue counts as full, so a customer who asks first is not told to join a queue
    // that is not there.
    bool SeatQueueHasRoom(cCustomer* c) override { return G().seatQueue && G().seatQueue->HasRoom(c); }
    void JoinSeatQueue(cCustomer* c) override {
        if (G().seatQueue) G().seatQueue->Join(c);
    }
    void LeaveSeatQueue(cCustomer* c) override {
        if (G().seatQueue) G().seatQueue->Remove(c);
    }
    void JoinExitQueue(cCustomer* c) override {
        if (G().exitQueue) G().exitQueue->Join(c);
    }
    void LeaveExitQueue(cCustomer* c) override {
        if (G().exitQueue) G().exitQueue->Remove(c);
    }
    // Seat index 1 gets the second spot and any other value the first; without an exit queue the
    // answer is a default vector.
    Vector2 ExitQueueFrontSpot(int32_t seatIndex) override {
        if (!G().exitQueue) return Vector2();
        return seatIndex == 1 ? G().exitQueue->GetPos1() : G().exitQueue->GetPos0();
    }

    cCustomerProto* FindCustomerProto(const std::string& kind) override {
        // A name that belongs to a prototype of another kind gives null, just like an unknown
        // name.
        return dynamic_cast<cCustomerProto*>(FindProtoByName(kind));
    }
    void AddCustomer(cCustomer* c) override { G().AddCustomer(c); }
    void RemoveCustomer(cCustomer* c) override { G().RemoveCustomer(c); }
    int32_t DanceStarts() override { return G().danceStarts; }
    void StartDance() override { G().StartDance(); }
    // Lowers the count that DanceStarts reports. It does not stop at zero, so each call has to
    // match an earlier start.
    void EndSong() override { G().danceStarts -= 1; }
    int32_t RestaurantRating() override { return G().restaurantRating; }
    // The count is a running sum: a customer who adds 1 must later take 1 off, or the level goes
    // on counting him.
    void ChangeSeatingCustomers(int32_t delta) override { G().seatingCustomers += delta; }
    // The answer can be null, as the table's special slots start out empty.
    cGameAction* SpecialAction(CustomerSpecial which) override { return G().actions.Special(ToSpecial(which)); }
    cGameAction* ChooseWishActionIn(cGameAction* excluded, cObject* partner, bool pair, int32_t level) override {
        return G().ChooseWishActionIn(excluded, partner, pair, level);
    }
    cItem* FindFreeTable(cObject* c, cObject* partner) override { return G().FindFreeTable(c, partner); }
    cItem* FindFreeItemSeat(cObject* c, cObject* partner) override { return G().FindFreeItemSeat(c, partner); }
    bool IsSeatQueueFree() override { return G().IsSeatQueueFree(); }
    // Either reason is enough: settled goals end the arrivals while the clock still runs. The
    // limit itself counts as over, so with 180000 ms allowed an elapsed time of 180000 already
    // ends them. LevelTimeOver looks at the clock alone.
    bool ArrivalsOver() override { return G().AllGoalsSettled() || G().elapsedMs >= G().levelTimeMs; }
    bool LevelTimeOver() override { return G().elapsedMs >= G().levelTimeMs; }
    bool IsMinigameOpen() override { return G().openMinigame != nullptr; }
    // Gives the position in customerKinds, the same numbering the arrivals use. An unknown kind
    // gives the list's size: with four kinds the valid answers are 0 to 3 and 4 means not found,
    // so test it before using it as an index.
    int32_t CustomerKindIndex(const std::string& kind) override {
        const auto& kinds = G().customerKinds;
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind) return int32_t(i);
        return int32_t(kinds.size());
    }

    void AwardWish(cObject* o, cGameAction* wish) override { G().AwardWish(o, wish); }
    // The flag is turned round on the way: cancel true becomes finish false, and cancel false
    // becomes finish true. The reason passed is 0.
    void RemoveWaiterTask(cObject* o, bool cancel) override { G().RemoveWaiterTask(o, 0, !cancel); }
    void OnObjectReached(cObject* o) override { G().OnObjectReached(o); }
    void AddScore(int32_t points, cObject* o) override { G().AddScore(points, o); }
    void PopupScore(const Vector2& at, const std::u16string& text) override { G().PopupScore(at, text); }
    void PopupHeart(const Vector2& at, const std::u16string& text) override { G().PopupHeart(at, text); }
    void PopupReaction(CustomerReaction reaction, const Vector2& at) override {
        switch (reaction) {
            case CustomerReaction::Bad: G().PopupReactionBad(at); return;
            case CustomerReaction::Neutral: G().PopupReactionNeutral(at); return;
            case CustomerReaction::Good: G().PopupReactionGood(at); return;
            case CustomerReaction::Happy: G().PopupReactionHappy(at); return;
        }
    }
    // The happy picture stands for all reactions here. The height is 0 when the prototype database
    // or the picture is missing.
    int32_t ReactionImageHeight() override {
        MemoryImage* image = CommonImage("DATA\\ORDERS\\reaction_happy.tga");
        return image ? image->GetCellHeight() : 0;
    }
    // This and the next two only raise a counter; the position is ignored.
    void CountBadReaction(const Vector2&) override { G().CountBadReaction(); }
    void CountLostCustomer(const Vector2&) override { G().CountLostCustomer(); }
    void CountTopMoodCustomer(const Vector2&) override { G().CountTopMoodCustomer(); }

    void OnOrderServed(int32_t kind, int32_t grade, int32_t mood, const Vector2& at) override {
        G().OnOrderServed(kind, grade, mood, at);
    }
    void OnDishServed(int32_t dish, int32_t grade, int32_t mood, const Vector2& at) override {
        G().OnDishServed(dish, grade, mood, at);
    }
    void OnCustomerServed(int32_t index, int32_t grade, int32_t mood, const Vector2& at) override {
        G().OnCustomerServed(index, grade, mood, at);
    }
    void OnGroupServed(int32_t a, int32_t b, int32_t moodA, int32_t moodB, const Vector2& at) override {
        G().OnGroupServed(a, b, moodA, moodB, at);
    }
    void OnDance(int32_t mood, const Vector2& at) override { G().OnDance(mood, at); }

    void TableTakeOrder(cItem* table, cGameAction* food) override {
        // Customers may hold an item that is not a table. The cast turns this and the other table
        // requests built the same way into no-ops for such an item, and for null.
        if (cTable* t = dynamic_cast<cTable*>(table)) t->TakeOrder(food);
    }
    void TableTakeBill(cItem* table, cCustomer* payer, bool lastGroup) override {
        if (cTable* t = dynamic_cast<cTable*>(table)) t->TakeBill(payer, lastGroup);
    }
    void TablePutLeftover(cItem* table, int32_t carry, int32_t seat) override {
        if (cTable* t = dynamic_cast<cTable*>(table)) t->PutLeftover(carry, seat);
    }
    void TableRemoveLeftover(cItem* table, int32_t carry, int32_t seat) override {
        if (cTable* t = dynamic_cast<cTable*>(table)) t->RemoveLeftover(carry, seat);
    }
    int32_t TableFirstLeftoverAt(cItem* table, int32_t seat) override {
        cTable* t = dynamic_cast<cTable*>(table);
        // An item that is no table answers like a table without leftovers.
        return t ? t->FirstLeftoverAt(seat) : kNoLeftover;
    }
    void TableSetCleaning(cItem* table) override {
        if (cTable* t = dynamic_cast<cTable*>(table)) t->SetState4();
    }
    void TableReplaceFood(cItem* table, int32_t seat, const std::string& trash) override {
        cTable* t = dynamic_cast<cTable*>(table);
        if (!t) return;
        // The old plate is taken off by seat before the trash goes on the same seat. In the
        // reverse order the removal would be aimed at a seat that already holds the trash.
        t->RemovePlateAt(seat);
        t->PutPlate(trash, seat);
    }
    void TableClearWish(cItem* table) override {
        // Needs no cast to a table, since any item can carry a wish.
        if (table) table->ClearWish();
    }
    void TableLeaveTrash(cItem* table) override {
        cTable* t = dynamic_cast<cTable*>(table);
        // A table without a "trash" link point has no place for the plate and is left as it is.
        if (t && t->GetLinkPoint("trash")) t->PutPlateOnSlot("table_trash", "trash", "table_trash");
    }

    bool IsPlateRequestDone(cCustomer* c, int32_t dish) override {
        // Without a cook the request counts as not done.
        return G().cook && G().cook->IsPlateRequestDone(c, dish);
    }

    MemoryImage* CommonImage(const std::string& path) override {
        cProtoDatabase* db = GetProtoDatabase();
        return db ? db->GetCommonImage(path) : nullptr;
    }
    MemoryImage* OrderImage(int32_t kind) override {
        cProtoDatabase* db = GetProtoDatabase();
        return db ? db->GetOrderImage(kind) : nullptr;
    }
    void FireTutorialEvent(int32_t code, int32_t argument, int32_t x, int32_t y, cGameAction* wish) override {
        Tutorial().FireEvent(code, argument, x, y, wish);
    }
    void PlaySound(const std::string& name) override {
        if (gSoundTable) gSoundTable->Play(name);
    }
    void CountServedInProfile(bool veryHappy) override {
        if (!gCurrentProfile) return;
        // A very happy customer raises both counters: ten served with three very happy adds 10 and
        // 3, not 7 and 3. Without a profile nothing is counted.
        gCurrentProfile->customersServed += 1;
        if (veryHappy) gCurrentProfile->veryHappyCustomers += 1;
    }
    void ReportDataError(const std::string& text) override {
        // The first customers are made on the loading thread.
        std::lock_guard<std::mutex> lock(mReportedLock);
        // The insert succeeds just for a text not seen before, so a fault met by twenty customers
        // prints one line. The lock covers both the set and the print.
        if (mReported.insert(text).second) std::fprintf(stderr, "level data: %s\n", text.c_str());
    }

private:
    std::mutex mReportedLock;
    // Lives as long as the host, across levels, so a text reported in one level is not printed
    // again in the next. Texts that differ in any detail count as separate errors.
    std::set<std::string> mReported;
};

}  // namespace

// The host is made on the first call and belongs to this function, so callers must not delete it.
// Test the result for null, since the host itself does not check for a level.
cCustomerHost* LevelCustomerHost() {
    static cLevelCustomerHost host;
    return gCurrentGame ? &host : nullptr;
}
