// Palette rows widened by the vector lookups against the plain loop (every length up to a few
// vectors, every start within a vector, every index, nothing written past the row), and drawn
// straight onto the frame against the per-pixel blend.
#include "devices/d3d/PaletteRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "devices/d3d/PixelMath.h"

namespace {

using namespace platform::d3d;

struct VectorsGuard {
    bool saved = IndexedVectors();
    ~VectorsGuard() { UseIndexedVectors(saved); }
};

TEST(PaletteRows, VectorLookupsGiveThePaletteEntries) {
    VectorsGuard guard;
    std::mt19937 random(21);
    std::vector<uint32_t> palette(256);
    for (uint32_t& e : palette) e = static_cast<uint32_t>(random());
    palette[0] = 0, palette[127] = 0xFFFFFFFF, palette[128] = 0x80808080, palette[255] = 0x01020304;
    PalettePlanes planes;
    MakePalettePlanes(palette.data(), planes);
    // Every index, in order and scattered, so that both halves of each channel's table are read.
    std::vector<uint8_t> indices(512 + 64);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = i < 256 ? static_cast<uint8_t>(i) : static_cast<uint8_t>(random());
    constexpr uint32_t kCanary = 0xDEADBEEF;
    for (bool vectors : {false, true}) {
        if (!UseIndexedVectors(vectors)) continue;  // no vector lookups on this processor
        SCOPED_TRACE(vectors ? "vector lookups" : "plain loop");
        for (int32_t start : {0, 1, 7, 63}) {
            for (int32_t n = 0; n <= 200; ++n) {
                std::vector<uint32_t> out(static_cast<size_t>(n) + 17, kCanary);
                WidenIndexedRow(out.data(), indices.data() + start, n, palette.data(), &planes);
                for (int32_t k = 0; k < n; ++k)
                    ASSERT_EQ(out[static_cast<size_t>(k)], palette[indices[static_cast<size_t>(start + k)]])
                        << "start " << start << ", n " << n << ", texel " << k;
                for (size_t k = static_cast<size_t>(n); k < out.size(); ++k)
                    ASSERT_EQ(out[k], kCanary) << "written past the row: start " << start << ", n " << n;
            }
        }
        // Rows that end where their allocation ends: nothing past the last index is read.
        for (int32_t n = 1; n <= 70; ++n) {
            const std::vector<uint8_t> exact(indices.begin(), indices.begin() + n);
            std::vector<uint32_t> out(static_cast<size_t>(n)), drawn(static_cast<size_t>(n), 0xFF000000u);
            WidenIndexedRow(out.data(), exact.data(), n, palette.data(), &planes);
            for (int32_t k = 0; k < n; ++k) ASSERT_EQ(out[static_cast<size_t>(k)], palette[exact[static_cast<size_t>(k)]]);
            if (vectors) {
                ASSERT_TRUE(DrawIndexedRow(drawn.data(), exact.data(), n, &planes, false));
            }
        }
        // Without planes the plain loop runs whatever is chosen.
        std::vector<uint32_t> out(100);
        WidenIndexedRow(out.data(), indices.data(), 100, palette.data(), nullptr);
        for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], palette[indices[k]]);
    }
}

// Rows of 64 texels all clear, all opaque, mixed, and ragged ends: over gives the per-pixel
// blend's bits, copy the entries with alpha 255; nothing past the row changes.
TEST(PaletteRows, DrawnRowsGiveTheBitsOfThePerPixelBlend) {
    VectorsGuard guard;
    if (!UseIndexedVectors(true)) GTEST_SKIP() << "no vector palette lookups on this processor";
    std::mt19937 random(5);
    // Entries 0..63 clear, 64..127 opaque, 128..255 translucent (1..254).
    std::vector<uint32_t> palette(256);
    for (uint32_t e = 0; e < 256; ++e) {
        const uint32_t alpha = e < 64 ? 0 : e < 128 ? 255 : 1 + random() % 254;
        palette[e] = alpha << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF);
    }
    PalettePlanes planes;
    MakePalettePlanes(palette.data(), planes);
    auto pick = [&](int kind) {
        return static_cast<uint8_t>(kind == 0 ? random() % 64 : kind == 1 ? 64 + random() % 64 : random() % 256);
    };
    // Blocks of 64: clear, opaque, mixed, opaque, clear; then a ragged tail of each kind.
    std::vector<uint8_t> indices;
    for (int kind : {0, 1, 2, 1, 0})
        for (int k = 0; k < 64; ++k) indices.push_back(pick(kind));
    for (int kind : {1, 0, 2})
        for (int k = 0; k < 64; ++k) indices.push_back(pick(kind));
    constexpr uint32_t kCanary = 0x5A5A5A5A;
    for (bool over : {true, false})
        for (int32_t start : {0, 64, 128, 3})
            for (int32_t n : {1, 15, 16, 17, 63, 64, 65, 100, 128, 191, 256}) {
                if (start + n > static_cast<int32_t>(indices.size())) continue;
                std::vector<uint32_t> dst(static_cast<size_t>(n) + 16), want;
                for (uint32_t& d : dst) d = static_cast<uint32_t>(random());
                std::fill(dst.begin() + n, dst.end(), kCanary);
                want = dst;
                for (int32_t k = 0; k < n; ++k) {
                    const uint32_t p = palette[indices[static_cast<size_t>(start + k)]], a = p >> 24;
                    uint32_t& d = want[static_cast<size_t>(k)];
                    d = !over ? p | 0xFF000000u : a == 255 ? p : a == 0 ? d : BlendAlpha(p, d);
                }
                ASSERT_TRUE(DrawIndexedRow(dst.data(), indices.data() + start, n, &planes, over));
                ASSERT_EQ(dst, want) << (over ? "over" : "copy") << ", start " << start << ", n " << n;
            }
    // Without planes, or with the plain loop chosen, nothing is drawn.
    std::vector<uint32_t> dst(8, kCanary);
    EXPECT_FALSE(DrawIndexedRow(dst.data(), indices.data(), 8, nullptr, true));
    UseIndexedVectors(false);
    EXPECT_FALSE(DrawIndexedRow(dst.data(), indices.data(), 8, &planes, true));
    EXPECT_EQ(dst, std::vector<uint32_t>(8, kCanary));
}

// Planes of a tinted palette hold each entry modulated as the device modulates a texel, by
// the vector builder and the plain one alike.
TEST(PaletteRows, TintedPlanesHoldTheModulatedEntries) {
    VectorsGuard guard;
    std::mt19937 random(8);
    std::vector<uint32_t> palette(256);
    for (uint32_t& e : palette) e = static_cast<uint32_t>(random());
    palette[0] = 0xFFFFFFFF, palette[1] = 0;
    for (bool vectors : {false, true}) {
        if (!UseIndexedVectors(vectors)) continue;
        for (uint32_t tint : {0xFFFFFFFFu, 0xFFF0C880u, 0x80FFFFFFu, 0x00000000u, 0x7F01FE80u}) {
            PalettePlanes planes;
            MakeTintedPalettePlanes(palette.data(), tint, planes);
            for (int i = 0; i < 256; ++i) {
                const uint32_t want = Modulate(palette[static_cast<size_t>(i)], tint);
                const uint32_t got = static_cast<uint32_t>(planes.channel[3][i]) << 24 | planes.channel[2][i] << 16 |
                                     planes.channel[1][i] << 8 | planes.channel[0][i];
                ASSERT_EQ(got, want) << (vectors ? "vectors" : "plain") << ", tint " << std::hex << tint << ", entry " << i;
            }
        }
    }
}

}  // namespace
