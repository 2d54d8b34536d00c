#pragma once
// An animal customer of a level: it walks in from the street, waits at the door, queues for a
// table, is led to a table (or a waiting seat), reads the menu, orders, makes further wishes,
// eats and uses things, reacts to good and bad service, pays or leaves angry, queues at the
// exit and walks off. Two customers may come as a pair: the leader (seat index 0) speaks for
// both. Its mood is 0..120000 points, one heart = 20000. Everything it asks of the level,
// the entrance, the queues and its table goes through cCustomerHost.
// Files: cCustomer.cpp (life cycle, animations), cCustomerStates.cpp (the state machine and
// walking), cCustomerWishes.cpp (wishes, service, mood, paying), cCustomerDraw.cpp (drawing,
// picking).
// Thread rule: built on the main thread by the level, then main thread only.
#include <cstdint>
#include <string>

#include "game/actors/CustomerMood.h"
#include "game/actors/cCharacter.h"

class cCustomerHost;
class cCustomerProto;
class cItem;
class MemoryImage;

enum CustomerState : int32_t {
    kCustEntering = 0,
    kCustLeavingStreet = 1,
    kCustAtDoor = 2,
    kCustPassingDoor = 3,
    kCustInSeatQueue = 4,
    kCustDancing = 5,
    kCustAtWaitingSeat = 6,
    kCustReadingMenu = 7,
    kCustPausing = 8,
    kCustIdle = 9,
    kCustWalkingToSeat = 10,
    kCustReacting = 11,
    kCustLooking = 13,
    kCustWishing = 14,
    kCustQueued = 15,
    kCustBeingServed = 16,
    kCustWaiterHere = 17,
    kCustWishFinished = 18,
    kCustWaitingForFood = 19,
    kCustReactingToService = 20,
    kCustUsing = 21,
    kCustLeavingSeatQueue = 22,
    kCustInExitQueue = 23,
    kCustAtExitDoor = 25,
    kCustPassingExit = 26,
};

class cCustomer : public cCharacter {
public:
    cCustomer();
    ~cCustomer() override;

