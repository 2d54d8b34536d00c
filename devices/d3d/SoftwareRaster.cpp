#include "devices/d3d/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "devices/d3d/PixelMath.h"
#include "devices/d3d/SoftwareSpans.h"
#include "devices/d3d/SpanRows.h"

namespace platform::d3d {
namespace {

// Interpolated attributes: diffuse a, r, g, b; s and t of both stages; 1/w.
enum Attr { kA, kR, kG, kB, kS0, kT0, kS1, kT1, kW, kAttrs };

struct Plane {
    double at0[kAttrs];  // value at the first vertex
    double dx[kAttrs];
    double dy[kAttrs];
    double x0, y0;
};

void VertexAttrs(const RasterState& st, const ScreenVertex& v, bool perspective, double* out) {
    out[kA] = Ch(v.diffuse, 24);
    out[kR] = Ch(v.diffuse, 16);
    out[kG] = Ch(v.diffuse, 8);
    out[kB] = Ch(v.diffuse, 0);
    for (int s = 0; s < 2; ++s) {
        const TextureView& t = st.stage[s].texture;
        out[kS0 + 2 * s] = st.stage[s].hasTexture ? double{v.tex[s][0]} * t.width - 0.5 : 0.0;
        out[kT0 + 2 * s] = st.stage[s].hasTexture ? double{v.tex[s][1]} * t.height - 0.5 : 0.0;
    }
    out[kW] = v.rhw;
    if (perspective)
        for (int k = 0; k < kW; ++k) out[k] *= v.rhw;
}

int64_t ToFixed(double v) {
    const double f = v * 65536.0;
    if (!(f > -4.0e15 && f < 4.0e15)) return 0;
    return static_cast<int64_t>(f >= 0 ? f + 0.5 : f - 0.5);
}

uint8_t* TargetAt(const TargetView& t, int32_t x, int32_t y) {
    return t.pixels + static_cast<size_t>(y) * t.pitch + static_cast<size_t>(x) * t.bytes;
}

uint32_t ClampChannel(double v) {
    const long r = std::lround(v);
    return static_cast<uint32_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

bool LinearFor(const StageSetup& g, const Plane& p, int s) {
    const double sx = p.dx[kS0 + 2 * s], tx = p.dx[kT0 + 2 * s];
    const double sy = p.dy[kS0 + 2 * s], ty = p.dy[kT0 + 2 * s];
    const double scale = std::max(sx * sx + tx * tx, sy * sy + ty * ty);
    const uint32_t filter = scale > 1.0001 ? g.minFilter : g.magFilter;
    return filter == D3DTFG_LINEAR;
}

// One pixel of the general path, attributes given at the pixel centre.
void GeneralPixel(const RasterState& st, const double* a, bool perspective, const bool* linear,
                  uint32_t specular, uint8_t* out) {
    const double w = perspective && a[kW] != 0.0 ? 1.0 / a[kW] : 1.0;
    const uint32_t diffuse = ClampChannel(a[kA] * w) << 24 | ClampChannel(a[kR] * w) << 16 |
                             ClampChannel(a[kG] * w) << 8 | ClampChannel(a[kB] * w);
    uint32_t texel[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    for (int s = 0; s < st.stages; ++s) {
        const StageSetup& g = st.stage[s];
        if (!g.hasTexture || !g.usesTexture) continue;
        texel[s] = Sample(g, ToFixed(a[kS0 + 2 * s] * w), ToFixed(a[kT0 + 2 * s] * w), linear[s]);
    }
    const uint32_t src = Shade(st, diffuse, specular, texel);
    const uint32_t dst = ReadTarget(st.target, out);
    WriteTarget(st.target, out, BlendPixel(st, src, dst));
}

struct Edge {
    double x0, y0, slope;
    double XAt(double y) const { return x0 + (y - y0) * slope; }
};

// Edges run from their upper end, so two triangles sharing an edge find the same x on every row.
Edge MakeEdge(const ScreenVertex& a, const ScreenVertex& b) {
    const ScreenVertex& top = (a.y < b.y || (a.y == b.y && a.x < b.x)) ? a : b;
    const ScreenVertex& bottom = &top == &a ? b : a;
    const double dy = double{bottom.y} - top.y;
    return {top.x, top.y, dy != 0.0 ? (double{bottom.x} - top.x) / dy : 0.0};
}

int32_t CeilToInt(double v, int32_t lo, int32_t hi) {
    if (!(v > lo)) return lo;
    if (!(v < hi)) return hi;
    const int32_t i = static_cast<int32_t>(v);  // v > lo >= 0 here or v within int range
    return i < v ? i + 1 : i;
}

}  // namespace

const TextureView& WidenedTexture::For(const TextureView& source) {
    const int64_t count = int64_t{source.width} * source.height;
    if (source.format == kTexel8888 || count <= 0 || count > kMostTexels) {
        // Nothing to widen; what is kept for this texture stays as it is.
        unwidened = source;
        return unwidened;
    }
    if (ready) return view;
    ready = true;
    view = source;
    texels.resize(static_cast<size_t>(count));
    if (source.format == kTexelP8) {
        const PalettePlanes* split = PlanesFor(source);
        for (int32_t y = 0; y < source.height; ++y)
            WidenIndexedRow(texels.data() + static_cast<size_t>(y) * source.width,
                            source.pixels + static_cast<size_t>(y) * source.pitch, source.width, source.palette, split);
    }
    const auto widen = [&](auto format) {
        constexpr int F = decltype(format)::value;
        for (int32_t y = 0; y < source.height; ++y) {
            const uint8_t* row = source.pixels + static_cast<size_t>(y) * source.pitch;
            uint32_t* out = texels.data() + static_cast<size_t>(y) * source.width;
            for (int32_t x = 0; x < source.width; ++x) out[x] = Fetch<F>(source, row, x);
        }
    };
    switch (source.format) {
        case kTexel4444: widen(std::integral_constant<int, kTexel4444>()); break;
        case kTexel565: widen(std::integral_constant<int, kTexel565>()); break;
        default: break;
    }
    view.pixels = reinterpret_cast<const uint8_t*>(texels.data());
    view.pitch = source.width * 4;
    view.format = kTexel8888;
    view.palette = nullptr;
    view.planes = view.tintedPlanes = nullptr;
    return view;
}

const WidenedTexture::AlphaBounds& WidenedTexture::BoundsFor(const TextureView& source) {
    if (bounds.ready) return bounds;
    std::vector<uint64_t> cells = std::move(bounds.cells);
    bounds = AlphaBounds();
    bounds.ready = true;
    constexpr int32_t kShift = AlphaBounds::kCellShift;
    const bool celled = source.width <= AlphaBounds::kMostCells && source.height <= AlphaBounds::kMostCells;
    cells.assign(celled ? static_cast<size_t>((source.height + (1 << kShift) - 1) >> kShift) : 0, 0);
    for (int32_t y = 0; y < source.height; ++y)
        for (int32_t x = 0; x < source.width; ++x) {
            if ((FetchAny(source, x, y) >> 24) == 0) continue;
            if (celled) cells[static_cast<size_t>(y >> kShift)] |= uint64_t{1} << (x >> kShift);
            if (bounds.empty) {
                bounds.empty = false;
                bounds.x0 = bounds.x1 = x;
                bounds.y0 = bounds.y1 = y;
            }
            bounds.x0 = std::min(bounds.x0, x), bounds.x1 = std::max(bounds.x1, x);
            bounds.y0 = std::min(bounds.y0, y), bounds.y1 = std::max(bounds.y1, y);
        }
    // The cells are looked at only where enough of them inside the bounds are clear to pay.
    int64_t clearCells = 0, boxCells = 0;
    if (celled && !bounds.empty)
        for (int32_t y = bounds.y0 >> kShift; y <= bounds.y1 >> kShift; ++y)
            for (int32_t x = bounds.x0 >> kShift; x <= bounds.x1 >> kShift; ++x, ++boxCells)
                clearCells += (cells[static_cast<size_t>(y)] >> x & 1) == 0 ? 1 : 0;
    if (clearCells * 8 < boxCells || boxCells == 0) cells.clear();
    bounds.cells = std::move(cells);
    return bounds;
}

const PalettePlanes* WidenedTexture::PlanesFor(const TextureView& source) {
    if (source.format != kTexelP8 || source.palette == nullptr || !IndexedVectors()) return nullptr;
    if (!planesReady) {
        MakePalettePlanes(source.palette, planes);
        planesReady = true;
    }
    return &planes;
}

const PalettePlanes* WidenedTexture::TintedPlanesFor(const TextureView& source, uint32_t tint) {
    if (source.format != kTexelP8 || source.palette == nullptr || !IndexedVectors()) return nullptr;
    if (!tintedReady || tintedFor != tint) {
        MakeTintedPalettePlanes(source.palette, tint, tinted);
        tintedReady = true;
        tintedFor = tint;
    }
    return &tinted;
}

namespace {

// What a triangle's pixels need: its attribute planes and the span loop chosen for it.
struct Setup {
    Plane plane;
    bool perspective = false;
    bool linear[2] = {false, false};
    TexturedSpan textured = nullptr;
    TextureView texture;  // what the textured span loop samples: the first stage's texture or its widened form
    bool fill = false;
    uint32_t color = 0, tint = 0, specular = 0;
    SpanFilter filter = kSpanBilinear;
    bool oneToOne = false;
    int64_t ds = 0, dt = 0;
    // Blended spans skip the pixels whose texels all have alpha 0 (they leave the target as it
    // is): rounded positions (s + 0x80, t + 0x80) outside [lo, hi) read no texel inside the
    // texture's alpha bounds, clamped as the loops clamp.
    bool trim = false;
    int64_t sLo = 0, sHi = 0, tLo = 0, tHi = 0;
};

bool Prepare(const RasterState& st, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Setup& out) {
    for (const ScreenVertex* p : {&a, &b, &c})
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->rhw)) return false;
    const double e1x = double{b.x} - a.x, e1y = double{b.y} - a.y;
    const double e2x = double{c.x} - a.x, e2y = double{c.y} - a.y;
    const double det = e1x * e2y - e2x * e1y;
    if (det == 0.0) return false;
    // With y pointing down, a positive determinant turns clockwise on the screen.
    if ((st.cull == D3DCULL_CW && det > 0) || (st.cull == D3DCULL_CCW && det < 0)) return false;

    out.perspective = std::fabs(a.rhw - b.rhw) > 1e-6f * std::fabs(a.rhw) ||
                      std::fabs(a.rhw - c.rhw) > 1e-6f * std::fabs(a.rhw);
    Plane& plane = out.plane;
    double va[kAttrs], vb[kAttrs], vc[kAttrs];
    VertexAttrs(st, a, out.perspective, va);
    VertexAttrs(st, b, out.perspective, vb);
    VertexAttrs(st, c, out.perspective, vc);
    plane.x0 = a.x;
    plane.y0 = a.y;
    const bool flat = a.diffuse == b.diffuse && a.diffuse == c.diffuse;
    // The span loops of the fast paths read no plane but the texture coordinates'.
    const bool coordinatesOnly = flat && ((!out.perspective && st.fastTextured) || st.fastFill);
    for (int k = 0; k < kAttrs; ++k) {
        if (coordinatesOnly && (k < kS0 || k > kT1)) {
            plane.at0[k] = plane.dx[k] = plane.dy[k] = 0.0;
            continue;
        }
        const double d1 = vb[k] - va[k], d2 = vc[k] - va[k];
        plane.at0[k] = va[k];
        plane.dx[k] = (d1 * e2y - d2 * e1y) / det;
        plane.dy[k] = (d2 * e1x - d1 * e2x) / det;
    }
    out.linear[0] = LinearFor(st.stage[0], plane, 0);
    out.linear[1] = LinearFor(st.stage[1], plane, 1);
    out.specular = a.specular;
    if (!out.perspective && flat && st.fastTextured) {
        const StageSetup& g = st.stage[0];
        out.tint = a.diffuse;
        if (g.colorOp == D3DTOP_SELECTARG1) out.tint |= 0xFFFFFF;
        if (g.alphaOp == D3DTOP_SELECTARG1) out.tint |= 0xFF000000u;
        out.texture = g.texture;
        out.oneToOne = std::fabs(plane.dx[kS0] - 1.0) < 1e-6 && std::fabs(plane.dx[kT0]) < 1e-6;
        if (st.widened != nullptr && g.texture.format == kTexelP8) {
            out.texture.planes = st.widened->PlanesFor(g.texture);
            if (out.tint != 0xFFFFFFFF && out.oneToOne) out.texture.tintedPlanes = st.widened->TintedPlanesFor(g.texture, out.tint);
        }
        // Slanted spans, and triangles that cover much of the texture (half a picture's quad
        // covering a quarter of it) other than one texel per pixel, read the draw's widened
        // texture; other spans widen their own texels, a piece of a row at a time.
        const double covered = std::fabs((vb[kS0] - va[kS0]) * (vc[kT0] - va[kT0]) - (vc[kS0] - va[kS0]) * (vb[kT0] - va[kT0]));
        const double texels = static_cast<double>(g.texture.width) * g.texture.height;
        // Smaller textures are widened too once a second draw would read them widened, texel
        // copies aside, since the widened form is kept from draw to draw.
        const bool copies = out.oneToOne && plane.dy[kS0] == 0.0 && plane.dy[kT0] == 1.0 &&
                            ((ToFixed(plane.at0[kS0] - plane.x0) + 0x80) & 0xFF00) == 0 &&
                            ((ToFixed(plane.at0[kT0] - plane.y0) + 0x80) & 0xFF00) == 0;
        const bool reuse = st.widened != nullptr && !copies && texels <= WidenedTexture::kMostReusedTexels &&
                           (st.widened->ready || ++st.widened->wants >= 2);
        if (g.texture.format != kTexel8888 && st.widened != nullptr &&
            (ToFixed(plane.dx[kT0]) != 0 || (covered >= texels / 4 && !out.oneToOne) || reuse))
            out.texture = st.widened->For(g.texture);
        out.textured = SelectTexturedSpan(out.texture.format, st.blend, out.tint != 0xFFFFFFFF);
        // Bounds are found once for each contents of a texture; larger textures, which may change
        // from draw to draw, are not scanned.
        if ((st.blend == kBlendAlpha || st.blend == kBlendAdd) && st.widened != nullptr && st.skipTransparent &&
            texels <= WidenedTexture::kMostBoundedTexels) {
            // A sample reads columns i and i + 1 of the rounded position (the point and copy
            // filters one of them), clamped to the texture: it reaches a column in x0 .. x1
            // when i + 1 >= x0 and i <= x1, any column where the bound is the texture's edge.
            const WidenedTexture::AlphaBounds& b = st.widened->BoundsFor(g.texture);
            constexpr int64_t kFar = int64_t{1} << 60;
            out.trim = true;
            if (b.empty) {
                out.sLo = out.sHi = 0;
            } else {
                out.sLo = b.x0 == 0 ? -kFar : (int64_t{b.x0} - 1) << 16;
                out.sHi = b.x1 == g.texture.width - 1 ? kFar : (int64_t{b.x1} + 1) << 16;
                out.tLo = b.y0 == 0 ? -kFar : (int64_t{b.y0} - 1) << 16;
                out.tHi = b.y1 == g.texture.height - 1 ? kFar : (int64_t{b.y1} + 1) << 16;
            }
            // Bilinear spans also leave out the pieces inside these bounds that read only clear cells.
            if (!b.cells.empty()) out.texture.alphaCells = b.cells.data();
        }
        out.filter = out.linear[0] ? kSpanBilinear : kSpanPoint;
    } else if (flat && st.fastFill) {
        const uint32_t white[2] = {0xFFFFFFFF, 0xFFFFFFFF};
        out.color = Shade(st, a.diffuse, a.specular, white);
        out.fill = true;
    }
    out.ds = ToFixed(plane.dx[kS0]);
    out.dt = ToFixed(plane.dx[kT0]);
    return true;
}

// The first-stage texture coordinates (16.16) of the span from x0 on row y.
inline void SpanStart(const Plane& plane, int32_t y, int32_t x0, int64_t& s, int64_t& t) {
    const double fx = x0 - plane.x0, fy = y - plane.y0;
    s = ToFixed(plane.at0[kS0] + plane.dx[kS0] * fx + plane.dy[kS0] * fy);
    t = ToFixed(plane.at0[kT0] + plane.dx[kT0] * fx + plane.dy[kT0] * fy);
}

// A span of a triangle or rectangle drawn by its textured span loop, from (s, t) of SpanStart.
inline void DrawTexturedSpan(const RasterState& st, const Setup& su, int32_t y, int32_t x0, int32_t x1, int64_t s,
                             int64_t t) {
    const bool onCentres = su.oneToOne && ((s + 0x80) & 0xFF00) == 0 && ((t + 0x80) & 0xFF00) == 0;
    if (su.trim) {
        // Only the pixels that can read a texel with alpha; the loops step s and t by whole
        // additions, so a later start is the same position they would reach.
        const int64_t ds = onCentres ? 0x10000 : su.ds, dt = onCentres ? 0 : su.dt;
        int64_t sFrom, sTo, tFrom, tTo;
        RunInside(s + 0x80, ds, su.sLo, su.sHi, x1 - x0, sFrom, sTo);
        RunInside(t + 0x80, dt, su.tLo, su.tHi, x1 - x0, tFrom, tTo);
        const int64_t from = std::max(sFrom, tFrom), to = std::min(sTo, tTo);
        if (from >= to) return;
        s += from * ds;
        t += from * dt;
        x1 = x0 + static_cast<int32_t>(to);
        x0 += static_cast<int32_t>(from);
    }
    su.textured(reinterpret_cast<uint32_t*>(TargetAt(st.target, x0, y)), x1 - x0, su.texture, s,
                onCentres ? 0x10000 : su.ds, t, onCentres ? 0 : su.dt, su.tint, onCentres ? kSpanTexelCopy : su.filter);
}

// A span on texel centres that lies inside a 32-bit texture, straight to the row kernels, as
// the textured span loop would send it; false where that does not hold.
inline bool CopyTexelRow(const RasterState& st, const Setup& su, int32_t y, int32_t x0, int32_t x1, int64_t s,
                         int64_t t) {
    if (!su.oneToOne || ((s + 0x80) & 0xFF00) != 0 || ((t + 0x80) & 0xFF00) != 0) return false;
    const TextureView& tex = su.texture;
    if (tex.format != kTexel8888 || (st.blend != kBlendOff && st.blend != kBlendAlpha)) return false;
    const int64_t i = (s + 0x80) >> 16, j = (t + 0x80) >> 16;
    if (i < 0 || j < 0 || j >= tex.height || i + (x1 - x0) > tex.width) return false;
    const auto* texels = reinterpret_cast<const uint32_t*>(tex.pixels + static_cast<size_t>(j) * tex.pitch) + i;
    auto* dst = reinterpret_cast<uint32_t*>(TargetAt(st.target, x0, y));
    const SpanRowKernels& rows = ActiveSpanRows();
    const bool tinted = su.tint != 0xFFFFFFFF;
    if (st.blend == kBlendOff)
        rows.copy(dst, texels, x1 - x0, tinted ? su.tint : 0xFFFFFFFF);
    else if (tinted)
        rows.tintedOver(dst, texels, x1 - x0, su.tint);
    else
        rows.over(dst, texels, x1 - x0);
    return true;
}

void DrawSpan(const RasterState& st, const Setup& su, int32_t y, int32_t x0, int32_t x1) {
    const Plane& plane = su.plane;
    const double fx = x0 - plane.x0, fy = y - plane.y0;
    if (su.textured != nullptr) {
        int64_t s, t;
        SpanStart(plane, y, x0, s, t);
        DrawTexturedSpan(st, su, y, x0, x1, s, t);
        return;
    }
    if (su.fill) {
        FillSpan(reinterpret_cast<uint32_t*>(TargetAt(st.target, x0, y)), x1 - x0, su.color, st.blend);
        return;
    }
    double attrs[kAttrs];
    for (int k = 0; k < kAttrs; ++k) attrs[k] = plane.at0[k] + plane.dx[k] * fx + plane.dy[k] * fy;
    uint8_t* out = TargetAt(st.target, x0, y);
    for (int32_t x = x0; x < x1; ++x, out += st.target.bytes) {
        GeneralPixel(st, attrs, su.perspective, su.linear, su.specular, out);
        for (int k = 0; k < kAttrs; ++k) attrs[k] += plane.dx[k];
    }
}

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a)); }

