// Customer: the body and its overlays (wish bubble, hearts, tip coins, activity and dance
// pictures) drawn through the world view, and picking by the wish bubble.
#include <algorithm>
#include <cmath>

#include "game/actors/cCustomer.h"
#include "game/actors/cCustomerHost.h"
#include "game/level/LevelWords.h"
#include "game/level/cGameAction.h"
#include "game/util/GameUtils.h"
#include "game/util/PolygonCollision.h"
#include "game/world/WorldView.h"
#include "graphics/memory/MemoryImage.h"

namespace {

// Draws the customer's sprite and, from the seat queue up to using things, the overlays above it.
// The overlays are placed in world units from GetHeadPoint, and ScreenQuad turns them into screen
// quads at the last moment, so they follow the view's transform. DrawBubbleState picks opacity and
// size for a wish, then DrawWishBubble paints it. HitTest builds its box from the same
// BubbleCentre, so a change to the bubble's place moves its picking area too. Pictures are fetched
// by path from the host on each use.
constexpr const char* kWantEmpty = "DATA\\ORDERS\\want_empty.tga";
constexpr const char* kWantOrder = "DATA\\ORDERS\\want_order.tga";
constexpr const char* kWait = "DATA\\ORDERS\\wait.tga";
constexpr const char* kHeartFull = "DATA\\ORDERS\\heart_full.tga";
constexpr const char* kHeartEmpty = "DATA\\ORDERS\\heart_empty.tga";
constexpr const char* kCoin = "DATA\\ORDERS\\bonus_money.tga";
constexpr const char* kFillEmpty = "DATA\\ORDERS\\fill_empty.tga";
constexpr const char* kFillBook = "DATA\\ORDERS\\fill_book.tga";
constexpr const char* kFillNotebook = "DATA\\ORDERS\\fill_notebook.tga";
constexpr const char* kFillPhone = "DATA\\ORDERS\\fill_phone.tga";
constexpr const char* kDance = "DATA\\ORDERS\\dance.tga";

// Without a host this gives null, which the helpers below accept: a null picture has size 0 and is
// not drawn, so layout code needs no checks of its own.
MemoryImage* Picture(const char* path) {
    cCustomerHost* host = GetCustomerHost();
    return host ? host->CommonImage(path) : nullptr;
}

float CellW(const MemoryImage* image) { return image ? float(image->GetCellWidth()) : 0.0f; }
float CellH(const MemoryImage* image) { return image ? float(image->GetCellHeight()) : 0.0f; }

void Fill(RgbaColor out[4], int r, int g, int b, int a) {
    for (int i = 0; i < 4; ++i) out[i] = RgbaColor(r, g, b, a);
}

// The screen quad of a world rectangle.
void ScreenQuad(QuadPoint quad[4], float left, float top, float right, float bottom) {
    const WorldView& view = PublishedWorldView();
    const Vector2 corners[4] = {view.ToScreen({left, top}), view.ToScreen({right, top}),
                                view.ToScreen({right, bottom}), view.ToScreen({left, bottom})};
    for (int i = 0; i < 4; ++i) quad[i] = QuadPoint{corners[i].x, corners[i].y};
}

// A cell of the picture centred on a world point at a scale.
void DrawCentred(Graphics* g, MemoryImage* image, const Vector2& centre, float scale, const RgbaColor colours[4],
                 int32_t mode, int32_t cell = 0) {
    if (!image) return;
    const float w = CellW(image) * scale, h = CellH(image) * scale;
    QuadPoint quad[4];
    ScreenQuad(quad, centre.x - w / 2.0f, centre.y - h / 2.0f, centre.x + w / 2.0f, centre.y + h / 2.0f);
    DrawImageQuad(g, image, quad, colours, false, false, mode, cell);
}

// The left part (width in picture pixels) of a picture centred on a world point.
void DrawLeftPart(Graphics* g, MemoryImage* image, const Vector2& centre, float scale, float width,
                  const RgbaColor colours[4], int32_t mode) {
    if (!image) return;
    const float w = CellW(image) * scale, h = CellH(image) * scale;
    const float left = centre.x - w / 2.0f, top = centre.y - h / 2.0f;
    QuadPoint quad[4];
    ScreenQuad(quad, left, top, left + width * scale, top + h);
    DrawImageQuadPart(g, image, quad, colours, false, false, mode, 0.0f, 0.0f, width, CellH(image));
}

}  // namespace

