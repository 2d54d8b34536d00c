// The real rasterizer against the reference, bit for bit, over random input.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/SpanTable.h"
#include "raster/TriangleStrip.h"
#include "tests/raster/ReferenceRasterizer.h"
#include "tests/raster/TestTexture.h"

namespace {

// The order matters: the slot test picks an entry with slot >> 5, 32 slots to a format, so slot 70
// draws in 0x565. The last two take 2 bytes per pixel, the first two 4.
constexpr uint32_t kFormats[4] = {0x8888, 0x888, 0x565, 0x555};

// Every draw comes from one seeded engine, so a failing round comes back on the next run. Adding,
// removing or reordering a draw changes all the cases after it.
class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    // Both ends are included, and lo must not be greater than hi.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    float Float(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    uint32_t Word() { return static_cast<uint32_t>(engine_()); }

    // A byte that often sits at one of the thresholds the pipeline tests.
    uint32_t Alpha() {
        static constexpr uint32_t kEdges[] = {0, 1, 2, 7, 8, 9, 10, 127, 128, 239, 240, 241, 242, 254, 255};
        // The index range must follow the table: 15 entries, so 0 to 14.
        return Chance(60) ? kEdges[Int(0, 14)] : static_cast<uint32_t>(Int(0, 255));
    }
    // About 15 in 100 values are 0 and 15 in 100 are 255, on top of those the even draw yields.
    uint32_t Channel() { return Chance(30) ? (Chance(50) ? 0u : 255u) : static_cast<uint32_t>(Int(0, 255)); }
    uint32_t Color() { return Alpha() << 24 | Channel() << 16 | Channel() << 8 | Channel(); }

private:
    std::mt19937 engine_;
};

// Sides of a single texel are drawn more often than chance would give, as the smallest case for
// wrapping and filtering.
TestTexture RandomTexture(Random& random) {
    const int width = random.Chance(15) ? 1 : random.Int(1, 9);
    const int height = random.Chance(15) ? 1 : random.Int(1, 7);
    std::vector<uint32_t> texels(static_cast<size_t>(width * height));
    // Decided once for the whole texture: with separate draws per texel, a fully opaque texture of
    // some size would hardly ever come up.
    const bool opaque = random.Chance(20);
    for (uint32_t& t : texels) {
        t = random.Color();
        if (opaque) t |= 0xff000000u;
    }
    return TestTexture(width, height, std::move(texels));
}

SpanTint RandomTint(Random& random) {
    // Separate draws would almost never give 255 four times, so that tint gets its own share of
    // the rounds.
    if (random.Chance(15)) return SpanTint{255, 255, 255, 255};
    return SpanTint{static_cast<int32_t>(random.Alpha()), static_cast<int32_t>(random.Channel()),
                    static_cast<int32_t>(random.Channel()), static_cast<int32_t>(random.Channel())};
}

// A destination of 32- or 16-bit pixels, filled with random words.
struct Destination {
    // The pitch is in bytes and includes the extra ones at the end of a row. It must stay declared
    // before bytes, whose size is computed from it during construction.
    int width, height, pitch;
    std::vector<uint8_t> bytes;
    Destination(Random& random, int w, int h, int bytesPerPixel, int extraPitch)
        : width(w), height(h), pitch(w * bytesPerPixel + extraPitch), bytes(static_cast<size_t>(pitch * h)) {
        // The row padding is filled too, so a write into it shows up when whole buffers are
        // compared.
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(random.Word());
        if (bytesPerPixel == 4 && random.Chance(50)) {
            // Transparent and opaque destination alphas are the interesting ones.
            for (size_t i = 3; i + 1 <= bytes.size(); i += 4) bytes[i] = random.Chance(50) ? 0 : 255;
        }
    }
};