// A multiple of 1/65536 small enough that sums of a few such values stay exact in a double.
bool OnFixedGrid(double v) {
    const double f = v * 65536.0;
    return std::fabs(v) < 16777216.0 && std::floor(f) == f;
}

// The first-stage coordinates of a rectangle's first row, when every following row's are those
// moved down one texel row: s fixed (no change along y) and t one texel a row, with the row
// start, the rectangle's top and the per-row sums all multiples of 1/65536, so that SpanStart
// would compute them without rounding. False where that cannot be shown.
bool RowsStepByTexels(const Plane& plane, int32_t x0, int32_t y, int64_t& s, int64_t& t) {
    if (plane.dy[kS0] != 0.0 || plane.dy[kT0] != 1.0) return false;
    const double fx = x0 - plane.x0;
    const double rowT = plane.at0[kT0] + plane.dx[kT0] * fx;
    if (!OnFixedGrid(rowT) || !OnFixedGrid(plane.y0)) return false;
    SpanStart(plane, y, x0, s, t);
    return true;
}

// The rows of a rectangle that copies texels one to one from a 32-bit texture, on texel
// centres, rows stepping one texel row at a time: rows inside the texture go straight to the
// row kernels, the others (clamped to its edge rows) through the span loop.
void CopyTexelRectangle(const RasterState& st, const Setup& su, int32_t yBegin, int32_t yEnd, int32_t x0, int32_t x1,
                        int64_t s, int64_t t) {
    const TextureView& tex = su.texture;
    const int64_t i = (s + 0x80) >> 16, j0 = (t + 0x80) >> 16;
    const int32_t n = x1 - x0;
    const bool columnsInside = i >= 0 && i + n <= tex.width;
    // Rows yBegin + k with texture row j0 + k in 0 .. height - 1.
    int64_t kFrom = std::clamp<int64_t>(-j0, 0, yEnd - yBegin), kTo = std::clamp<int64_t>(tex.height - j0, kFrom, yEnd - yBegin);
    if (!columnsInside) kFrom = kTo = 0;
    for (int64_t k = 0; k < kFrom; ++k) DrawTexturedSpan(st, su, yBegin + static_cast<int32_t>(k), x0, x1, s, t + (k << 16));
    if (kTo > kFrom) {
        const bool tinted = su.tint != 0xFFFFFFFF;
        const auto* texels = tex.pixels + static_cast<size_t>(j0 + kFrom) * tex.pitch + 4 * static_cast<size_t>(i);
        uint8_t* dst = TargetAt(st.target, x0, yBegin + static_cast<int32_t>(kFrom));
        const int32_t mode = st.blend == kBlendOff ? kRowCopy : tinted ? kRowTintedOver : kRowOver;
        ActiveSpanRows().rect(reinterpret_cast<uint32_t*>(dst), st.target.pitch, reinterpret_cast<const uint32_t*>(texels),
                              tex.pitch, n, static_cast<int32_t>(kTo - kFrom), tinted ? su.tint : 0xFFFFFFFF, mode);
    }
    for (int64_t k = kTo; k < yEnd - yBegin; ++k) DrawTexturedSpan(st, su, yBegin + static_cast<int32_t>(k), x0, x1, s, t + (k << 16));
}

