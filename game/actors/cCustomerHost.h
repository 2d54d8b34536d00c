#pragma once
// Everything a customer asks of the world around it: the level screen (counters, goal events,
// popups, the waiter's task queue, the special actions), the entrance and the two queues, the
// table it sits at, the cook, the tutorial, the sound table and the player's profile. The level
// publishes its own (LevelCustomerHost) while it exists; tests install a fake with
// SetCustomerHost. Without a host a customer stands still and raises no wishes.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/math/Vector2.h"

class cCustomer;
class cCustomerProto;
class cGameAction;
class cItem;
class MemoryImage;
class cObject;

// The level's special actions, as a customer names them.
enum class CustomerSpecial : int {
    ServeFood = 0,
    TakeBack = 1,
    Bill = 2,
    BillWithMoney = 3,
    SeatAtTable = 4,
    KaraokeUse = 5,
    Clean = 6,
};

// The four reaction popups over a served customer.
enum class CustomerReaction : int { Bad = 0, Neutral = 1, Good = 2, Happy = 3 };

class cCustomerHost {
public:
    virtual ~cCustomerHost();

    // Entrance: the object whose link paths ("way2enter0", "enter", "exit", ...) customers
    // walk, its arrival and departure lists and the customer now at the door.
    virtual cObject* Entrance() = 0;
    virtual bool EntranceCanAccept(cCustomer* customer) = 0;
    virtual void PushArrival(cCustomer* customer) = 0;
    virtual void PopArrival() = 0;
    virtual void PushDeparture(cCustomer* customer) = 0;
    virtual void PopDeparture() = 0;
    virtual cCustomer* CustomerAtDoor() = 0;

    // The seat queue and the exit queue; both place their members with SetQueueSpot.
    virtual bool SeatQueueHasRoom(cCustomer* customer) = 0;
    virtual void JoinSeatQueue(cCustomer* customer) = 0;
    virtual void LeaveSeatQueue(cCustomer* customer) = 0;
    virtual void JoinExitQueue(cCustomer* customer) = 0;
    virtual void LeaveExitQueue(cCustomer* customer) = 0;
    // The exit queue's front spot for a seat index (pos0 or pos1).
    virtual Vector2 ExitQueueFrontSpot(int32_t seatIndex) = 0;

    // The prototype of a customer kind, or null.
    virtual cCustomerProto* FindCustomerProto(const std::string& kind) = 0;

    // The level's customer list and counters.
    virtual void AddCustomer(cCustomer* customer) = 0;
    virtual void RemoveCustomer(cCustomer* customer) = 0;
    virtual int32_t DanceStarts() = 0;
    // A singer starts: every dancing customer joins the song, and one more song is under way.
    virtual void StartDance() = 0;
    // A song ends.
    virtual void EndSong() = 0;
    virtual int32_t RestaurantRating() = 0;
    virtual void ChangeSeatingCustomers(int32_t delta) = 0;
    virtual cGameAction* SpecialAction(CustomerSpecial which) = 0;
    virtual cGameAction* ChooseWishActionIn(cGameAction* excluded, cObject* partner, bool pair, int32_t level) = 0;
    virtual cItem* FindFreeTable(cObject* customer, cObject* partner) = 0;
    virtual cItem* FindFreeItemSeat(cObject* customer, cObject* partner) = 0;
    // At most one group holds a table and no pair waits in the seat queue.
    virtual bool IsSeatQueueFree() = 0;
    // No more customers will come: every goal is settled or the level's time is up.
    virtual bool ArrivalsOver() = 0;
    // The level's clock has run out.
    virtual bool LevelTimeOver() = 0;
    virtual bool IsMinigameOpen() = 0;
    // The kind's place among the level's customer kinds; their number when it is not one.
    virtual int32_t CustomerKindIndex(const std::string& kind) = 0;

