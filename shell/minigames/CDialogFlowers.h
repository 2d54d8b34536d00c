#pragma once
// The flowers board: an arrangement of flowers shuffled among fixed places and, at the
// customer, a close-up of the flower wanted. The player has one pick: the wanted flower wins,
// any other loses. The last flower pointed at stays chosen when the pointer leaves them all,
// and a click anywhere picks it.
// Thread rule: main thread only.
#include <cstdint>
#include <vector>

#include "gui/math/GameRandom.h"
#include "shell/minigames/CDialogMini.h"

class CDialogFlowers;
class MemoryImage;
class cFlowersProto;

struct cFlowerItem {
    enum State { kIdle = 0, kPickedRight = 1, kRightDone = 2, kPickedWrong = 3, kWrongDone = 4 };
    static constexpr int32_t kPickMs = 500;

    int32_t x = 0, y = 0;  // centre
    int32_t left = 0, top = 0, width = 0, height = 0;
    CDialogFlowers* dialog = nullptr;
    bool hovered = false;
    bool visible = true;
    int32_t index = 0;
    MemoryImage* image = nullptr;
    int32_t state = kIdle;
    int32_t timer = 0;

    // The bottom edge belongs to the box.
    bool Contains(int32_t px, int32_t py) const;
};

class CDialogFlowers : public CDialogMini {
public:
    static constexpr int32_t kPerfectReward = 20;

    CDialogFlowers(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                   Widget* owner);
    bool IsFinished() override { return mResult != 0; }
    bool IsLastMoveDone() override;
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void OnMouseMove(int32_t x, int32_t y) override;

    // What the player and the tests read.
    const std::vector<cFlowerItem>& GetFlowers() const { return mFlowers; }
    int32_t GetWanted() const { return mWanted; }
    const cFlowerItem* GetHovered() const { return mHovered; }
    const cFlowerItem* GetPicked() const { return mPicked; }
    int32_t GetResult() const { return mResult; }
    // The first flower in board order whose box holds the point, or null.
    const cFlowerItem* FlowerAt(int32_t x, int32_t y) const;

private:
    void DrawFlower(Graphics* g, const cFlowerItem& flower, int32_t alpha);

    std::vector<cFlowerItem> mFlowers;
    cFlowersProto* mArrangement = nullptr;
    cFlowerItem* mHovered = nullptr;
    cFlowerItem* mPicked = nullptr;
    int32_t mWanted = -1;
    int32_t mResult = 0;
    // The shaking drawn each frame: a generator of the board's own, so the world's draws do
    // not depend on how many frames were drawn.
    sRand mJitter;
};
