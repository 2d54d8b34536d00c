// Drawing pictures from their descriptions with the project's memory image, drawing context
// and system fonts.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "base/AppString.h"
#include "base/StringConvert.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/SysFont.h"
#include "tools/content/Pictures.h"

namespace content {
namespace {

RgbaColor Colour(uint32_t argb) {
    return RgbaColor(int32_t(argb >> 16 & 0xFF), int32_t(argb >> 8 & 0xFF), int32_t(argb & 0xFF), int32_t(argb >> 24));
}

// The colour lightened (percent > 0) or darkened (percent < 0).
uint32_t Shaded(uint32_t argb, float percent) {
    // The alpha is carried over unchanged; the loop treats blue, green and red alike. At 50
    // percent a channel of 100 moves halfway to 255 and becomes 178, at -50 it becomes 50.
    uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float c = float(argb >> shift & 0xFF);
        const float v = percent >= 0 ? c + (255.0f - c) * percent / 100.0f : c * (1.0f + percent / 100.0f);
        out |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return out;
}

// One font per family, size and weight for the whole run.
SysFont* FontFor(const std::string& family, int size, bool bold) {
    // The map owns the fonts and nothing is removed from it, so the returned pointers stay valid
    // after the call. A new key first yields an empty pointer, which the next lines fill.
    static std::map<std::tuple<std::string, int, bool>, std::unique_ptr<SysFont>> fonts;
    std::unique_ptr<SysFont>& font = fonts[{family, size, bold}];
    if (!font) font = std::make_unique<SysFont>(family, size, bold);
    return font.get();
}

struct Cell {
    int x, y, width, height;
    // Turns a coordinate into pixels from the cell's own corner. A far-edge value is still
    // negative, so it is added: in a cell 240 wide, -10 gives 230 and 50% gives 120.
    float Resolve(const Coord& c, bool vertical) const {
        const float extent = float(vertical ? height : width);
        if (c.percent) return extent * c.value / 100.0f;
        return c.fromFarEdge ? extent + c.value : c.value;
    }
};

struct Box {
    float left, top, right, bottom;
};

// The pixel columns [x0, x1) a shape covers on pixel row y, inset by `inset`; false when none.
bool ShapeSpan(const DrawStep& s, const Box& b, float inset, int y, int* x0, int* x1) {
    const float l = b.left + inset, r = b.right - inset, t = b.top + inset, btm = b.bottom - inset;
    // The row is sampled at its middle, so a row whose centre lies outside the shape is not
    // covered.
    const float cy = float(y) + 0.5f;
    if (r <= l || btm <= t || cy < t || cy > btm) return false;
    float from = l, to = r;
    if (s.kind == DrawStep::kEllipse) {
        // Half the width at this height follows from the ellipse equation. For a box of 10x10, row
        // 0 has dy = -0.9 and half = 2.18, so the span is [3, 7).
        const float rx = (r - l) / 2, ry = (btm - t) / 2;
        const float dy = (cy - (t + btm) / 2) / ry;
        if (dy * dy >= 1) return false;
        const float half = rx * std::sqrt(1 - dy * dy);
        from = (l + r) / 2 - half;
        to = (l + r) / 2 + half;
    } else if (s.kind == DrawStep::kRoundRect) {
        // The radius shrinks with the inset, so the inner corner shares its centre with the outer
        // one and the outline keeps its width around it. It is also held to half of the shorter
        // side, so opposite corners do not overlap.
        const float radius = std::max(0.0f, std::min({float(s.radius) - inset, (r - l) / 2, (btm - t) / 2}));
        const float edge = std::min(cy - t, btm - cy);
        if (edge < radius) {
            // Near the top or bottom the corner circle cuts both ends equally. With radius 4 on
            // row 0 the edge is 0.5 away, d is 3.5 and the cut about 2.06 pixels.
            const float d = radius - edge;
            const float cut = radius - std::sqrt(std::max(0.0f, radius * radius - d * d));
            from += cut;
            to -= cut;
        }
    }
    *x0 = int(std::lround(from));
    *x1 = int(std::lround(to));
    return *x1 > *x0;
}

void FillShape(Graphics& g, const DrawStep& s, const Box& b) {
    const int top = int(std::floor(b.top)), bottom = int(std::ceil(b.bottom));
    // A fully transparent outline counts as width 0, so the fill then reaches the edge of the box.
    // The height is kept at 1 or more because it is a divisor below.
    const float w = s.outline >> 24 != 0 ? float(s.outlineWidth) : 0.0f;
    const float innerTop = b.top + w, innerHeight = std::max(1.0f, b.bottom - b.top - 2 * w);
    for (int y = top; y < bottom; ++y) {
        int o0 = 0, o1 = 0, i0 = 0, i1 = 0;
        if (!ShapeSpan(s, b, 0, y, &o0, &o1)) continue;
        const bool inner = ShapeSpan(s, b, w, y, &i0, &i1);
        if (w > 0) {
            g.SetColor(Colour(s.outline));
            // Rows that miss the inner shape are all outline; others get just the two ends. The
            // fill does not lie over the outline, so a translucent fill shows what was there
            // before.
            if (!inner) {
                g.FillRect(o0, y, o1 - o0, 1);
            } else {
                g.FillRect(o0, y, i0 - o0, 1);
                g.FillRect(i1, y, o1 - i1, 1);
            }
        }
        if (inner && s.fill >> 24 != 0) {
            // Shading falls in bands of about 12 rows: flat areas stay flat enough to read a
            // colour from, at any place of the band.
            const int bands = std::clamp(int(innerHeight / 12.0f), 1, 8);
            // Held below 1 so that the last row stays in the last band.
            const float raw = std::clamp((float(y) + 0.5f - innerTop) / innerHeight, 0.0f, 0.999f);
            const float t = bands == 1 ? 0.5f : (std::floor(raw * float(bands)) + 0.5f) / float(bands);
            // A positive shade lightens the top and darkens the bottom. With shade 20 and 48 rows
            // there are four bands of +15, +5, -5 and -15 percent; under 24 rows there is one band
            // and the plain fill.
            g.SetColor(Colour(s.shade != 0 ? Shaded(s.fill, float(s.shade) * (1.0f - 2.0f * t)) : s.fill));
            g.FillRect(i0, y, i1 - i0, 1);
        }
    }
}

void DrawLabel(Graphics& g, const DrawStep& s, const Box& b) {
    SysFont* font = FontFor(s.font, s.size, s.bold);
    const AppString text = StringToWString(s.text);
    g.SetFont(font);
    const int width = font->StringWidth(text);
    const int x = int(std::lround(b.left + (b.right - b.left - float(width)) / 2));
    // The text block is centred by its full height, then the ascent is added because DrawString is
    // given the baseline.
    const int y = int(std::lround(b.top + (b.bottom - b.top - float(font->GetHeight())) / 2)) + font->GetAscent();
    // The outline is the text drawn at the eight neighbouring pixels. It must come before the
    // fill, which would otherwise be covered.
    if (s.outline >> 24 != 0) {
        g.SetColor(Colour(s.outline));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dy != 0) g.DrawString(text, x + dx, y + dy);
            }
        }
    }
    g.SetColor(Colour(s.fill));
    g.DrawString(text, x, y);
}