// Only x comes from the sprite box (its middle). The y is the customer's own position, so the
// overlay heights of 120 to 160 are measured from there and not from the top of the sprite.
Vector2 cCustomer::GetHeadPoint() const {
    return Vector2(mSprite.GetBoxPosition().x + mSprite.GetBoxSize().x / 2.0f + GetPosition().x, GetPosition().y);
}

// Half the picture height is taken off as well, so the bubble's lower edge stays 140 above the
// position whatever the picture's size.
Vector2 cCustomer::BubbleCentre() const {
    const Vector2 head = GetHeadPoint();
    return Vector2(head.x, head.y - 140.0f - CellH(Picture(kWantEmpty)) / 2.0f);
}

// Takes off the full height where BubbleCentre takes half, so this is the middle of the bubble's
// upper edge.
void cCustomer::GetBubbleScreenPos(int32_t& x, int32_t& y) const {
    const Vector2 head = GetHeadPoint();
    const Vector2 at = PublishedWorldView().ToScreen(Vector2(head.x, head.y - 140.0f - CellH(Picture(kWantEmpty))));
    x = int32_t(std::lround(at.x));
    y = int32_t(std::lround(at.y));
}

void cCustomer::Draw(Graphics* g, const RgbaColor colours[4], int32_t mode) {
    if (!HasAnimImage()) return;
    mSprite.Draw(g, GetPosition(), colours, mode);
    RgbaColor pass[4];
    if (HasFlag(kFlagHighlight)) {
        Fill(pass, 140, 140, 140, 255);
        mSprite.Draw(g, GetPosition(), pass, 5);
    }
    // These range checks depend on the numeric order of CustomerState. A new state placed between
    // the bounds gets hearts, and one from 14 to 18 gets the wish bubble as well.
    if (mState < kCustInSeatQueue || mState > kCustUsing) return;
    if (mState >= kCustWishing && mState <= kCustWishFinished) DrawBubbleState(g, colours, mode);
    // The activity picture needs a live wish of one of the three kinds DrawActivityBar has a
    // picture for, and some mood left. It is drawn in opaque white, whatever colours the caller
    // passed.
    if ((mState == kCustReactingToService || mState == kCustUsing) && mMood > 0 && mWish &&
        (mWish->kind == 2 || mWish->kind == 3 || mWish->kind == 17)) {
        Fill(pass, 255, 255, 255, 255);
        DrawActivityBar(g, pass, 0, 1.0f);
    }
    if (mState == kCustDancing) DrawDanceBubble(g, colours, mode, 1.0f);
    DrawHearts(g, colours, mode, 1.0f);
    DrawBonusCoins(g, colours, mode, 1.0f);
    // A very happy customer gets a second row of hearts that swells and fades once per 1000 units
    // of age. At phase 500 the grey is 70 and the scale 1.25; at 999 the grey has reached 0, so
    // the jump back to scale 1 is not seen.
    if (GetMoodLevel() >= 5) {
        const int32_t phase = mAge % 1000;
        const int32_t v = (1000 - phase) * 140 / 1000;
        Fill(pass, v, v, v, 255);
        DrawHearts(g, pass, 5, 1.0f + float(phase) * 0.5f / 1000.0f);
    }
}