    // The waiter's task queue and scoring.
    virtual void AwardWish(cObject* object, cGameAction* wish) = 0;
    virtual void RemoveWaiterTask(cObject* object, bool cancel) = 0;
    virtual void OnObjectReached(cObject* object) = 0;
    virtual void AddScore(int32_t points, cObject* object) = 0;
    virtual void PopupScore(const Vector2& position, const std::u16string& text) = 0;
    virtual void PopupHeart(const Vector2& position, const std::u16string& text) = 0;
    virtual void PopupReaction(CustomerReaction reaction, const Vector2& position) = 0;
    // Cell height of the reaction popup's picture (the popup stands above it).
    virtual int32_t ReactionImageHeight() = 0;
    virtual void CountBadReaction(const Vector2& position) = 0;
    virtual void CountLostCustomer(const Vector2& position) = 0;
    virtual void CountTopMoodCustomer(const Vector2& position) = 0;

    // Goal events; mood is GetMood (1 very happy, 0, -1 angry).
    virtual void OnOrderServed(int32_t wishKind, int32_t grade, int32_t mood, const Vector2& position) = 0;
    virtual void OnDishServed(int32_t dish, int32_t grade, int32_t mood, const Vector2& position) = 0;
    virtual void OnCustomerServed(int32_t kindIndex, int32_t grade, int32_t mood, const Vector2& position) = 0;
    virtual void OnGroupServed(int32_t gradeA, int32_t gradeB, int32_t moodA, int32_t moodB,
                               const Vector2& position) = 0;
    virtual void OnDance(int32_t mood, const Vector2& position) = 0;

    // The table a customer sits at (a kObjTable item).
    virtual void TableTakeOrder(cItem* table, cGameAction* food) = 0;
    virtual void TableTakeBill(cItem* table, cCustomer* payer, bool lastGroup) = 0;
    virtual void TablePutLeftover(cItem* table, int32_t carry, int32_t seatIndex) = 0;
    virtual void TableRemoveLeftover(cItem* table, int32_t carry, int32_t seatIndex) = 0;
    virtual int32_t TableFirstLeftoverAt(cItem* table, int32_t seatIndex) = 0;
    // Straight to cleaning, without a bill.
    virtual void TableSetCleaning(cItem* table) = 0;
    // Removes the food at the seat and puts the named trash plate there.
    virtual void TableReplaceFood(cItem* table, int32_t seatIndex, const std::string& trashPlate) = 0;
    // The table drops the food wish it raised for its customers.
    virtual void TableClearWish(cItem* table) = 0;
    // The trash a leaving group leaves on the table's "trash" slot.
    virtual void TableLeaveTrash(cItem* table) = 0;

    // The cook has the dish ready that the customer's plate request asked for.
    virtual bool IsPlateRequestDone(cCustomer* customer, int32_t dish) = 0;

    // A common picture by its data path ("DATA\\ORDERS\\want_empty.tga"), or null.
    virtual MemoryImage* CommonImage(const std::string& path) = 0;
    // The order picture of a wish kind, or null.
    virtual MemoryImage* OrderImage(int32_t kind) = 0;

    // Tutorial event (code, argument, x, y, the wish as the dialog argument or null).
    virtual void FireTutorialEvent(int32_t code, int32_t argument, int32_t x, int32_t y,
                                   cGameAction* wish) = 0;
    // Plays a named entry of the sound table.
    virtual void PlaySound(const std::string& name) = 0;
    // The profile's counts: one more customer served, and one more very happy one.
    virtual void CountServedInProfile(bool veryHappy) = 0;
    // A data error that sends a customer home (shown once per text in the log).
    virtual void ReportDataError(const std::string& text) = 0;
};

// The host customers use: the installed one, else the level's while a level exists, else null.
cCustomerHost* GetCustomerHost();
// Installs a host (tests); null goes back to the level's.
void SetCustomerHost(cCustomerHost* host);
// The level screen's host (game/level), or null while no level exists.
cCustomerHost* LevelCustomerHost();