// The same for a palette texture: the rows inside it go to the palette row kernel in one call
// (its lookup tables loaded once), each row as the textured span loop would send it; the others
// and those the kernel does not take go through the span loop.
void PaletteTexelRectangle(const RasterState& st, const Setup& su, int32_t yBegin, int32_t yEnd, int32_t x0, int32_t x1,
                           int64_t s, int64_t t) {
    const TextureView& tex = su.texture;
    const int64_t i = (s + 0x80) >> 16, j0 = (t + 0x80) >> 16;
    const int32_t n = x1 - x0;
    int64_t kFrom = std::clamp<int64_t>(-j0, 0, yEnd - yBegin), kTo = std::clamp<int64_t>(tex.height - j0, kFrom, yEnd - yBegin);
    if (i < 0 || i + n > tex.width) kFrom = kTo = 0;
    const PalettePlanes* planes = su.tint != 0xFFFFFFFF ? tex.tintedPlanes : tex.planes;
    if (kTo > kFrom &&
        !DrawIndexedRows(reinterpret_cast<uint32_t*>(TargetAt(st.target, x0, yBegin + static_cast<int32_t>(kFrom))),
                         st.target.pitch, tex.pixels + static_cast<size_t>(j0 + kFrom) * tex.pitch + i, tex.pitch, n,
                         static_cast<int32_t>(kTo - kFrom), planes, st.blend == kBlendAlpha))
        kFrom = kTo = 0;
    for (int64_t k = 0; k < yEnd - yBegin; ++k)
        if (k < kFrom || k >= kTo) DrawTexturedSpan(st, su, yBegin + static_cast<int32_t>(k), x0, x1, s, t + (k << 16));
}

}  // namespace

