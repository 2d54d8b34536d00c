// The want item's bubble: drawing, growing in, tip coins and the hit area.
#include <cmath>

#include "game/level/cGame.h"
#include "game/level/cGameAction.h"
#include "game/proto/cProtoDatabase.h"
#include "game/stations/StationDraw.h"
#include "game/stations/cWantItem.h"
#include "game/util/PolygonCollision.h"

using station_draw::CommonImage;
using station_draw::DrawCentred;
using station_draw::FourColours;

namespace {

constexpr const char* kBubbleImage = "DATA\\ORDERS\\want_empty.tga";
constexpr const char* kNumberImage = "DATA\\ORDERS\\want_order.tga";
constexpr const char* kWaitImage = "DATA\\ORDERS\\wait.tga";
constexpr const char* kCoinImage = "DATA\\ORDERS\\bonus_money.tga";
// The bubble grows in over this many milliseconds of its wish timer.
constexpr int32_t kGrowMs = 300;

// Starts at 0.05 for t = 0, overshoots to about 1.28 at t = 2/3 and settles at exactly full size,
// 1, for t = 1, which gives the bubble its bounce.
float GrowScale(float t) { return 0.45f * std::sin(4.712389f * t + 4.712389f) + 0.5f * t + 0.5f; }

}  // namespace

int32_t cWantItem::BubbleHeight() { return station_draw::CellHeight(CommonImage(kBubbleImage)); }

void cWantItem::DrawWishBubble(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale) {
    const Vector2 centre = GetBubblePoint();
    // The empty bubble goes first because the picture and the number are painted over it.
    DrawCentred(g, CommonImage(kBubbleImage), centre, scale, colours, mode);
    if (mWishState == kWantFinished) {
        DrawCentred(g, CommonImage(kWaitImage), centre, scale, colours, mode);
    } else if (mWish != nullptr && mWish->kind >= 0 && mWish->kind < kOrderImageCount) {
        // A wish kind outside the range of order images, or a missing database, leaves the bubble
        // without an order picture.
        const cProtoDatabase* database = GetProtoDatabase();
        MemoryImage* picture = database != nullptr ? database->GetOrderImage(mWish->kind) : nullptr;
        DrawCentred(g, picture, Vector2(centre.x, centre.y - 7.0f), scale, colours, mode);
    }
    // The number picture holds one cell per number counted from 0, so queue number 3 takes cell 2.
    // Number 0 (not queued) and numbers above 9 show nothing.
    if (mQueueNumber >= 1 && mQueueNumber <= 9)
        DrawCentred(g, CommonImage(kNumberImage), Vector2(centre.x + 20.0f, centre.y - 20.0f), scale, colours, mode,
                    mQueueNumber - 1);
}

void cWantItem::DrawBonusCoins(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    if (mBonusTimer < 1 || mBonusHearts < 1) return;
    MemoryImage* coin = CommonImage(kCoinImage);
    if (coin == nullptr) return;
    const float w = float(station_draw::CellWidth(coin));
    const Vector2 point = GetBubblePoint();
    // The row is centred for the full count of hearts, not for the coins left, so the remaining
    // coins keep their places as the tip runs out from the right. With 3 hearts and a coin width
    // of 20 the centres lie at -20, 0 and 20 from the bubble point.
    Vector2 at(point.x - float(mBonusHearts) * w / 2.0f + w / 2.0f, point.y + float(BubbleHeight()) / 2.0f);
    // A timer of 25000 makes 2.5 coins: two whole ones in the loop, then the left half of a third.
    const float coins = float(mBonusTimer) / 10000.0f;
    const int32_t full = int32_t(std::floor(coins));
    for (int32_t i = 0; i < full; ++i) {
        DrawCentred(g, coin, at, 1.0f, colours, mode);
        at.x += w;
    }
    station_draw::DrawLeftPart(g, coin, at, 1.0f, w * (coins - float(full)), colours, mode);
}

void cWantItem::Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    cObject::Draw(g, colours, mode);
    // The shop's preview world shows no bubbles.
    if (gCurrentGame == nullptr) return;
    if (mWishState < kWantWishing || mWishState > kWantFinished) return;
    const bool highlighted = HasFlag(kFlagHighlight);
    RgbaColor pass[4];
    if (mWishTimer < kGrowMs) {
        // At a wish timer of 150, t is 0.5, which gives an alpha of 128 and a scale of about 1.07.
        const float t = float(mWishTimer) / float(kGrowMs);
        const float s = GrowScale(t);
        const int32_t alpha = std::min(255, int32_t(std::lrintf(t * 256.0f)));
        FourColours(pass, RgbaColor(255, 255, 255, alpha));
        if (!highlighted) {
            DrawWishBubble(g, pass, 0, s);
        } else {
            // Adding 0.3 makes the growing bubble end at 1.3, the size a highlighted bubble has
            // once grown, so there is no jump at the changeover.
            DrawWishBubble(g, pass, 0, s + 0.3f);
            // The grey of the second pass climbs towards 100, the value used for the grown,
            // unqueued bubble below.
            const int32_t grey = int32_t(std::lrintf(t * 100.0f));
            FourColours(pass, RgbaColor(grey, grey, grey, 255));
            DrawWishBubble(g, pass, 5, s + 0.3f);
        }
    } else if (mQueueNumber == 0) {
        if (!highlighted) {
            DrawWishBubble(g, colours, mode, 1.0f);
        } else {
            DrawWishBubble(g, colours, mode, 1.3f);
            FourColours(pass, RgbaColor(100, 100, 100, 255));
            DrawWishBubble(g, pass, 5, 1.3f);
        }
    } else if (!highlighted) {
        // A queued bubble that is not highlighted ignores the caller's colours and is drawn in
        // plain opaque white.
        FourColours(pass, RgbaColor(255, 255, 255, 255));
        DrawWishBubble(g, pass, mode, 1.0f);
    } else {
        DrawWishBubble(g, colours, mode, 1.3f);
        // The highlight pass is darker here than for an unqueued bubble, 64 against 100.
        FourColours(pass, RgbaColor(64, 64, 64, 255));
        DrawWishBubble(g, pass, 5, 1.3f);
    }
    DrawBonusCoins(g, colours, mode);
}

bool cWantItem::HitTest(const Vector2& worldPoint, int32_t, const Vector2& probeSize) {
    if (gCurrentGame == nullptr || !(IsWaitingForWaiter() || IsCancellable())) return false;
    MemoryImage* bubble = CommonImage(kBubbleImage);
    if (bubble == nullptr) return false;
    // Follows the highlight size used by Draw, but not the growing in: a new bubble has its full
    // hit area at once.
    const float scale = HasFlag(kFlagHighlight) ? 1.3f : 1.0f;
    const float hw = float(station_draw::CellWidth(bubble)) * scale * 0.5f;
    const float hh = float(station_draw::CellHeight(bubble)) * scale * 0.5f;
    // The bubble rectangle is built around the origin; its place in the world enters only through
    // the offset passed to PolygonsCollide.
    const Vector2 shape[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    // The probe reaches right and down from worldPoint, which is its corner and not its centre.
    const Vector2 probe[4] = {{0, 0}, {probeSize.x, 0}, {probeSize.x, probeSize.y}, {0, probeSize.y}};
    const Vector2 centre = GetBubblePoint();
    Vector2 normal;
    float time = 0.0f;
    return PolygonsCollide(probe, 4, shape, 4, Vector2(worldPoint.x - centre.x, worldPoint.y - centre.y), Vector2(),
                           normal, time);
}
