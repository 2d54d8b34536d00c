#pragma once
// The cook behind the kitchen counter: cooks the dishes the player keeps ready
// (PreparedDishCounts) and the dishes tables wait for (plate requests), stacks finished plates
// on the counter and hands them to the waiter. Dish indices outside 0..5 are ignored.
// Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>
#include <vector>

#include "game/stations/cItem.h"
#include "gui/tables/sSoundTable.h"

class cCookProto;

// The episode's dishes a cook knows.
inline constexpr int32_t kCookDishCount = 6;
// Milliseconds one dish takes.
inline constexpr int32_t kCookDishTimeMs = 7500;

// Plates of each dish the cook keeps ready, chosen in the level-start dialog.
extern uint8_t PreparedDishCounts[kCookDishCount];
void ResetPreparedDishCounts();

enum CookState : int32_t {
    kCookStateIdle0 = 0,
    kCookStateIdle1In = 1,
    kCookStateIdle1 = 2,
    kCookStateIdle1Out = 3,
    kCookStateCooking = 4,
};

struct PlateRequest {
    int32_t dish = -1;
    cObject* object = nullptr;
    bool done = false;
};

class cCook : public cItem {
public:
    cCook();
    ~cCook() override;

    void LoadFromIni(const std::string& file, const std::string& section) override;
    void Init() override;
    void Update() override;
    void Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) override;
    void PruneDeadLinks() override;
    void SetSoundsActive(bool on) override;
    void Save(cSaveStream& stream) override;
    void Load(cSaveStream& stream) override;
    void SaveLinks(cSaveStream& stream) override;
    void LoadLinks(cSaveStream& stream) override;
    // The prototype database, whose first part is the cook prototype.
    cGenericProto* GetProto() override;

    // Plate requests of tables and customers (dish 0..5; others are ignored).
    void AddPlateRequest(cObject* object, int32_t dish);
    // Removes the first request of that object and dish.
    void RemovePlateRequest(cObject* object, int32_t dish);
    // The done flag of the first request of that object and dish; false without one.
    bool IsPlateRequestDone(cObject* object, int32_t dish) const;
    // Plates of the dish on the counter that no waiter claimed and no request holds.
    int32_t ReadyCount(int32_t dish) const;
    void ClaimDish(int32_t dish);
    void UnclaimDish(int32_t dish);
    // A waiter takes a claimed plate of the dish for the object: the plate leaves the counter
    // and the object's request for it goes.
    void TakeDish(cObject* object, int32_t dish);
    // 0..1024: the cooking progress of the dish, 1024 while an unclaimed plate of it stands
    // on the counter.
    int32_t GetDishProgress(int32_t dish) const;
    // Something to cook: a request not done, or a dish below its prepared count. False while
    // there is no level or it is paused.
    bool HasWork() const;

    int32_t GetProduct() const { return mProduct; }
    const Vector2& GetPlateOffset() const { return mPlateOffset; }
    int32_t GetState() const { return mCookState; }
    int32_t GetCookingDish() const { return mDish; }
    int32_t GetTimer() const { return mTimer; }
    int32_t GetProduced(int32_t dish) const;
    int32_t GetClaimed(int32_t dish) const;
    const std::vector<PlateRequest>& GetPlateRequests() const { return mPlateRequests; }
    cObject* GetRequestObject() const { return mRequestObject; }

protected:
    void StartCooking();
    // One 10 ms step of cooking; false when there is nothing (more) to cook.
    bool CookStep();
    bool ChooseDish();
    void PlayAnim(int32_t index, bool loop, bool backward);

    int32_t mCookState = kCookStateIdle0;
    cCookProto* mCookProto = nullptr;
    std::vector<PlateRequest> mPlateRequests;
    int32_t mDish = -1;
    int32_t mTimer = 0;
    int32_t mClaimed[kCookDishCount] = {};
    int32_t mProduced[kCookDishCount] = {};
    int32_t mProduct = 4;
    cObject* mRequestObject = nullptr;
    sSoundChannel mSoundLoop;
    Vector2 mPlateOffset;
};