// The caller's colours are ignored: opacity comes from mServable, so a wish that cannot be served
// yet shows faintly at 80 instead of 255.
void cCustomer::DrawBubbleState(Graphics* g, const RgbaColor[4], int32_t mode) {
    const int32_t base = mServable ? 255 : 80;
    const bool highlighted = HasFlag(kFlagHighlight);
    RgbaColor pass[4];
    if (mWishTimer < 300) {
        const float t = float(mWishTimer) / 300.0f;
        // The pop-in curve starts at 0.05, overshoots to about 1.28 at t = 2/3 (timer 200) and
        // ends at exactly 1.0, so the steady drawing below takes over without a jump. Opacity
        // rises in step: at timer 150 a servable wish has 128.
        const float s = 0.45f * std::sin(4.712389f * t + 4.712389f) + 0.5f * t + 0.5f;
        Fill(pass, 255, 255, 255, int(std::lround(t * float(base))));
        if (!highlighted) {
            DrawWishBubble(g, pass, 0, s);
            return;
        }
        // The added 0.3 ends at the 1.3 used for the steady highlighted bubble, which is also the
        // scale HitTest uses.
        DrawWishBubble(g, pass, 0, s + 0.3f);
        const int grey = int(std::lround(t * 100.0f));
        Fill(pass, grey, grey, grey, 255);
        DrawWishBubble(g, pass, 5, s + 0.3f);
        return;
    }
    Fill(pass, 255, 255, 255, base);
    if (!highlighted) {
        DrawWishBubble(g, pass, mode, 1.0f);
        return;
    }
    DrawWishBubble(g, pass, mode, 1.3f);
    const int grey = mQueueNumber >= 1 && mQueueNumber <= 9 ? 64 : 100;
    Fill(pass, grey, grey, grey, 255);
    DrawWishBubble(g, pass, 5, 1.3f);
}

void cCustomer::DrawWishBubble(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale) {
    const Vector2 centre = BubbleCentre();
    DrawCentred(g, Picture(kWantEmpty), centre, scale, colours, mode);
    // A finished wish takes precedence over mWish, so the wait picture replaces the order picture
    // until the state changes.
    if (mState == kCustWishFinished && mFinishedWish) {
        DrawCentred(g, Picture(kWait), centre, scale, colours, mode);
    } else if (mWish && mWish->kind >= 0 && mWish->kind <= 25) {
        cCustomerHost* host = Host();
        DrawCentred(g, host ? host->OrderImage(mWish->kind) : nullptr, Vector2(centre.x, centre.y - 7.0f), scale,
                    colours, mode);
    }
    // Cells count from 0, so queue number 3 shows cell 2. Outside 1 to 9 no number is drawn.
    if (mQueueNumber >= 1 && mQueueNumber <= 9)
        DrawCentred(g, Picture(kWantOrder), Vector2(centre.x + 20.0f, centre.y - 20.0f), scale, colours, mode,
                    mQueueNumber - 1);
}

void cCustomer::DrawActivityBar(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale) {
    MemoryImage* frame = Picture(kFillEmpty);
    const Vector2 head = GetHeadPoint();
    const Vector2 centre(head.x, head.y - 120.0f - CellH(frame) / 2.0f);
    DrawCentred(g, frame, centre, scale, colours, mode);
    const int kind = mWish ? mWish->kind : kWishNone;
    const char* fill = kind == 2 ? kFillBook : kind == 3 ? kFillNotebook : kind == 17 ? kFillPhone : nullptr;
    if (fill) DrawCentred(g, Picture(fill), centre, scale, colours, mode);
}

void cCustomer::DrawDanceBubble(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale) {
    MemoryImage* bubble = Picture(kWantEmpty);
    const Vector2 head = GetHeadPoint();
    const Vector2 centre(head.x, head.y - 120.0f - CellH(bubble) / 2.0f);
    DrawCentred(g, bubble, centre, scale, colours, mode);
    DrawCentred(g, Picture(kDance), centre, scale, colours, mode);
}

// Gives the factor for both picture size and spacing. A row 120 wide alone gets 90 / 120 = 0.75.
// With a partner's head 60 away the room is 52, and 52 / 120 is raised to the floor of 0.5; the
// floor also catches a negative room when the heads nearly coincide.
float cCustomer::RowFit(float rowWidth) const {
    // A row is at most as wide as a guest, so that the rows of guests side by side in a full
    // room do not run together; two guests at one table sit closer still, and each row keeps
    // to its half of the space between their heads, less a gap.
    constexpr float kWidest = 90.0f, kGap = 8.0f, kSmallest = 0.5f;
    if (rowWidth <= 0.0f) return 1.0f;
    float room = kWidest;
    if (mPartner != nullptr && mSeat != nullptr && mPartner->mSeat == mSeat)
        room = std::min(room, std::fabs(mPartner->GetHeadPoint().x - GetHeadPoint().x) - kGap);
    return room >= rowWidth ? 1.0f : std::max(kSmallest, room / rowWidth);
}