void RasterTriangle(const RasterState& st, const ScreenVertex& a, const ScreenVertex& b,
                    const ScreenVertex& c) {
    Setup su;
    if (!Prepare(st, a, b, c, su)) return;
    // Rows, top vertex first.
    const ScreenVertex* v[3] = {&a, &b, &c};
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    if (v[2]->y < v[1]->y) std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
    const Edge longEdge = MakeEdge(*v[0], *v[2]);
    const Edge upper = MakeEdge(*v[0], *v[1]);
    const Edge lower = MakeEdge(*v[1], *v[2]);
    const bool longOnLeft = longEdge.XAt(v[1]->y) < v[1]->x;
    const int32_t yBegin = CeilToInt(v[0]->y, st.clipY0, st.clipY1);
    const int32_t yEnd = CeilToInt(v[2]->y, st.clipY0, st.clipY1);
    // The rows' ends and texture coordinates a batch at a time, so that their arithmetic
    // overlaps, then their spans.
    constexpr int32_t kBatch = 32;
    int32_t left[kBatch], right[kBatch];
    int64_t s[kBatch], t[kBatch];
    for (int32_t y = yBegin; y < yEnd; y += kBatch) {
        const int32_t rows = std::min(kBatch, yEnd - y);
        for (int32_t r = 0; r < rows; ++r) {
            const double yc = y + r;
            const Edge& shortEdge = yc < v[1]->y ? upper : lower;
            const double xl = longOnLeft ? longEdge.XAt(yc) : shortEdge.XAt(yc);
            const double xr = longOnLeft ? shortEdge.XAt(yc) : longEdge.XAt(yc);
            left[r] = CeilToInt(xl, st.clipX0, st.clipX1);
            right[r] = CeilToInt(xr, st.clipX0, st.clipX1);
            if (su.textured != nullptr && left[r] < right[r]) SpanStart(su.plane, y + r, left[r], s[r], t[r]);
        }
        for (int32_t r = 0; r < rows; ++r) {
            if (left[r] >= right[r]) continue;
            if (su.textured != nullptr)
                DrawTexturedSpan(st, su, y + r, left[r], right[r], s[r], t[r]);
            else
                DrawSpan(st, su, y + r, left[r], right[r]);
        }
    }
}

