#pragma once
// The fish tank board: fish of four kinds swim to and fro in the water, each bobbing up and
// down; a bag at the side shows the silhouette of the kind the customer wants. Clicking a fish
// of that kind moves it into the bag; clicking any other fish is a mistake and makes it flinch
// and dart away. When the bag is full the grade follows from the mistakes.
// Thread rule: main thread only.
#include <cstdint>
#include <list>
#include <vector>

#include "gui/math/GameRandom.h"
#include "shell/minigames/CDialogMini.h"

class CDialogFishtank;
class cFishtankProto;

// A slot of the bag.
struct cFishSpot {
    enum State { kEmpty = 0, kFishComing = 1, kFilled = 2 };
    int32_t kind = 0;
    int32_t x = 0, y = 0;  // centre
    int32_t state = kEmpty;
    CDialogFishtank* dialog = nullptr;
};

struct cTankFish {
    static constexpr int32_t kFlightMs = 250;
    static constexpr int32_t kFlinchTicks = 50;
    static constexpr int32_t kFleeTicks = 100;
    static constexpr float kFleeSpeedFactor = 3.0f;

    int32_t kind = 0;
    int32_t direction = -1;  // +1 swimming right
    float x = 0.0f, y = 0.0f;  // centre
    int32_t fleeTicks = 0;
    float speed = 0.0f;
    int32_t bobTimer = 0;  // ms; also the flight's timer
    float bobPhase = 0.0f;
    int32_t bobPeriod = 0;  // ms
    float amplitude = 0.0f;
    float startX = 0.0f, baseY = 0.0f;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    cFishSpot* target = nullptr;  // the slot it flies to; null while it swims
    CDialogFishtank* dialog = nullptr;
    bool visible = true;
    bool hovered = false;
    int32_t flinchTicks = 0;

    bool IsFlying() const { return target != nullptr; }
    // Strictly inside the box.
    bool Contains(float px, float py) const;
};

class CDialogFishtank : public CDialogMini {
public:
    static constexpr int32_t kFishCount = 5;
    static constexpr int32_t kWantedCount = 1;
    static constexpr int32_t kMaxFish = 20;
    static constexpr int32_t kPerfectReward = 20;
    static constexpr const char* kWaterObject = "sprWater";
    static constexpr const char* kBagObject = "sprPack";

    // A tank of kFishCount fish, kWantedCount of them wanted.
    CDialogFishtank(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                    Widget* owner);
    // The wanted number is one (a tank without a wanted fish could never end); the number of
    // fish is at least that and at most kMaxFish.
    CDialogFishtank(const std::string& layoutName, int32_t dialogId, int32_t fishCount, int32_t wantedCount,
                    cCustomer* first, cCustomer* second, Widget* owner);
    bool IsFinished() override { return mResult != 0; }
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // What the player and the tests read.
    const std::list<cTankFish>& GetFish() const { return mFish; }
    const std::vector<cFishSpot>& GetSpots() const { return mSpots; }
    const cTankFish* GetHovered() const { return mHovered; }
    // The fish drawn on top at the point (the one a click there takes), or null.
    const cTankFish* FishAt(float x, float y) const;
    // Whether an empty slot wants the kind.
    bool IsWantedKind(int32_t kind) const;
    int32_t GetMistakes() const { return mMistakes; }
    int32_t GetResult() const { return mResult; }
    float WaterLeft() const { return mWaterLeft; }
    float WaterTop() const { return mWaterTop; }
    float WaterRight() const { return mWaterRight; }
    float WaterBottom() const { return mWaterBottom; }

    // One fish's step; public for the tests of the turning rules.
    void UpdateFish(cTankFish& fish);

private:
    void Stock(int32_t fishCount, int32_t wantedCount);
    void AddFish(int32_t kind);
    void OnFishArrived(cTankFish& fish);
    void DrawFish(Graphics* g, const cTankFish& fish, int32_t alpha);

    std::vector<cFishSpot> mSpots;
    std::list<cTankFish> mFish;
    cFishtankProto* mTank = nullptr;
    float mWaterLeft = 0.0f, mWaterTop = 0.0f, mWaterRight = 0.0f, mWaterBottom = 0.0f;
    int32_t mBagX = 0, mBagY = 0;
    cTankFish* mHovered = nullptr;
    int32_t mResult = 0;
    int32_t mMistakes = 0;
    // The trembling drawn each frame: a generator of the board's own, so the world's draws
    // do not depend on how many frames were drawn.
    sRand mJitter;
};