void DrawStepInCell(MemoryImage& image, Graphics& g, const DrawStep& s, const Cell& cell) {
    g.PushState();
    // From here g works in the cell's own coordinates and cuts off what leaves the cell; PopState
    // undoes both before the next cell.
    g.Translate(cell.x, cell.y);
    g.IntersectClip(0, 0, cell.width, cell.height);
    Box b{0, 0, float(cell.width), float(cell.height)};
    if (s.hasBox) {
        b = Box{cell.Resolve(s.box[0], false), cell.Resolve(s.box[1], true), cell.Resolve(s.box[2], false),
                cell.Resolve(s.box[3], true)};
    }
    switch (s.kind) {
        case DrawStep::kFill:
            g.SetColor(Colour(s.fill));
            g.FillRect(0, 0, cell.width, cell.height);
            break;
        case DrawStep::kRect:
        case DrawStep::kRoundRect:
        case DrawStep::kEllipse:
            FillShape(g, s, b);
            break;
        case DrawStep::kLine: {
            // The image draws one-pixel lines; wider ones are drawn side by side.
            const float dx = b.right - b.left, dy = b.bottom - b.top;
            // Copies are shifted across the line's main direction: a steep one sideways, a flat
            // one up and down. Width 3 gives shifts of -1, 0 and 1.
            const bool steep = std::fabs(dy) > std::fabs(dx);
            for (int i = 0; i < s.outlineWidth; ++i) {
                const float off = float(i) - float(s.outlineWidth - 1) / 2;
                const float ox = steep ? off : 0, oy = steep ? 0 : off;
                // This call goes to the image and not through g, so the cell's corner is added by
                // hand.
                image.DrawLine(cell.x + b.left + ox, cell.y + b.top + oy, cell.x + b.right + ox, cell.y + b.bottom + oy,
                               Colour(s.fill), 0);
            }
            break;
        }
        case DrawStep::kLabel:
            DrawLabel(g, s, b);
            break;
    }
    g.PopState();
}

}  // namespace

bool PaintPicture(const Picture& picture, std::vector<uint32_t>* pixels, SourceError* error) {
    MemoryImage image;
    image.Create(picture.width, picture.height);
    uint32_t* bits = image.GetBits();
    if (bits == nullptr) {
        *error = SourceError{picture.sourceFile, picture.sourceLine, "out of memory"};
        return false;
    }
    // Starts fully transparent, so pixels that no step touches keep alpha 0.
    std::fill(bits, bits + size_t(picture.width) * picture.height, 0u);
    Graphics g(&image);
    const int cellWidth = picture.width / picture.columns, cellHeight = picture.height / picture.rows;
    for (const DrawStep& step : picture.steps) {
        // Steps run in the outer loop, so later ones lie over earlier ones within a cell. Cell 0
        // stands for all cells.
        for (int n = 1; n <= picture.columns * picture.rows; ++n) {
            if (step.cell != 0 && step.cell != n) continue;
            // Cells are numbered from 1 along the rows: with three columns, cell 5 is in column 1
            // of row 1, counted from 0.
            const Cell cell{(n - 1) % picture.columns * cellWidth, (n - 1) / picture.columns * cellHeight, cellWidth,
                            cellHeight};
            DrawStepInCell(image, g, step, cell);
        }
    }
    bits = image.GetBits();
    pixels->assign(bits, bits + size_t(picture.width) * picture.height);
    return true;
}

}  // namespace content