void cCustomer::DrawHearts(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale) {
    if (mMood < 1) return;
    MemoryImage* empty = Picture(kHeartEmpty);
    MemoryImage* full = Picture(kHeartFull);
    const Vector2 head = GetHeadPoint();
    const float fit = RowFit(5.0f * CellW(empty));
    scale *= fit;
    // The spacing takes the fit but not the caller's scale, so in the swelling pass each heart
    // grows around its own centre and the row does not spread.
    const float w = CellW(empty) * fit;
    const float y = head.y - 160.0f;
    const float first = head.x - 5.0f * w / 2.0f + w / 2.0f;
    for (int i = 0; i < 5; ++i) DrawCentred(g, empty, Vector2(first + float(i) * w, y), scale, colours, mode);
    const int32_t level = GetMoodLevel();
    const int32_t fullCount = level < 5 ? level : 5;
    for (int i = 0; i < fullCount; ++i) DrawCentred(g, full, Vector2(first + float(i) * w, y), scale, colours, mode);
    // From level 5 on all five hearts are full, and a remainder would land on a sixth place. Below
    // that the remainder fills part of the next heart: 50000 points at 20000 per heart leave
    // 10000, half a heart. Slivers under a pixel are skipped.
    if (level <= 4) {
        const float part = CellW(full) * float(mMood % kMoodPerHeart) / float(kMoodPerHeart);
        if (part > 0.99f) DrawLeftPart(g, full, Vector2(first + float(level) * w, y), scale, part, colours, mode);
    }
}

void cCustomer::DrawBonusCoins(Graphics* g, const RgbaColor colours[4], int32_t mode, float scale) {
    if (mState < kCustWishing || mState > kCustWishFinished) return;
    if (mBonusTimer < 1 || mBonusHearts < 1) return;
    MemoryImage* coin = Picture(kCoin);
    const Vector2 head = GetHeadPoint();
    const float fit = RowFit(float(mBonusHearts) * CellW(coin));
    scale *= fit;
    const float w = CellW(coin) * fit;
    const float y = head.y - 125.0f;
    // The row is centred for mBonusHearts coins, not for the coins the timer still fills, so the
    // coins keep their places as the timer changes. A timer worth 2.5 coins draws two whole ones
    // and the left half of a third.
    const float first = head.x - float(mBonusHearts) * w / 2.0f + w / 2.0f;
    const int32_t full = mBonusTimer / kBonusPerCoin;
    for (int i = 0; i < full; ++i) DrawCentred(g, coin, Vector2(first + float(i) * w, y), scale, colours, mode);
    const float part = CellW(coin) * (float(mBonusTimer) / float(kBonusPerCoin) - float(full));
    if (part > 0.99f) DrawLeftPart(g, coin, Vector2(first + float(full) * w, y), scale, part, colours, mode);
}

// Only a customer in kCustWishing or kCustBeingServed can be picked, and only by its bubble, not
// its body. The test works in world units on the bubble's full rectangle, so its transparent
// corners count too. The tolerance is unused.
bool cCustomer::HitTest(const Vector2& worldPoint, int32_t, const Vector2& probeSize) {
    if (!IsWaitingForWaiter() && !IsCancellable()) return false;
    MemoryImage* bubble = Picture(kWantEmpty);
    if (!bubble) return false;
    const float scale = HasFlag(kFlagHighlight) ? 1.3f : 1.0f;
    const Vector2 c = BubbleCentre();
    const float hw = CellW(bubble) * scale / 2.0f, hh = CellH(bubble) * scale / 2.0f;
    const Vector2 shape[4] = {{c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}};
    const Vector2 p = worldPoint;
    // The probe reaches right and down from worldPoint, which is its upper left corner and not its
    // middle. Both velocities passed below are zero, so this is a plain overlap test.
    const Vector2 probe[4] = {
        {p.x, p.y}, {p.x + probeSize.x, p.y}, {p.x + probeSize.x, p.y + probeSize.y}, {p.x, p.y + probeSize.y}};
    Vector2 normal;
    float time = 0.0f;
    return PolygonsCollide(probe, 4, shape, 4, Vector2(), Vector2(), normal, time);
}
