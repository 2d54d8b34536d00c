#pragma once
// The money board, a bonus game: twenty coins rain down through a field and the player catches
// them with a hook that follows the pointer. Every caught coin adds to the level's score at
// once and shows a burst of sparks; up to nine of a kind stay hanging on the hook, and a
// running total is written beside it. The game ends when every coin has been caught or has
// fallen out. It serves a table's bill with money and closes a won level.
//
// The board has no customers of its own (nobody is graded, the close reward is 0): it shows
// up to two customer kinds in their happiest pose.
// Thread rule: main thread only.
#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "game/anim/cAnimCursor.h"
#include "game/effects/cParticleSystem.h"
#include "shell/minigames/CDialogMini.h"

class CDialogMoney;
class cMoneyProto;

struct cMoneyCoin {
    enum State : int32_t { kGone = -1, kFalling = 0 };  // 1..9: the n-th of its kind on the hook
    static constexpr float kStartSpeed = 0.1f;
    static constexpr float kSpeedGain = 0.05f;

    int32_t kind = 0;
    float x = 0.0f, y = 0.0f;  // centre
    float speed = kStartSpeed;
    CDialogMoney* dialog = nullptr;
    int32_t state = kFalling;
    cAnimCursor anim;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;  // hit box round the centre
    float hangX = 0.0f, hangY = 0.0f;
};

class CDialogMoney : public CDialogMini {
public:
    static constexpr int32_t kCoinCount = 20;
    static constexpr int32_t kKinds = 2;
    static constexpr int32_t kMaxHanging = 9;
    static constexpr int32_t kValue[kKinds] = {50, 100};

    CDialogMoney(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                 Widget* owner);

    // The kinds shown in their happiest pose: two stand at "sprChar0" and "sprChar1", one at
    // "sprChar". Called right after the dialog is shown.
    void SetCustomers(cCustomerProto* first, cCustomerProto* second);

    bool IsFinished() override;
    void OnStart() override;
    void UpdateGame() override;
    void DrawGame(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDrag(int32_t x, int32_t y) override;

    const std::list<cMoneyCoin>& GetCoins() const { return mCoins; }
    float GetHookX() const { return mHookX; }
    float GetHookY() const { return mHookY; }
    int32_t GetSpawned() const { return mSpawned; }
    int32_t GetFalling() const { return mFalling; }
    int32_t GetSpawnTimer() const { return mSpawnTimer; }
    int32_t GetCaught(int32_t kind) const { return mCaught[size_t(kind)]; }
    int32_t GetTotal() const { return mTotal; }
    const std::u16string& GetTotalText() const { return mTotalText; }
    cCustomerProto* GetShownKind(int32_t i) const { return mShown[size_t(i)]; }
    const cMoneyProto* GetProto() const { return mMoneyProto; }
    // A coin's alpha at the dialog's alpha: falling coins fade in over the first and out over
    // the last 50 pixels of the field.
    int32_t CoinAlpha(const cMoneyCoin& coin, int32_t alpha) const;
    // Whether the hook at (hx, hy) catches the falling coin.
    static bool Catches(const cMoneyCoin& coin, float hx, float hy);

private:
    void Spawn();
    void Catch(cMoneyCoin& coin);
    void DrawCoin(Graphics* g, const cMoneyCoin& coin, int32_t alpha) const;

    std::list<cMoneyCoin> mCoins;
    cMoneyProto* mMoneyProto = nullptr;
    float mX0 = 0.0f, mY0 = 0.0f, mX1 = 0.0f, mY1 = 0.0f;
    int32_t mSpawned = 0;
    int32_t mFalling = 0;
    int32_t mSpawnTimer = 0;  // ms
    cParticleSystem mSparks;
    std::array<cCustomerProto*, kCustomers> mShown{};
    float mHookX = 0.0f, mHookY = 0.0f;
    std::array<int32_t, kKinds> mCaught{};
    int32_t mTotal = 0;
    std::u16string mTotalText;
};