bool RasterRectangle(const RasterState& st, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                     const ScreenVertex& d) {
    // A strip of two triangles that forms a screen-aligned rectangle with one attribute plane
    // covers the same pixels as its triangles; it is drawn row by row without edges.
    if (!(a.x == b.x && c.x == d.x && a.y == c.y && b.y == d.y)) return false;
    if (a.diffuse != b.diffuse || a.diffuse != c.diffuse || a.diffuse != d.diffuse) return false;
    if (a.rhw != b.rhw || a.rhw != c.rhw || a.rhw != d.rhw) return false;
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 2; ++k)
            if (!Near(d.tex[s][k], c.tex[s][k] + b.tex[s][k] - a.tex[s][k])) return false;
    Setup su;
    if (!Prepare(st, a, b, c, su)) return true;
    const int32_t yBegin = CeilToInt(std::min(a.y, b.y), st.clipY0, st.clipY1);
    const int32_t yEnd = CeilToInt(std::max(a.y, b.y), st.clipY0, st.clipY1);
    const int32_t x0 = CeilToInt(std::min(a.x, c.x), st.clipX0, st.clipX1);
    const int32_t x1 = CeilToInt(std::max(a.x, c.x), st.clipX0, st.clipX1);
    if (x0 >= x1) return true;
    if (su.textured != nullptr && !su.oneToOne &&
        BilinearRowSpans::Applies(su.texture, st.blend, su.filter, su.ds, su.dt)) {
        // Every row reads the texture rows at the same columns: their horizontal passes are kept.
        int64_t from = 0, to = x1 - x0;
        if (su.trim && su.plane.dy[kS0] == 0.0) {
            // The columns that can read a texel with alpha, the same on every row.
            int64_t s, t;
            SpanStart(su.plane, yBegin, x0, s, t);
            RunInside(s + 0x80, su.ds, su.sLo, su.sHi, x1 - x0, from, to);
            if (from >= to) return true;
        }
        BilinearRowSpans spans(su.texture, st.blend, su.tint, static_cast<int32_t>(to - from), su.ds);
        for (int32_t y = yBegin; y < yEnd; ++y) {
            int64_t s, t;
            SpanStart(su.plane, y, x0, s, t);
            // Rows that read no texel with alpha leave the target as it is.
            if (su.trim && (t + 0x80 < su.tLo || t + 0x80 >= su.tHi)) continue;
            spans.Draw(reinterpret_cast<uint32_t*>(TargetAt(st.target, x0 + static_cast<int32_t>(from), y)), s + from * su.ds, t);
        }
        return true;
    }
    if (su.textured != nullptr && su.oneToOne) {
        int64_t s, t;
        if (RowsStepByTexels(su.plane, x0, yBegin, s, t)) {
            const TextureView& tex = su.texture;
            const bool onCentres = ((s + 0x80) & 0xFF00) == 0 && ((t + 0x80) & 0xFF00) == 0;
            if (onCentres && tex.format == kTexel8888 && (st.blend == kBlendOff || st.blend == kBlendAlpha)) {
                CopyTexelRectangle(st, su, yBegin, yEnd, x0, x1, s, t);
            } else if (onCentres && tex.format == kTexelP8 && (st.blend == kBlendOff || st.blend == kBlendAlpha)) {
                PaletteTexelRectangle(st, su, yBegin, yEnd, x0, x1, s, t);
            } else {
                for (int32_t y = yBegin; y < yEnd; ++y, t += 0x10000) DrawTexturedSpan(st, su, y, x0, x1, s, t);
            }
            return true;
        }
    }
    if (su.textured != nullptr) {
        // The rows' texture coordinates a batch at a time, so that their arithmetic overlaps.
        constexpr int32_t kBatch = 32;
        int64_t s[kBatch], t[kBatch];
        for (int32_t y = yBegin; y < yEnd; y += kBatch) {
            const int32_t rows = std::min(kBatch, yEnd - y);
            for (int32_t r = 0; r < rows; ++r) SpanStart(su.plane, y + r, x0, s[r], t[r]);
            for (int32_t r = 0; r < rows; ++r)
                if (!CopyTexelRow(st, su, y + r, x0, x1, s[r], t[r])) DrawTexturedSpan(st, su, y + r, x0, x1, s[r], t[r]);
        }
        return true;
    }
    for (int32_t y = yBegin; y < yEnd; ++y) DrawSpan(st, su, y, x0, x1);
    return true;
}