    // cObject.
    void Init() override;
    void ResolveLinks() override;
    void Update() override;
    void PruneDeadLinks() override;
    void Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) override;
    void SetHighlight(bool on) override;
    bool HitTest(const Vector2& worldPoint, int32_t tolerance, const Vector2& probeSize) override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;

    // Service protocol.
    cGameAction* GetWish() override { return mWish; }
    void OnWishQueued(int32_t queueNumber, bool flag) override;
    void OnWishCancelled(bool flag) override;
    void OnServiceStarted() override;
    void SetQueueIndex(int32_t index) override { mQueueNumber = index; }
    bool IsQueuedForWaiter() override { return mState == kCustBeingServed; }
    void ClearWish() override;
    void CompleteWish() override;
    void OnWaiterArrived() override;
    bool ReceiveService(int32_t grade, int32_t value, int32_t secondGrade, int32_t points) override;
    bool IsWaitingForWaiter() override { return mState == kCustWishing; }
    bool IsCancellable() override { return mState == kCustBeingServed; }
    bool CanBeServed() override;
    bool HasFinishedWish() override { return mFinishedWish != nullptr; }
    void FinishWish() override;
    int32_t PeekLeftover() override;
    void TakeLeftover(int32_t kind) override;
    void ReactAngry() override { ReactBad(); }
    void TickWishTimer() override;
    // 1 very happy, -1 angry (no heart left), else 0.
    int32_t GetMood() override;

    // cCharacter: walking plays the walk animation in the direction of travel.
    bool WalkStep() override;

    // Appended drawing operations.
    virtual void DrawWishBubble(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale);
    virtual void DrawActivityBar(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale);

    // Set by the level when it spawns the customer, before its links are resolved: the place
    // in its group, where on the entry path it starts (0..1) and which entry path it takes
    // (non-zero: "way2enter0" in, "way2leave1" out).
    void SetEntry(int32_t seatIndex, float entryFraction, int32_t entryPathFlag);
    void SetPartner(cCustomer* partner) { mPartner = partner; }
    cCustomer* GetPartner() const { return mPartner; }
    // A queue (0 seat queue, 1 exit queue) places the customer at its spot.
    void SetQueueSpot(int32_t queueKind, int32_t index, const Vector2& point);
    bool IsLeader() const { return mPartner == nullptr || mSeatIndex == 0; }
    // Leaves the old seat's slots, takes the new seat (and its "foot%d" slot), or none.
    void SetSeat(cObject* seat);
    void AssignSeat();
    // Goes home (with the partner unless the visit already ended).
    void Leave();
    void LeaveWithPartner();

    // Animations.
    void PlayAnim(int32_t action, int32_t direction, bool loop, bool backward, bool restart);
    void PlayRandomIdle();
    bool ContinueIntroAnim();
    void PlayGoodReaction();
    void PlayBadReaction();

    // Wishes and service.
    void SetWish(cGameAction* wish, bool resetBonus);
    void GoToWish();
    void RaiseWish();
    void UpdateServable(bool force);
    void WaitForService();
    void ChooseNextWish();
    void OrderFood(cGameAction* food);
    void WishDone(cGameAction* wish);
    void ReactToService(cGameAction* wish);
    void StartUsing(cGameAction* wish);
    void FinishUsing();
    // A graded service (minigame or direct): false when it left the customer without a heart.
    bool ReceiveDish(int32_t grade, int32_t value, int32_t points);
    void ReactGood();
    void ReactBad();
    void AddMoodHearts(int32_t hearts);
    void GainDanceHeart();
    bool WantsNoMoreWishes() const;
    bool CanRepeatFinishedWish();
    void DecideAfterWishes();
    void ScoreVisit();
    void LeaveTrash();
    void StartMenu();
    void StartIdle();
    void StartPause();
    void StartLooking();
    void StartDancing();

    // The dance: true while it dances to a song; another singer adds a dance heart.
    bool IsDancing() const { return mState == kCustDancing; }
    void JoinSong();

    // Mood and tip.
    int32_t GetMoodLevel() const { return MoodLevelOf(mMood); }
    bool IsVeryHappy() const { return GetMoodLevel() >= 5; }
    // The tip added to the award of the wish being served.
    int32_t GetBonus() const;

    // Drawing anchors.
    Vector2 GetHeadPoint() const;
    // The factor (1 or less) by which a row of pictures of that width above the head is drawn
    // smaller and closer: at most 90 pixels wide, and clear of the row of a partner at the
    // same table.
    float RowFit(float rowWidth) const;
    Vector2 GetReactionAnchor();
    // The bubble's point on the screen, rounded.
    void GetBubbleScreenPos(int32_t& x, int32_t& y) const;

    // Accessors.
    cCustomerProto* GetProto() const { return mProto; }
    int32_t GetState() const { return mState; }
    void SetState(int32_t state) { mState = state; }
    int32_t GetSeatIndex() const { return mSeatIndex; }
    float GetEntryFraction() const { return mEntryFraction; }
    int32_t GetEntryPathFlag() const { return mEntryPathFlag; }
    cObject* GetSeat() const { return mSeat; }
    cObject* GetFoot() const { return mFoot; }
    int32_t GetQueueNumber() const { return mQueueNumber; }
    int32_t GetMoodPoints() const { return mMood; }
    void SetMoodPoints(int32_t mood);
    bool IsServable() const { return mServable; }
    int32_t GetWishCount() const { return mWishCount; }
    void SetWishCount(int32_t count) { mWishCount = count; }
    const Vector2& GetQueueSpot() const { return mQueueSpot; }
    int32_t GetQueueSpotIndex() const { return mQueueSpotIndex; }
    bool IsInSeatQueue() const { return mInSeatQueue; }
    int32_t GetLastGrade() const { return mLastGrade; }
    int32_t GetLastValue() const { return mLastValue; }
    int32_t GetWishTimer() const { return mWishTimer; }
    cGameAction* GetFinishedWish() const { return mFinishedWish; }
    bool IsAtWaitingSeat() const { return mAtWaitingSeat; }
    int32_t GetDanceHearts() const { return mDanceHearts; }
    int32_t GetBonusTimer() const { return mBonusTimer; }
    int32_t GetBonusHearts() const { return mBonusHearts; }
    int32_t GetTimerA() const { return mTimerA; }
    int32_t GetAge() const { return mAge; }
    int32_t GetAction() const { return mAction; }
    int32_t GetDirection() const { return mDirection; }
    int32_t GetDirectionRow() const { return mDirectionRow; }

