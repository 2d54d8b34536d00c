#pragma once
// The rasterizer of the software 3D device. Conventions: pixel centres on integer coordinates,
// the top-left fill rule (a pixel whose centre lies exactly on a left or top edge is drawn, on
// a right or bottom edge it is not), texel centres at (i + 0.5) / size, no clipping on z.
//
// Texture coordinates are kept in texel space as 16.16 fixed point (u * size - 0.5); bilinear
// weights are the 8 bits below the point after rounding to 1/256 texel, so a pixel that falls
// on a texel centre takes that texel unchanged. Colour arithmetic is integer: a x b / 255 is
// (a * (b + b / 128)) >> 8, exact whenever either side is 0 or 255.
#include <cstdint>
#include <vector>

#include "devices/d3d/PaletteRows.h"

namespace platform::d3d {

enum TexelFormat { kTexel8888, kTexel4444, kTexel565, kTexelP8, kTexelFormats };

struct TextureView {
    const uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, pitch = 0;
    TexelFormat format = kTexel8888;
    const uint32_t* palette = nullptr;  // 256 ARGB entries for kTexelP8
    const PalettePlanes* planes = nullptr;  // the same entries split by channel, where made
    const PalettePlanes* tintedPlanes = nullptr;  // and modulated by the triangle's tint
    // Where made (WidenedTexture::AlphaBounds::cells): per row of 8 x 8 texel cells, bit i set
    // when cell i holds a texel whose alpha is not 0.
    const uint64_t* alphaCells = nullptr;
};

// The render target, locked for one draw.
struct TargetView {
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, pitch = 0;
    int32_t bytes = 4;
    bool xrgb32 = false;  // 32-bit, red above green above blue: the frame format
    uint32_t mask[3] = {};
    int32_t shift[3] = {}, bits[3] = {};
};

struct StageSetup {
    bool hasTexture = false;
    TextureView texture;
    uint32_t colorOp = 0, colorArg1 = 0, colorArg2 = 0;
    uint32_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    uint32_t addressU = 0, addressV = 0;
    uint32_t magFilter = 0, minFilter = 0;
    bool usesTexture = false;  // an argument of the stage reads its texture
};

enum BlendKind { kBlendOff, kBlendAlpha, kBlendAdd, kBlendGeneral };

// A 16-bit or palette texture widened to 32 bits, made the first time a triangle asks for it:
// slanted spans sample texels anywhere, and the 32-bit loops sample them in vectors. Fetch
// gives each texel the same value in either form. The device keeps these between draws for as
// long as the texture and its palette are unchanged (WidenedTextureCache.h).
struct WidenedTexture {
    static constexpr int64_t kMostTexels = 1024 * 1024;
    bool ready = false;  // cleared whenever the texture or its palette may have changed
    bool planesReady = false;  // likewise
    bool tintedReady = false;  // likewise
    uint32_t tintedFor = 0;
    // Draws that would have read the widened form, counted until it is made.
    int32_t wants = 0;
    // Textures up to this size are widened for any draw that is not a texel copy.
    static constexpr int64_t kMostReusedTexels = kMostTexels;
    TextureView view;
    TextureView unwidened;  // what For gives for a texture it does not widen
    // The texels whose alpha is not 0, inclusive; none when `empty`.
    struct AlphaBounds {
        bool ready = false;  // cleared with the widened form
        bool empty = true;
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        // The cells with alpha (TextureView::alphaCells) of textures up to kMostCells texels on
        // each side; empty for larger ones and where fewer than an eighth of the cells inside
        // the bounds are clear (then looking at them would not pay).
        static constexpr int32_t kCellShift = 3, kMostCells = 64 << kCellShift;
        std::vector<uint64_t> cells;
    } bounds;
    const AlphaBounds& BoundsFor(const TextureView& source);
    static constexpr int64_t kMostBoundedTexels = 512 * 512;
    std::vector<uint32_t> texels;
    PalettePlanes planes, tinted;
    // The widened form of `source`, or `source` itself where it is too large to widen.
    const TextureView& For(const TextureView& source);
    // The palette of `source` (a palette texture) split by channel for the vector lookups, or
    // null where they are not used.
    const PalettePlanes* PlanesFor(const TextureView& source);
    // The same with the entries modulated by `tint`.
    const PalettePlanes* TintedPlanesFor(const TextureView& source, uint32_t tint);
};

struct RasterState {
    TargetView target;
    int32_t clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // inclusive-exclusive
    StageSetup stage[2];
    int32_t stages = 0;  // stages that take part: the first disabled one ends the cascade
    BlendKind blend = kBlendOff;
    uint32_t srcBlend = 0, destBlend = 0;
    uint32_t cull = 0;
    uint32_t textureFactor = 0xFFFFFFFF;
    WidenedTexture* widened = nullptr;  // the first stage's texture, widened on demand
    bool skipTransparent = true;  // blended spans may leave out pixels that read only alpha 0
    // Fast paths open to this draw (the triangle still decides per its own vertices).
    bool fastTextured = false;
    bool fastFill = false;
};

// A vertex after transformation: screen position, 1/w, colours and per stage the texture
// coordinates the stage reads.
struct ScreenVertex {
    float x = 0, y = 0, rhw = 1;
    uint32_t diffuse = 0xFFFFFFFF, specular = 0;
    float tex[2][2] = {};
};

void RasterTriangle(const RasterState& state, const ScreenVertex& a, const ScreenVertex& b,
                    const ScreenVertex& c);
// A four-vertex strip that is a screen-aligned rectangle, drawn in one pass; false when the
// vertices do not form one (then nothing is drawn).
bool RasterRectangle(const RasterState& state, const ScreenVertex& a, const ScreenVertex& b,
                     const ScreenVertex& c, const ScreenVertex& d);
void RasterLine(const RasterState& state, const ScreenVertex& a, const ScreenVertex& b);
void FillTarget(const TargetView& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                uint32_t color);

}  // namespace platform::d3d