FixedVertex RandomFixedVertex(Random& random, int width, int height, int textureWidth, int textureHeight) {
    FixedVertex v;
    // Coordinates are 16.16 fixed point. The slot functions are given no width, height or clip, so
    // each vertex has to lie inside the destination: for a width of 24 the whole part is at most
    // 23.
    v.x = random.Int(0, width * 65536 - 1);
    v.y = random.Int(0, height * 65536 - 1);
    // Clearing the low 16 bits drops the fraction: 0x2C000 (2.75) becomes 0x20000 (2.0).
    if (random.Chance(20)) v.x &= ~0xffff;  // on pixel centres
    if (random.Chance(20)) v.y &= ~0xffff;
    v.alpha = static_cast<int32_t>(random.Alpha() << 16);
    v.red = static_cast<int32_t>(random.Channel() << 16);
    v.green = static_cast<int32_t>(random.Channel() << 16);
    v.blue = static_cast<int32_t>(random.Channel() << 16);
    // Runs from half a texture before the start to half a texture past the end: -4 to 12 texels
    // for a width of 8.
    v.u = random.Int(-textureWidth * 32768, textureWidth * 98304);
    v.v = random.Int(-textureHeight * 32768, textureHeight * 98304);
    return v;
}

TEST(RasterDifferential, EverySlotMatchesTheReference) {
    Random random(20240611);
    int mismatches = 0;
    int drawn = 0;
    for (uint32_t slot = 0; slot < kSpanTableSize; ++slot) {
        const uint32_t format = kFormats[slot >> 5];
        const int bytesPerPixel = format == 0x565 || format == 0x555 ? 2 : 4;
        // The mismatch count is shared by all slots, so after five failures the remaining slots
        // run no rounds either.
        for (int round = 0; round < 40 && mismatches < 5; ++round) {
            TestTexture texture = RandomTexture(random);
            // Points into the texture's texels, so the texture must live until both draws are
            // done. The last value is the number of texels, not of bytes.
            const SpanTextureInfo info{texture.Texels().data(), texture.GetTextureWidth(),
                                       texture.GetTextureWidth() * texture.GetTextureHeight()};
            const SpanTint tint = RandomTint(random);
            const int width = random.Int(1, 24), height = random.Int(1, 20);
            FixedVertex vertices[3];
            for (FixedVertex& v : vertices) {
                v = RandomFixedVertex(random, width, height, texture.GetTextureWidth(), texture.GetTextureHeight());
            }
            // One round in five pads the rows, by 3 bytes for 4-byte pixels and 2 bytes for 2-byte
            // ones, so code that takes the pitch to be width times pixel size is caught.
            Destination expected(random, width, height, bytesPerPixel, random.Chance(20) ? bytesPerPixel / 2 + 1 : 0);
            // Both draws start from the same random bytes, since blending reads the destination
            // and untouched bytes have to compare equal.
            Destination actual = expected;
            const Destination original = expected;
            // Both draws get the same array, so it must come through unchanged; this copy lets the
            // check after them tell.
            const FixedVertex before[3] = {vertices[0], vertices[1], vertices[2]};

            reference::DrawSlot(slot, vertices, expected.bytes.data(), static_cast<uint32_t>(expected.pitch), &info,
                                &tint);
            // Calls the entry straight from the constant table, without the strip code's set-up or
            // clipping.
            kSpanTableContents[slot](vertices, actual.bytes.data(), static_cast<uint32_t>(actual.pitch), &info, &tint);

            if (actual.bytes != expected.bytes) {
                ++mismatches;
                ADD_FAILURE() << "slot " << slot << " round " << round;
            }
            // Counts the rounds that changed at least one byte, so that the test can't pass by
            // drawing nothing on both sides.
            drawn += actual.bytes != original.bytes;
            EXPECT_EQ(0, std::memcmp(before, vertices, sizeof before)) << "slot " << slot;
        }
    }
    // 16 of the 128 slots draw nothing; most random triangles of the others cover pixels.
    EXPECT_GT(drawn, 128 * 40 / 2);
}

