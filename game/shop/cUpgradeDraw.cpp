// Upgrade markers: hit test, the label with its sign and stars, and the recommendation tip.
#include <cmath>

#include "game/proto/cProtoDatabase.h"
#include "game/shop/ShopClock.h"
#include "game/shop/cUpgradeCatalog.h"
#include "game/util/GameUtils.h"
#include "game/util/HintWords.h"
#include "game/util/PolygonCollision.h"
#include "game/world/cWorld.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/data/ProfileRecords.h"
#include "gui/data/ProfileStore.h"
#include "gui/tables/TextTable.h"

namespace {

// Used for both the drawn size and the hit box, so a hovered marker also answers over the area it
// has grown into. A 64 wide marker reaches 32 from its centre, and 41.6 once hovered.
constexpr float kHoverScale = 1.3f;
constexpr float kTwoPi = 6.2831853f;
// The marker's size when its picture is missing (tests run without the common images).
constexpr float kFallbackMarkerWidth = 64.0f;
constexpr float kFallbackMarkerHeight = 40.0f;

// Gives null when there is no prototype database, so callers must check for null or pass the
// result to DrawWorldPicture, which ignores it.
MemoryImage* Common(const char* path) {
    const cProtoDatabase* db = GetProtoDatabase();
    return db ? db->GetCommonImage(path) : nullptr;
}
MemoryImage* LabelImage() { return Common("DATA\\ORDERS\\label.tga"); }

Vector2 MarkerSize() {
    const MemoryImage* label = LabelImage();
    if (label == nullptr) return Vector2(kFallbackMarkerWidth, kFallbackMarkerHeight);
    return Vector2(float(label->GetCellWidth()), float(label->GetCellHeight()));
}

// The image's cell of size (w, h) * scale centred on the world point, through the view.
void DrawWorldPicture(Graphics* g, const cWorld& world, Image* image, float cx, float cy, float scale,
                      const RgbaColor& colour, int32_t mode, int32_t cell) {
    if (image == nullptr) return;
    // Half extents in world units, taken before the view is applied: a 64 by 40 cell at scale 1.3
    // gives 41.6 and 26.
    const float hw = float(image->GetCellWidth()) * scale / 2, hh = float(image->GetCellHeight()) * scale / 2;
    const Vector2 corners[4] = {{cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}};
    QuadPoint quad[4];
    for (int i = 0; i < 4; ++i) {
        // Each corner goes through the view by itself, so the picture follows whatever the view
        // does to world positions.
        const Vector2 at = ViewWorldToScreen(world, corners[i]);
        quad[i] = {at.x, at.y};
    }
    const RgbaColor colours[4] = {colour, colour, colour, colour};
    DrawImageQuad(g, image, quad, colours, false, false, mode, cell);
}

}  // namespace

