// The span loops of the software 3D device against the per-pixel arithmetic of the general
// path (PixelMath.h): every texel format's vector paths must give the same bits.
#include "devices/d3d/SoftwareSpans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "devices/d3d/PaletteRows.h"
#include "devices/d3d/PixelMath.h"
#include "devices/d3d/SpanRows.h"

namespace {

using namespace platform;
using namespace platform::d3d;

// Texels of every kind the loops tell apart: transparent, opaque and translucent, in runs and
// scattered, so that groups of four are all clear, all solid or mixed.
std::vector<uint32_t> Texels(int w, int h, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> t(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < t.size(); ++i) {
        const uint32_t colour = random() & 0xFFFFFF;
        const uint32_t pick = (i / 5 + random() % 3) % 4;
        const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() % 256;
        t[i] = alpha << 24 | colour;
    }
    return t;
}

// What the general path draws for one pixel of a span: the clamped sample, the modulation by
// the diffuse colour, the blend.
uint32_t Reference(const TextureView& view, int64_t s, int64_t t, uint32_t tint, bool tinted, SpanFilter filter,
                   BlendKind blend, uint32_t d) {
    StageSetup stage;
    stage.texture = view;
    stage.addressU = stage.addressV = D3DTADDRESS_CLAMP;
    uint32_t p = Sample(stage, s, t, filter == kSpanBilinear);
    if (tinted) p = Modulate(p, tint);
    if (blend == kBlendOff) return p | 0xFF000000u;
    if (blend == kBlendAdd) return BlendAdd(p, d);
    const uint32_t a = p >> 24;
    return a == 255 ? p : a == 0 ? d : BlendAlpha(p, d);
}

// Puts back the row kernels and palette lookups the process started with.
struct WideGuard {
    bool saved = WideSpanRows(), indexed = IndexedVectors(), avx512 = SpanRowsAvx512();
    ~WideGuard() {
        UseSpanRowsAvx512(avx512);
        UseWideSpanRows(saved);
        UseIndexedVectors(indexed);
    }
};

// A w x h texture of the format, rows padded past their texels: 32-bit texels as Texels makes
// them, random 16-bit texels, or random indices into a palette of such texels.
struct FormatTexture {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> palette;
    PalettePlanes planes;
    TextureView view;