protected:
    // State machine (cCustomerStates.cpp).
    void RunState();
    bool TryJoinSeatQueue();
    void StartLeavingStreet();
    void PassDoor();
    void PassExit();
    void JoinExitQueue();
    void WalkToSeat();
    void WalkToTargetSlot(int32_t slotKind);
    void CreateFoot();
    void KillFoot();
    bool ArrivedInSeatQueue() const;
    void ApplyRatingBonus();
    void OnArrivedAtSeat();
    // Drops the wish without further ado (leaves a see/use target, no tip).
    void DropWish();
    // The level's karaoke action when it names a stage, else null.
    cGameAction* SingableKaraoke();
    // After closing time a wish nobody answers makes the customer give up and leave angry.
    bool GiveUpAfterClosing();
    // A data error: the customer goes home with a message.
    void GoHomeOnDataError(const std::string& text);
    // True when the body sprite ended a cycle in the last step.
    bool CycleEnded() const { return mCycleEnded; }
    bool HasAnimImage() const;
    bool SeatIsTable() const;
    bool SitsAtSeat() const { return mSeat != nullptr && GetOwner() == mSeat; }
    cItem* SeatTable() const;
    void LeaveTargetSlots(cGameAction* wish);
    void ChangeMood(int32_t delta);
    Vector2 PopupPoint() const;
    cCustomerHost* Host() const;

    // Drawing parts (cCustomerDraw.cpp).
    void DrawDanceBubble(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale);
    void DrawHearts(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale);
    void DrawBonusCoins(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale);
    void DrawBubbleState(Graphics* g, const RgbaColor colours[4], int32_t mode);
    Vector2 BubbleCentre() const;

    int32_t mAge = 0;
    int32_t mTimerA = 0;
    cObject* mFoot = nullptr;
    int32_t mDirection = 4;
    int32_t mDirectionRow = 4;
    int32_t mAction = 0;
    cCustomerProto* mProto = nullptr;
    int32_t mState = kCustEntering;
    int32_t mSeatIndex = 0;
    float mEntryFraction = 0.0f;
    int32_t mEntryPathFlag = 0;
    cCustomer* mPartner = nullptr;
    cGameAction* mWish = nullptr;
    cObject* mSeat = nullptr;
    int32_t mQueueNumber = 0;
    int32_t mMood = 40000;
    bool mServable = false;
    int32_t mWishCount = 0;
    Vector2 mQueueSpot;
    int32_t mQueueSpotIndex = 0;
    bool mInSeatQueue = false;
    int32_t mLastGrade = 2;
    int32_t mLastValue = -1;
    int32_t mWishTimer = 0;
    cGameAction* mFinishedWish = nullptr;
    bool mAtWaitingSeat = false;
    int32_t mDanceHearts = 0;
    int32_t mBonusTimer = 0;
    int32_t mBonusHearts = 0;

    // Not saved: the sprite's cycle end of the last step, the rating bonus given once, the
    // seat counted among the level's seating customers (given back on a cancel), and whether
    // this customer holds a portion reserved at a station for its carry wish.
    bool mCycleEnded = false;
    bool mRatingBonusGiven = false;
    bool mCountedSeating = false;
    bool mHoldsReservation = false;
    bool mGoingHome = false;
};
