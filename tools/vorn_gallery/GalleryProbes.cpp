/*
 * Picks points on a list of GUI objects whose colours can be told from the picture data alone, and
 * writes them as text lines. FindProbes walks the list and hands FindProbe the picture columns
 * that a sprite, button or check box may show. FindProbe then looks for a spot that is flat in all
 * those columns and not covered by another object. List order matters throughout: later objects
 * count as lying on top, and the first as the ground the others stand on. FindBackgroundPoint does
 * the reverse and looks for a spot clear of the other objects.
 */
#include "tools/vorn_gallery/GalleryProbes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/memory/MemoryImage.h"
#include "gui/layout/ObjectTypes.h"
#include "gui/objects/sObjButton.h"
#include "gui/objects/sObjCheck.h"
#include "gui/objects/sObjSprite.h"

namespace {

// A spot 7 texels wide and 3 high whose texels differ by at most 4 per channel from its
// middle one, all opaque: wide enough for a pointer, and it allows a vertical gradient.
constexpr int32_t kFlatRadius = 3;
constexpr int32_t kFlatRows = 1;
constexpr int32_t kFlatTolerance = 4;

// A range test on type codes: it holds only while the codes of the drawn types lie together
// between these two.
bool Drawn(const sObj& o) {
    const uint32_t t = o.GetTypeCode();
    return t >= kObjTypeSprite && t <= kObjTypeLeaf;
}

// Corners run top left, top right, bottom right, bottom left. The strict comparisons also turn
// down mirrored and empty quads, so the scales in FindProbe are positive.
bool AxisAligned(const sQuad& q) {
    return q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x &&
           q[1].x > q[0].x && q[3].y > q[0].y;
}

// The texel of column `column` (1-based, row 1) at (u, v) of the cel.
uint32_t Texel(const uint32_t* bits, int32_t width, int32_t celWidth, int32_t column, int32_t u,
               int32_t v) {
    // With cels 40 texels wide, column 3 and u 5 read x = 85 of the picture.
    return bits[static_cast<size_t>(v) * static_cast<size_t>(width) +
                static_cast<size_t>((column - 1) * celWidth + u)];
}

bool Near(uint32_t a, uint32_t b) {
    // Shifts 0, 8 and 16 cover blue, green and red; alpha is left to FlatSpot, which demands full
    // opacity.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t d = static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
        if (d > kFlatTolerance || d < -kFlatTolerance) return false;
    }
    return true;
}

// Reads around (u, v) without bounds checks, so the caller must keep three texels free at the
// sides and one above and below.
bool FlatSpot(const uint32_t* bits, int32_t width, int32_t celWidth, int32_t column, int32_t u,
              int32_t v) {
    const uint32_t c = Texel(bits, width, celWidth, column, u, v);
    // Any transparency would let what lies behind mix into the colour on screen.
    if ((c >> 24) != 0xFF) return false;
    for (int32_t dv = -kFlatRows; dv <= kFlatRows; ++dv)
        for (int32_t du = -kFlatRadius; du <= kFlatRadius; ++du) {
            const uint32_t t = Texel(bits, width, celWidth, column, u + du, v + dv);
            if ((t >> 24) != 0xFF || !Near(t, c)) return false;
        }
    return true;
}

// The object's colour scales each channel, with values above 255 taken as 255: a red of 200 under
// a tint of 128 gives 200 * 128 / 255 = 100. Alpha is dropped from the result.
uint32_t Tinted(uint32_t argb, const sObj& o) {
    const uint32_t r = ((argb >> 16) & 0xFF) * std::min<uint32_t>(o.GetRed(), 255) / 255;
    const uint32_t g = ((argb >> 8) & 0xFF) * std::min<uint32_t>(o.GetGreen(), 255) / 255;
    const uint32_t b = (argb & 0xFF) * std::min<uint32_t>(o.GetBlue(), 255) / 255;
    return (r << 16) | (g << 8) | b;
}

}  // namespace