void RasterLine(const RasterState& st, const ScreenVertex& a, const ScreenVertex& b) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    const double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double major0 = xMajor ? a.x : a.y, major1 = xMajor ? b.x : b.y;
    // Pixels whose centre the line passes along its major axis, the end excluded.
    const double lo = std::floor(major0 + 0.5), hi = std::floor(major1 + 0.5);
    if (lo == hi) return;
    const int32_t step = hi > lo ? 1 : -1;
    const double span = major1 - major0;
    double va[kAttrs], vb[kAttrs];
    VertexAttrs(st, a, false, va);
    VertexAttrs(st, b, false, vb);
    const bool linear[2] = {st.stage[0].magFilter == D3DTFG_LINEAR, st.stage[1].magFilter == D3DTFG_LINEAR};
    const double count = std::fabs(hi - lo);
    if (count > 1e6) return;
    double attrs[kAttrs];
    for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
        const double m = lo + static_cast<double>(i) * step;
        const double t = span != 0.0 ? (m - major0) / span : 0.0;
        const double minor = xMajor ? a.y + dy * t : a.x + dx * t;
        const double px = xMajor ? m : std::floor(minor + 0.5);
        const double py = xMajor ? std::floor(minor + 0.5) : m;
        if (px < st.clipX0 || px >= st.clipX1 || py < st.clipY0 || py >= st.clipY1) continue;
        for (int k = 0; k < kAttrs; ++k) attrs[k] = va[k] + (vb[k] - va[k]) * t;
        GeneralPixel(st, attrs, false, linear, a.specular,
                     TargetAt(st.target, static_cast<int32_t>(px), static_cast<int32_t>(py)));
    }
}

void FillTarget(const TargetView& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t color) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, target.width), y1 = std::min(y1, target.height);
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* p = TargetAt(target, x0, y);
        if (target.xrgb32) {
            std::fill_n(reinterpret_cast<uint32_t*>(p), x1 - x0, color | 0xFF000000u);
            continue;
        }
        for (int32_t x = x0; x < x1; ++x, p += target.bytes) WriteTarget(target, p, color);
    }
}

}  // namespace platform::d3d
