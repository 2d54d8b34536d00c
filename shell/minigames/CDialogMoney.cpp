// Money board: spawning, falling, catching and scoring of the coins; the hook follows the
// pointer.
#include "shell/minigames/CDialogMoney.h"

#include <algorithm>

#include "game/anim/cAnimDef.h"
#include "game/level/cGame.h"
#include "game/proto/cMoneyProto.h"
#include "game/proto/cProtoDatabase.h"
#include "game/tutorial/cTutorial.h"
#include "game/util/GameUtils.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/data/ProfileStore.h"
#include "gui/math/GameRandom.h"

namespace {

// Runs the coin game from two inputs: pointer events move the hook, and each update spawns coins,
// tests them against the hook, moves them and removes those that are gone. A coin starts falling,
// then either hangs on the hook or is marked gone and erased in the same update. The count of
// falling coins links these steps: it rises at a spawn and must drop exactly once per coin,
// because the game ends only when all coins have spawned and that count is zero.
constexpr int32_t kMoneyTutorialEvent = 8;
constexpr int32_t kSparkParticles = 500;
constexpr int32_t kSparkEmitters = 10;
constexpr int32_t kEpisodes = 4;

const cAnimDef* CoinAnim(int32_t kind) {
    const cProtoDatabase* database = GetProtoDatabase();
    if (database == nullptr) return nullptr;
    return kind == 0 ? &database->GetMoneyAnim() : &database->GetMoneyAnim1();
}

cParticleShape Point(float x, float y) {
    cParticleShape shape;
    shape.kind = kParticlePoint;
    shape.v[0] = x;
    shape.v[1] = y;
    return shape;
}

cParticleShape Ring(float x, float y, float inner, float outer) {
    cParticleShape shape;
    shape.kind = kParticleRing;
    shape.v[0] = x;
    shape.v[1] = y;
    shape.v[2] = inner;
    shape.v[3] = outer;
    shape.v[4] = 1.0f;
    shape.v[5] = 1.0f;
    return shape;
}

}  // namespace

CDialogMoney::CDialogMoney(const std::string& layoutName, int32_t dialogId, cCustomer* first, cCustomer* second,
                           Widget* owner)
    : CDialogMini(layoutName, dialogId, first, second, owner, 0) {
    mMoneyProto = dynamic_cast<cMoneyProto*>(FindProtoByName("mini_money"));
    // Without the prototype the field keeps its zero corners, and the hook starts at (0, -50).
    if (mMoneyProto != nullptr) {
        mX0 = mMoneyProto->x0;
        mY0 = mMoneyProto->y0;
        mX1 = mMoneyProto->x1;
        mY1 = mMoneyProto->y1;
    }
    mSparks.Init(kSparkParticles, kSparkEmitters);
    mHookX = (mX0 + mX1) / 2.0f;
    mHookY = mY1 - 50.0f;
}

void CDialogMoney::SetCustomers(cCustomerProto* first, cCustomerProto* second) {
    mShown = {first, second};
    if (first != nullptr && second != nullptr) {
        PlaceCustomerSprite(kFirstSprite, 0);
        PlaceCustomerSprite(kSecondSprite, 1);
        HideObject(kSingleSprite);
    } else {
        PlaceCustomerSprite(kSingleSprite, 0);
        // DrawCustomers skips a slot without a sprite, so a single customer leaves slot 1 empty.
        mSprite[1] = nullptr;
        HideObject(kFirstSprite);
        HideObject(kSecondSprite);
    }
}

// Both tests are needed: between two spawns no coin may be falling although more are still to
// come.
bool CDialogMoney::IsFinished() { return mSpawned >= kCoinCount && mFalling == 0; }

void CDialogMoney::OnStart() { Tutorial().FireEvent(kMoneyTutorialEvent, 0); }

void CDialogMoney::MouseMove(int32_t x, int32_t y) {
    mHookX = float(x);
    mHookY = float(y);
    CDialogMini::MouseMove(x, y);
}

// A held button must not stop the hook, so a drag is handled as a move.
void CDialogMoney::MouseDrag(int32_t x, int32_t y) { MouseMove(x, y); }

bool CDialogMoney::Catches(const cMoneyCoin& coin, float hx, float hy) {
    // The sides are exclusive and the height limits inclusive: a coin 40 wide at (100, 200) is
    // caught for hx between 80 and 120 and hy from 195 to 215.
    return coin.x + coin.left < hx && hx < coin.x + coin.left + coin.width && coin.y - 5.0f <= hy &&
           hy <= coin.y + 15.0f;
}