    FormatTexture(TexelFormat format, int w, int h, uint32_t seed) {
        const int size = format == kTexel8888 ? 4 : format == kTexelP8 ? 1 : 2;
        const int pitch = w * size + 8;
        bytes.assign(static_cast<size_t>(pitch) * h, 0xCD);
        std::mt19937 random(seed);
        const std::vector<uint32_t> texels = Texels(w, h, seed);
        palette = Texels(16, 16, seed + 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* at = bytes.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * size;
                const uint32_t v = format == kTexel8888 ? texels[static_cast<size_t>(y) * w + x] : static_cast<uint32_t>(random());
                std::memcpy(at, &v, static_cast<size_t>(size));
            }
        view.pixels = bytes.data();
        view.width = w;
        view.height = h;
        view.pitch = pitch;
        view.format = format;
        view.palette = palette.data();
        MakePalettePlanes(palette.data(), planes);
        view.planes = &planes;
    }
};

struct SpanCase {
    int64_t s, ds, t, dt;
    SpanFilter filter;
    const char* what;
};

// Draws n pixels of the span over random pixels: each has the bits of the general path.
void ExpectReference(TexturedSpan span, const TextureView& drawn, const TextureView& view, const SpanCase& c,
                     uint32_t tint, BlendKind blend, int n) {
    const bool tinted = tint != 0xFFFFFFFF;
    std::mt19937 random(static_cast<uint32_t>(n * 31 + tint));
    std::vector<uint32_t> dst(static_cast<size_t>(n)), want(dst.size());
    for (uint32_t& d : dst) d = static_cast<uint32_t>(random());  // any top byte
    for (int k = 0; k < n; ++k) {
        const int64_t s = c.filter == kSpanTexelCopy ? c.s + k * 0x10000 : c.s + k * c.ds;
        const int64_t t = c.filter == kSpanTexelCopy ? c.t : c.t + k * c.dt;
        want[static_cast<size_t>(k)] = Reference(view, s, t, tint, tinted, c.filter, blend, dst[static_cast<size_t>(k)]);
    }
    span(dst.data(), n, drawn, c.s, c.ds, c.t, c.dt, tint, c.filter);
    for (int k = 0; k < n; ++k)
        ASSERT_EQ(dst[static_cast<size_t>(k)], want[static_cast<size_t>(k)])
            << c.what << ", blend " << blend << ", tint " << std::hex << tint << std::dec << ", n " << n << ", pixel " << k;
}

void CheckEveryPath(TexelFormat format) {
    const int w = 97, h = 23;
    const FormatTexture texture(format, w, h, 7);
    const TextureView& view = texture.view;
    const SpanCase spans[] = {
        // One texel per pixel: starting left of the texture, running past its right edge.
        {-5 * 0x10000, 0x10000, 4 * 0x10000, 0, kSpanTexelCopy, "texel copy across both edges"},
        {0, 0x10000, 22 * 0x10000, 0, kSpanTexelCopy, "texel copy of the last row"},
        {3 * 0x10000, 0x10000, 10 * 0x10000, 0, kSpanTexelCopy, "texel copy inside a row"},
        {60 * 0x10000, 0x10000, 3 * 0x10000, 0, kSpanTexelCopy, "texel copy past the right edge"},
        {-700 * 0x10000, 0x10000, -4 * 0x10000, 0, kSpanTexelCopy, "texel copy far left, above the top"},
        // Bilinear at fractions, enlarged, reduced, slanted, and outside on every side.
        {-3 * 0x10000 + 0x5E3, 0x9A3C, -2 * 0x10000 + 0x4411, 0x1F00, kSpanBilinear, "bilinear enlarged, slanted"},
        {0x2345, 0x17777, 0x8001, 0x100, kSpanBilinear, "bilinear reduced"},
        {0x10000 + 0x6000, 0x10000, 0x3000, 0, kSpanBilinear, "bilinear one to one, half texels"},
        {-2 * 0x10000 + 0x3456, 0x10000, 5 * 0x10000 + 0x9876, 0, kSpanBilinear, "bilinear along a row, both edges"},
        {0x10000 + 0x0040, 0x10000, -0x5000, 0, kSpanBilinear, "bilinear along a row above the top"},
        {0x3456, 0xA3C5, 7 * 0x10000 + 0x1234, 0, kSpanBilinear, "bilinear enlarged along a row"},
        {0x2000, 0x1A000, 11 * 0x10000 + 0xF0F0, 0, kSpanBilinear, "bilinear reduced along a row"},
        {0x2000, 0x50000, 6 * 0x10000 + 0x0F0F, 0, kSpanBilinear, "bilinear reduced five times along a row"},
        {-3 * 0x10000, 0xB000, 0x8000, 0, kSpanBilinear, "bilinear enlarged along a row, both edges"},
        {95 * 0x10000, -0xC000, 0x4000, 0, kSpanBilinear, "bilinear mirrored along a row"},
        {90 * 0x10000, 0x3000, 21 * 0x10000 + 0xC000, 0, kSpanBilinear, "bilinear past the right and bottom"},
        {-(int64_t{1} << 40), 0x9000, 0x8000, 0, kSpanBilinear, "bilinear far left"},
        // Turned: runs that enter and leave the texture across rows and columns both ways.
        {5 * 0x10000 + 0x1234, 0xDDB3, 2 * 0x10000 + 0x777, 0x7FC1, kSpanBilinear, "bilinear turned down the right"},
        {90 * 0x10000 + 0x0F0F, -0xB505, 0x3000, 0x4A00, kSpanBilinear, "bilinear turned down the left"},
        {40 * 0x10000 + 0x8080, 0x1000, 22 * 0x10000 - 0x3000, -0x10123, kSpanBilinear, "bilinear steeply up"},
        {-6 * 0x10000, 0x9000, -3 * 0x10000, 0x2000, kSpanBilinear, "bilinear turned, entering at the top left"},
        {20 * 0x10000, -0x30000, 10 * 0x10000 + 0x80, 0x18000, kSpanBilinear, "bilinear turned and reduced"},
        {-(int64_t{1} << 40), 0x9000, 0x8000, 0x100, kSpanBilinear, "bilinear turned, far left"},
        {0x7FFF0000, 0x9000, 0x8000, 0x100, kSpanBilinear, "bilinear turned, far right"},
        {0x1234, 0x10000, 0x5678, 0, kSpanPoint, "point sampled"},
        {-4 * 0x10000 + 0x9000, 0x6800, 22 * 0x10000 + 0x9000, 0, kSpanPoint, "point sampled enlarged, bottom edge"},
        {0x1234, 0x3C000, -0x20000, 0, kSpanPoint, "point sampled reduced, above the top"},
    };
    const uint32_t tints[] = {0xFFFFFFFF, 0xA0FFFFFF, 0x00FFFFFF, 0xE0FFC0A0, 0xFF102030, 0x80808080};
    for (BlendKind blend : {kBlendOff, kBlendAlpha, kBlendAdd}) {
        for (uint32_t tint : tints) {
            const bool tinted = tint != 0xFFFFFFFF;
            const TexturedSpan span = SelectTexturedSpan(format, blend, tinted);
            // A tinted palette texture's runs read its entries modulated by the tint.
            PalettePlanes tintedPlanes;
            TextureView drawn = view;
            if (format == kTexelP8 && tinted) {
                MakeTintedPalettePlanes(texture.palette.data(), tint, tintedPlanes);
                drawn.tintedPlanes = &tintedPlanes;
            }
            for (const auto& c : spans) {
                // Long spans run in several pieces where the texels are widened first.
                for (int n : {1, 3, 4, 7, 9, 45, 61, 90, 130, 300, 600})
                    ASSERT_NO_FATAL_FAILURE(ExpectReference(span, drawn, view, c, tint, blend, n))
                        << "format " << format;
            }
        }
    }
}

// Textures one or two texels wide or high: a turned span may have no pixel whose four texels
// all lie inside.
void CheckSmallTextures() {
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}, {3, 9}};
    for (const auto& size : sizes) {
        const FormatTexture texture(kTexel8888, size.w, size.h, 13);
        const int64_t right = int64_t{size.w - 1} << 16;
        const SpanCase spans[] = {
            {-0x8000 + 0x123, 0x3000, -0x8000 + 0x456, 0x2000, kSpanBilinear, "turned from the top left"},
            {right + 0x7000, -0x2800, 0x100, 0x1800, kSpanBilinear, "turned from the top right"},
            {0x4000, 0x800, int64_t{size.h} << 16, -0x1C00, kSpanBilinear, "turned up from below"},
        };
        for (BlendKind blend : {kBlendAlpha, kBlendAdd})
            for (uint32_t tint : {0xFFFFFFFFu, 0xE0FFC0A0u})
                for (const SpanCase& c : spans)
                    for (int n : {1, 4, 9, 17, 40})
                        ASSERT_NO_FATAL_FAILURE(ExpectReference(SelectTexturedSpan(kTexel8888, blend, tint != 0xFFFFFFFF),
                                                                texture.view, texture.view, c, tint, blend, n))
                            << size.w << " x " << size.h;
    }
}