// Overlap test of a box of size probe centred on point against the marker's rectangle. Both shapes
// are built around the origin and only the offset between them is passed. With a 64 wide marker
// and a probe 10 wide, a point 40 to the side misses (32 + 5 = 37), but hits while hovered (41.6 +
// 5 = 46.6).
bool cUpgrade::HitTest(const Vector2& point, const Vector2& probe) const {
    // DrawMarker draws no label in these two cases, so there is nothing to point at.
    if (isLocation || IsFullyBought()) return false;
    const Vector2 size = MarkerSize();
    const float s = hovered ? kHoverScale : 1.0f;
    const float hw = size.x * s / 2, hh = size.y * s / 2;
    const Vector2 marker[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    const float pw = probe.x / 2, ph = probe.y / 2;
    const Vector2 box[4] = {{-pw, -ph}, {pw, -ph}, {pw, ph}, {-pw, ph}};
    Vector2 normal;
    float time = 1.0f;
    return PolygonsCollide(box, 4, marker, 4, Vector2(point.x - x, point.y - y), Vector2(), normal, time);
}

void cUpgrade::DrawMarker(Graphics* g, const cWorld& world, int32_t /*alpha*/) const {
    if (IsFullyBought()) return;
    // An upgrade that needs space stays hidden until the location is bought; without a catalogue
    // it stays hidden too.
    if (NextNeedsSpace() && !(catalogue && catalogue->IsLocationBought())) return;
    const cUpgradeItem* next = Item(level + 1);
    // Without a profile the money is 0, so only an upgrade costing nothing shows as affordable.
    const int32_t money = gCurrentProfile ? gCurrentProfile->money : 0;
    const RgbaColor colour =
        next && money >= next->cost ? RgbaColor(255, 255, 255, 255) : RgbaColor(180, 180, 255, 85);
    if (!isLocation) {
        // The normal label goes first and the enlarged passes land on top of it, so the order of
        // these calls matters.
        DrawLabel(g, world, colour, 0, 1.0f);
        if (hovered) {
            DrawLabel(g, world, colour, 0, kHoverScale);
            DrawLabel(g, world, RgbaColor(100, 100, 100, 255), 5, kHoverScale);
        }
    }
    // Outside the isLocation test, because a location draws no label but can still carry the tip.
    if (recommended) DrawRecommendation(g, world);
}

void cUpgrade::DrawLabel(Graphics* g, const cWorld& world, const RgbaColor& colour, int32_t mode, float s) const {
    MemoryImage* label = LabelImage();
    DrawWorldPicture(g, world, label, x, y, s, colour, mode, 0);
    MemoryImage* sign = Common(level == 0 ? "DATA\\ORDERS\\bill.tga" : "DATA\\ORDERS\\green_arrow.tga");
    // The offset is not multiplied by s, so the sign keeps its place relative to the centre while
    // the label grows.
    DrawWorldPicture(g, world, sign, x + 2, y - 7, s, colour, mode, 0);
    MemoryImage* star = Common("DATA\\IMAGES\\MENU\\star3.tga");
    // Label and sign are already drawn if present; only the stars need both pictures' sizes.
    if (star == nullptr || label == nullptr) return;
    const float sw = float(star->GetCellWidth()), sh = float(star->GetCellHeight());
    const float lw = float(label->GetCellWidth()), lh = float(label->GetCellHeight());
    // Puts the first star against the label's right edge with the bottoms level. For a 64 by 40
    // label and a 16 by 16 star at scale 1, its centre is at x + 40, y + 12.
    const float sx = x + s * (sw + lw) / 2;
    float sy = y + s * (lh - sh) / 2;
    for (int32_t i = 0; i < NextRating(); ++i) {
        DrawWorldPicture(g, world, star, sx, sy, s, colour, mode, 0);
        // Each further star climbs half a star height and overlaps the one before: y + 12, y + 4,
        // y - 4.
        sy -= s * sh / 2;
    }
}

void cUpgrade::DrawRecommendation(Graphics* g, const cWorld& world) const {
    MemoryImage* base = Common("DATA\\IMAGES\\TUTORIAL\\arr_base.tga");
    MemoryImage* toRight = Common("DATA\\IMAGES\\TUTORIAL\\arr_left.tga");
    MemoryImage* toLeft = Common("DATA\\IMAGES\\TUTORIAL\\arr_right.tga");
    if (base == nullptr || toRight == nullptr || toLeft == nullptr) return;
    // A location's position is used directly as screen coordinates, shifted by 700; other upgrades
    // are placed through the world view.
    const Vector2 anchor = isLocation ? Vector2(x + 700.0f, y) : ViewWorldToScreen(world, Vector2(x, y));
    // Swings between 0 and 15 pixels once per 1000 clock units: 7.5 at 0, 15 at 250, 0 at 750.
    const float bob = 15.0f * (0.5f * std::sin(kTwoPi * float(gShopClock % 1000) / 1000.0f) + 0.5f);
    const int32_t bw = base->GetCellWidth(), bh = base->GetCellHeight();
    int32_t boxLeft = 0;
    // Tested on the anchor without the bob, so the tip can't change sides in the middle of a
    // swing. With a 40 wide arrow and a 200 wide plate, anchors left of 784 get the plate on their
    // right.
    if (int32_t(std::lround(anchor.x)) < 1024 - (toRight->GetCellWidth() + bw)) {
        const int32_t ax = int32_t(std::lround(anchor.x + bob));
        g->DrawImage(toRight, ax, int32_t(std::lround(anchor.y)) - toRight->GetCellHeight() / 2);
        // The plate overlaps the arrow by 5 pixels, so no gap shows between them.
        boxLeft = ax + toRight->GetCellWidth() - 5;
    } else {
        // Mirrored case: the bob is subtracted so that the arrow still moves away from the anchor,
        // and its width is taken off because images are placed by their left edge.
        const int32_t ax = int32_t(std::lround(anchor.x - bob)) - toLeft->GetCellWidth();
        g->DrawImage(toLeft, ax, int32_t(std::lround(anchor.y)) - toLeft->GetCellHeight() / 2);
        boxLeft = ax + 5 - bw;
    }
    const int32_t boxTop = int32_t(std::lround(anchor.y)) - bh / 2;
    g->DrawImage(base, boxLeft, boxTop);
    g->SetColor(kHintWords);  // on the light plate
    if (HasGuiServices()) g->SetFont(Services().GetFont("FONT_TEXT"));
    const std::u16string& text = recommendedText.empty() ? GetTextByKey("shopBuyRecommended") : recommendedText;
    // Insets the text by 4 pixels at the left and right and 6 at the top.
    g->DrawWrappedText(IntRect{boxLeft + 4, boxTop + 6, bw - 8, bh - 8}, text, 24, 0);
}