void CDialogMoney::Spawn() {
    cMoneyCoin coin;
    coin.dialog = this;
    coin.kind = gRand.Next(kKinds);
    coin.x = mX0 + (mX1 - mX0) * float(gRand.Step()) / 32768.0f;
    coin.y = mY0;
    const cAnimDef* def = CoinAnim(coin.kind);
    if (def != nullptr) {
        coin.anim.SetDef(def, 0, true);
        coin.anim.Start(true, false, 0);
        if (def->image != nullptr) {
            coin.width = float(def->image->GetCellWidth());
            coin.height = float(def->image->GetCellHeight());
        }
    }
    // Offsets from the centre. A coin without an image keeps width 0, so no hook position can
    // catch it; it still falls out and is counted.
    coin.left = -coin.width / 2.0f;
    coin.top = -coin.height / 2.0f;
    mCoins.push_back(coin);
    ++mSpawned;
    ++mFalling;
}

void CDialogMoney::Catch(cMoneyCoin& coin) {
    int32_t& count = mCaught[size_t(coin.kind)];
    ++count;
    // The tenth of a kind still pays but does not hang. It is only marked gone here, and mFalling
    // is left alone because the erase loop in UpdateGame lowers it; lowering it here too would
    // count the coin twice.
    if (count > kMaxHanging) {
        coin.state = cMoneyCoin::kGone;
    } else {
        coin.state = count;
        coin.hangX = gRand.NextSignedFloat(10.0f);
        coin.hangY = gRand.NextSignedFloat(10.0f);
        --mFalling;
    }
    const int32_t gain = kValue[coin.kind];
    mTotal += gain;
    mTotalText = CStringToAppString(FormatShortText("%d", mTotal));
    // The score is paid per catch, while mTotal is kept even when no game is running.
    if (gCurrentGame != nullptr) gCurrentGame->AddScore(gain, nullptr);

    mSparks.FindFreeEmitter()->Start(0, 1.0f, FindParticlePreset("glow_spot"), Point(coin.x, coin.y),
                                     Point(0.0f, 0.0f), 200, 0, 0);
    for (const char* spark : {"firework_spark", "bomb_spark"})
        mSparks.FindFreeEmitter()->Start(100, 50.0f, FindParticlePreset(spark), Ring(coin.x, coin.y, 0.0f, 24.0f),
                                         Ring(0.0f, 0.0f, 0.0f, 1.5f), 500, 200, 0);
}

void CDialogMoney::UpdateGame() {
    CDialogMini::UpdateGame();
    // The timer starts at 0, so the first update spawns a coin.
    if (mSpawnTimer >= 1) {
        mSpawnTimer -= 10;
    } else {
        const int32_t episode =
            gCurrentProfile != nullptr ? std::clamp(gCurrentProfile->currentEpisode, 0, kEpisodes - 1) : 0;
        // Later episodes shorten the fixed part of the pause: 800 >> 2 = 200 in episode 0, 200 >>
        // 2 = 50 in episode 3. The random part comes on top.
        mSpawnTimer = gRand.Next(350) + ((800 - 200 * episode) >> 2);
        if (mSpawned < kCoinCount) Spawn();
    }
    mSparks.Update();
    for (cMoneyCoin& coin : mCoins) {
        if (coin.state > 0) {
            coin.x = mHookX;
            coin.y = mHookY;
        } else if (coin.state == cMoneyCoin::kFalling && Catches(coin, mHookX, mHookY)) {
            Catch(coin);
        }
    }
    // Erasing waits for this second loop, since removing a coin inside the range loop above would
    // invalidate its iterator.
    for (auto it = mCoins.begin(); it != mCoins.end();) {
        cMoneyCoin& coin = *it;
        if (coin.state != cMoneyCoin::kGone) {
            coin.anim.Step();
            if (coin.state == cMoneyCoin::kFalling) {
                // The coin moves before it speeds up: it falls 0.1 in its first update, 0.15 in
                // the second and 0.2 in the third.
                coin.y += coin.speed;
                coin.speed += cMoneyCoin::kSpeedGain;
                if (coin.y > mY1) coin.state = cMoneyCoin::kGone;
            }
        }
        if (coin.state == cMoneyCoin::kGone) {
            it = mCoins.erase(it);
            // Reached by coins that fell out and by surplus catches; hanging coins were already
            // taken off the count in Catch.
            --mFalling;
        } else {
            ++it;
        }
    }
}