// One colour over rows of every length: the same bits as the per-pixel blend.
// The rectangle kernel (rows of texels copied, blended over, or modulated and blended over
// the frame) against the per-pixel forms, at every row length around the vector widths (the
// narrow rows a 512-bit vector takes whole, the ends that take a masked one, the wider ones).
void CheckRects() {
    std::mt19937 random(17);
    const int rows = 3;
    for (int n = 1; n <= 70; ++n)
        for (int mode : {kRowCopy, kRowOver, kRowTintedOver})
            for (uint32_t tint : {0xFFFFFFFFu, 0xA0FFFFFFu, 0xE0FFC0A0u, 0x00FFFFFFu}) {
                if (mode == kRowOver && tint != 0xFFFFFFFF) continue;
                const int pitch = n + 3;
                const std::vector<uint32_t> src = Texels(pitch, rows, static_cast<uint32_t>(n * 7 + mode));
                std::vector<uint32_t> dst(static_cast<size_t>(pitch) * rows), want;
                for (uint32_t& d : dst) d = static_cast<uint32_t>(random());
                want = dst;
                for (int r = 0; r < rows; ++r)
                    for (int k = 0; k < n; ++k) {
                        const size_t at = static_cast<size_t>(r) * pitch + static_cast<size_t>(k);
                        uint32_t p = mode == kRowOver || tint == 0xFFFFFFFF ? src[at] : Modulate(src[at], tint);
                        if (mode == kRowCopy) {
                            want[at] = p | 0xFF000000u;
                            continue;
                        }
                        const uint32_t a = p >> 24;
                        want[at] = a == 255 ? p : a == 0 ? want[at] : BlendAlpha(p, want[at]);
                    }
                ActiveSpanRows().rect(dst.data(), pitch * 4, src.data(), pitch * 4, n, rows, tint, mode);
                ASSERT_EQ(dst, want) << "n " << n << ", mode " << mode << ", tint " << std::hex << tint;
            }
}

void CheckFills() {
    std::mt19937 random(3);
    for (BlendKind blend : {kBlendOff, kBlendAlpha, kBlendAdd})
        for (uint32_t color : {0xFF204060u, 0x00FFFFFFu, 0x80FF8040u, 0x01010101u, 0xFE7F3F1Fu})
            for (int n : {1, 5, 8, 63, 64, 65, 200, 1024}) {
                std::vector<uint32_t> dst(static_cast<size_t>(n)), want(dst.size());
                for (size_t k = 0; k < dst.size(); ++k) {
                    dst[k] = static_cast<uint32_t>(random());
                    const uint32_t a = color >> 24;
                    want[k] = blend == kBlendOff  ? color | 0xFF000000u
                              : blend == kBlendAdd ? (a == 0 ? dst[k] : BlendAdd(color, dst[k]))
                              : a == 255           ? color
                              : a == 0             ? dst[k]
                                                   : BlendAlpha(color, dst[k]);
                }
                FillSpan(dst.data(), n, color, blend);
                ASSERT_EQ(dst, want) << "blend " << blend << ", colour " << std::hex << color << std::dec << ", n " << n;
            }
}