TEST(RasterDifferential, StripEntryMatchesTheReferenceInsideRandomClips) {
    InitSpanFunctionTable();
    Random random(77031);
    constexpr int kWidth = 48, kHeight = 40;
    int mismatches = 0;
    int drawn = 0;
    for (int round = 0; round < 2500 && mismatches < 5; ++round) {
        // Now and then a format outside kFormats is passed, for which both sides must still agree.
        // Its buffer is laid out with 4 bytes per pixel.
        const uint32_t format = random.Chance(5) ? 0x1234u : kFormats[random.Int(0, 3)];
        const int bytesPerPixel = format == 0x565 || format == 0x555 ? 2 : 4;
        const bool textured = random.Chance(75);
        TestTexture texture = RandomTexture(random);
        const bool bilinear = random.Chance(50);
        const bool vertexColors = random.Chance(50);
        const RgbaColor tint = random.Chance(30) ? RgbaColor(255, 255, 255, 255)
                                                 : RgbaColor(static_cast<int32_t>(random.Channel()),
                                                             static_cast<int32_t>(random.Channel()),
                                                             static_cast<int32_t>(random.Channel()),
                                                             static_cast<int32_t>(random.Alpha()));
        // The largest clip ends at 20 + 28 = 48 and 16 + 24 = 40, just on the surface's edges, so
        // it never reaches outside the buffer. Width or height may be 0, and then nothing may
        // change.
        const IntRect clip(random.Int(0, 20), random.Int(0, 16), random.Int(0, 28), random.Int(0, 24));
        // A strip of n vertices makes n - 2 triangles, so 1 to 5 here.
        const int count = random.Int(3, 7);
        std::vector<TriVertex> strip(static_cast<size_t>(count));
        for (TriVertex& v : strip) {
            // Vertices may lie up to 12 pixels beyond each edge, so triangles get cut on all sides
            // of the clip.
            v.x = random.Float(-12.0f, kWidth + 12.0f);
            v.y = random.Float(-12.0f, kHeight + 12.0f);
            // Puts some vertices on whole or half pixels, where the rounding of edges is decided.
            // The cast cuts towards zero: -3.7 becomes -3.0 or -2.5.
            if (random.Chance(15)) v.x = static_cast<float>(static_cast<int>(v.x)) + (random.Chance(50) ? 0.5f : 0.0f);
            // Texture coordinates are fractions of the texture here, and go 0.3 past both ends.
            v.u = random.Float(-0.3f, 1.3f);
            v.v = random.Float(-0.3f, 1.3f);
            v.color = random.Color();
        }
        Destination expected(random, kWidth, kHeight, bytesPerPixel, 0);
        Destination actual = expected;
        const Destination original = expected;
        // A null texture selects untextured drawing on both sides.
        RasterTexture* source = textured ? &texture : nullptr;
        reference::RasterizeTriangleStrip(clip, tint, strip.data(), count, source, expected.bytes.data(),
                                          expected.pitch, format, bilinear, vertexColors);
        RasterizeTriangleStrip(clip, tint, strip.data(), count, source, actual.bytes.data(), actual.pitch, format,
                               bilinear, vertexColors);
        if (actual.bytes != expected.bytes) {
            ++mismatches;
            ADD_FAILURE() << "round " << round << " format " << std::hex << format;
        }
        drawn += actual.bytes != original.bytes;
        // Nothing outside the clip rectangle changes.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The right and bottom edges are exclusive: x = 20 with a width of 28 covers
                // columns 20 to 47.
                if (x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height) continue;
                const size_t at = static_cast<size_t>(y * actual.pitch + x * bytesPerPixel);
                ASSERT_EQ(0, std::memcmp(&actual.bytes[at], &original.bytes[at], static_cast<size_t>(bytesPerPixel)))
                    << "round " << round << " pixel " << x << "," << y;
            }
        }
    }
    // The bar is only 833 rounds because empty clips and strips that miss the clip rightly draw
    // nothing.
    EXPECT_GT(drawn, 2500 / 3);
}

}  // namespace