// Fills probe only when it returns true. The columns are the pictures the object can show, and
// their order becomes the order of probe.colors.
bool FindProbe(const sObjList& objects, size_t index, MemoryImage* picture,
               const std::vector<int32_t>& columns, GalleryProbe& probe) {
    const sObj& o = *objects[index];
    const sQuad& q = o.GetRestCorners();
    // The texel to screen mapping below holds only for an upright rectangle, and the colours only
    // for a fully opaque object.
    if (picture == nullptr || !AxisAligned(q) || o.GetAlpha() != 255) return false;
    const uint32_t* bits = picture->GetBits();
    const int32_t width = picture->GetWidth();
    const int32_t celWidth = picture->GetCellWidth();
    const int32_t celHeight = picture->mNumRows > 0 ? picture->GetHeight() / picture->mNumRows : 0;
    // A cel must hold at least one whole flat spot, so 7 by 3 texels is the smallest accepted.
    if (bits == nullptr || celWidth <= 2 * kFlatRadius || celHeight <= 2 * kFlatRows) return false;
    // A column outside the picture would make Texel read beyond its row, so the whole object is
    // turned down.
    for (int32_t c : columns)
        if (c < 1 || c > picture->mNumCols) return false;

    // Spots nearest to a fifth of the way in from the left, half way down: clear of a centred
    // caption or label.
    const float aimU = static_cast<float>(celWidth) * 0.2f, aimV = static_cast<float>(celHeight) * 0.5f;
    struct Spot {
        float distance;
        int32_t u, v;
    };
    std::vector<Spot> spots;
    // The margins keep the neighbourhood inside the cel, so FlatSpot never reads into the next
    // column. A cel 7 texels wide leaves only u = 3.
    for (int32_t v = kFlatRows; v < celHeight - kFlatRows; ++v)
        for (int32_t u = kFlatRadius; u < celWidth - kFlatRadius; ++u)
            spots.push_back({std::hypot(static_cast<float>(u) - aimU, static_cast<float>(v) - aimV), u, v});
    // Equal distances are settled by row and then column. std::sort does not keep the order of
    // equals, so without this the chosen spot could differ between library builds.
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
        return a.distance < b.distance || (a.distance == b.distance && (a.v < b.v || (a.v == b.v && a.u < b.u)));
    });
    const float scaleX = (q[1].x - q[0].x) / static_cast<float>(celWidth);
    const float scaleY = (q[3].y - q[0].y) / static_cast<float>(celHeight);
    for (const Spot& s : spots) {
        bool flat = true;
        // The same spot has to be flat in each column, so that one screen position has a known
        // colour in every state.
        for (int32_t c : columns) flat = flat && FlatSpot(bits, width, celWidth, c, s.u, s.v);
        if (!flat) continue;
        // The half aims at the middle of the texel: a cel 100 wide drawn over 200 pixels has scale
        // 2, so u = 20 lands 41 pixels from the left edge.
        const float x = q[0].x + (static_cast<float>(s.u) + 0.5f) * scaleX;
        const float y = q[0].y + (static_cast<float>(s.v) + 0.5f) * scaleY;
        bool covered = false;
        // Only objects later in the list can cover this one. Their visibility is not asked, so a
        // hidden object rules a spot out too.
        for (size_t later = index + 1; later < objects.size() && !covered; ++later)
            covered = Drawn(*objects[later]) && PointInQuad(objects[later]->GetRestCorners(), x, y);
        if (covered) continue;
        probe.name = o.GetName();
        probe.x = static_cast<int32_t>(x);
        probe.y = static_cast<int32_t>(y);
        probe.colors.clear();
        for (int32_t c : columns) probe.colors.push_back(Tinted(Texel(bits, width, celWidth, c, s.u, s.v), o));
        return true;
    }
    return false;
}

std::vector<GalleryProbe> FindProbes(const sObjList& objects) {
    std::vector<GalleryProbe> probes;
    for (size_t i = 0; i < objects.size(); ++i) {
        const sObj* o = objects[i];
        // Objects with animations are passed over, as their rest corners and colours may not be
        // what is on screen.
        if (!o->IsVisible() || !o->GetAnimations().empty()) continue;
        GalleryProbe probe;
        bool found = false;
        if (o->GetTypeCode() == kObjTypeSprite) {
            const auto* s = dynamic_cast<const sObjSprite*>(o);
            // A running cell animation changes the column shown, and additive drawing mixes in the
            // background, so neither has one colour to expect.
            if (s != nullptr && !s->IsCellAnimationPlaying() && !s->IsAdditive())
                found = FindProbe(objects, i, s->GetImage(), {s->GetColumn()}, probe);
        } else if (o->GetTypeCode() == kObjTypeButton) {
            const auto* b = dynamic_cast<const sObjButton*>(o);
            // Only buttons placed directly on the first object count. Their colours come out in
            // the order normal, hover, pressed.
            if (b != nullptr && b->GetParent() == objects.front())
                found = FindProbe(objects, i, b->GetImage(),
                                  {b->GetCell(kButtonNormal), b->GetCell(kButtonHover), b->GetCell(kButtonPressed)},
                                  probe);
        } else if (o->GetTypeCode() == kObjTypeCheck) {
            const auto* c = dynamic_cast<const sObjCheck*>(o);
            if (c != nullptr)
                found = FindProbe(objects, i, c->GetImage(),
                                  {c->GetCell(kCheckUnchecked), c->GetCell(kCheckChecked)}, probe);
        }
        // Objects without a usable spot are left out, so the result can be shorter than the list
        // and keeps its order.
        if (found) probes.push_back(probe);
    }
    return probes;
}

bool FindBackgroundPoint(const sObjList& objects, int32_t width, int32_t height, int32_t& x,
                         int32_t& y) {
    // Tries a 16-pixel grid row by row from (8, 8), and the first free point wins.
    for (int32_t py = 8; py < height; py += 16) {
        for (int32_t px = 8; px < width; px += 16) {
            bool free = true;
            // Starts at 1 because the first object is the ground itself. For each other object,
            // the point and four more 12 pixels away along the diagonals must lie outside.
            for (size_t i = 1; i < objects.size() && free; ++i) {
                const sObj& o = *objects[i];
                const sQuad& q = o.GetRestCorners();
                // Corners 0 and 2 are opposite, so together they tell whether the object spans the
                // window; such an object counts as background and is skipped.
                const bool fullWindow = q[0].x <= 0 && q[0].y <= 0 && q[2].x >= static_cast<float>(width) &&
                                        q[2].y >= static_cast<float>(height);
                if (fullWindow || !Drawn(o)) continue;
                // A margin, so that a moving or growing neighbour stays clear.
                for (int32_t d = -12; d <= 12 && free; d += 12)
                    free = !PointInQuad(q, static_cast<float>(px + d), static_cast<float>(py + d)) &&
                           !PointInQuad(q, static_cast<float>(px - d), static_cast<float>(py + d));
            }
            if (free) {
                x = px;
                y = py;
                return true;
            }
        }
    }
    return false;
}

// A prefix "probe" and an object "Ok" at (120, 45) with one orange colour give "probe Ok 120 45
// ff8000".
std::string ProbeLine(const std::string& prefix, const GalleryProbe& probe) {
    std::string line = prefix + " " + probe.name + " " + std::to_string(probe.x) + " " + std::to_string(probe.y);
    for (uint32_t c : probe.colors) {
        // The mask below leaves at most six hex digits, so they fit with their terminator.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x", c & 0xFFFFFFu);
        line += " ";
        line += hex;
    }
    return line;
}