// A rectangle's bilinear rows that keep the texture rows' horizontal passes: rows in order and
// back, above the top and below the bottom, and a change of s between rows.
void CheckRowSpans() {
    const int w = 61, h = 9;
    const std::vector<uint32_t> texels = Texels(w, h, 11);
    TextureView view;
    view.pixels = reinterpret_cast<const uint8_t*>(texels.data());
    view.width = w;
    view.height = h;
    view.pitch = w * 4;
    view.format = kTexel8888;
    const struct {
        int64_t s, ds;
        const char* what;
    } spans[] = {
        {0x3456, 0xA3C5, "enlarged"},
        {-3 * 0x10000 + 0x777, 0xB000, "enlarged across both edges"},
        {0x2000, 0x1A000, "reduced, past the right edge"},
        {60 * 0x10000 + 0x1234, -0xC000, "mirrored"},
        {0x8000, 0, "one column"},
        {-(int64_t{1} << 40), 0x9000, "far left"},
    };
    // Texture rows for each pixel row: down in uneven steps from above the top, back up, past
    // the bottom.
    std::vector<int64_t> ts;
    for (int64_t t = -0x1C000; t < 11 * 0x10000; t += 0xA8F1) ts.push_back(t);
    for (int64_t t = 9 * 0x10000; t > -0x8000; t -= 0x13579) ts.push_back(t);
    const uint32_t tints[] = {0xFFFFFFFF, 0xA0FFFFFF, 0xE0FFC0A0};
    for (BlendKind blend : {kBlendOff, kBlendAlpha})
        for (uint32_t tint : tints)
            for (const auto& c : spans)
                for (int n : {1, 5, 8, 13, 70}) {
                    ASSERT_TRUE(BilinearRowSpans::Applies(view, blend, kSpanBilinear, c.ds, 0));
                    BilinearRowSpans rows(view, blend, tint, n, c.ds);
                    std::mt19937 random(static_cast<uint32_t>(n + tint));
                    for (size_t r = 0; r < ts.size(); ++r) {
                        // Every fifth row starts half a texel further on.
                        const int64_t s = c.s + (r % 5 == 4 ? 0x8000 : 0);
                        std::vector<uint32_t> dst(static_cast<size_t>(n));
                        for (uint32_t& d : dst) d = static_cast<uint32_t>(random());
                        std::vector<uint32_t> want(dst.size());
                        for (int k = 0; k < n; ++k)
                            want[static_cast<size_t>(k)] = Reference(view, s + k * c.ds, ts[r], tint, tint != 0xFFFFFFFF,
                                                                     kSpanBilinear, blend, dst[static_cast<size_t>(k)]);
                        rows.Draw(dst.data(), s, ts[r]);
                        for (int k = 0; k < n; ++k)
                            ASSERT_EQ(dst[static_cast<size_t>(k)], want[static_cast<size_t>(k)])
                                << c.what << ", blend " << blend << ", tint " << std::hex << tint << std::dec << ", n "
                                << n << ", row " << r << ", pixel " << k;
                    }
                }
    // Not for one texel per pixel, nor for slanted spans, nor for adding (small adding pictures
    // reduced read new rows for every row of pixels: keeping passes costs more than it saves).
    EXPECT_FALSE(BilinearRowSpans::Applies(view, kBlendAlpha, kSpanBilinear, 0x10000, 0));
    EXPECT_FALSE(BilinearRowSpans::Applies(view, kBlendAlpha, kSpanBilinear, 0x9000, 0x100));
    EXPECT_FALSE(BilinearRowSpans::Applies(view, kBlendAdd, kSpanBilinear, 0x9000, 0));
}

TEST(SoftwareSpans, EveryPathGivesTheBitsOfTheGeneralArithmetic) {
    WideGuard guard;
    for (int width : {128, 256, 512}) {
        if (!UseWideSpanRows(width > 128)) continue;  // no AVX2 here
        if (!UseSpanRowsAvx512(width == 512)) continue;  // no AVX-512 here
        SCOPED_TRACE(width == 512 ? "256-bit row kernels, narrow rectangles in 512 bits"
                     : width == 256 ? "256-bit row kernels" : "128-bit row kernels");
        for (TexelFormat format : {kTexel8888, kTexel565, kTexel4444}) CheckEveryPath(format);
        for (bool vectors : {false, true}) {
            if (!UseIndexedVectors(vectors)) continue;  // no vector palette lookups here
            SCOPED_TRACE(vectors ? "vector palette lookups" : "palette entries one at a time");
            CheckEveryPath(kTexelP8);
        }
        CheckSmallTextures();
        CheckRowSpans();
        CheckRects();
        CheckFills();
    }
}

}  // namespace
