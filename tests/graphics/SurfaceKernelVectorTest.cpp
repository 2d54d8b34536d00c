// The vector row kernels of the surface drawing give the same bits as the per-pixel formulas:
// every drawing is done once with the scalar instruction set and once with each vector one,
// over random pixels, sizes, places and colours, in every screen format. Copies of opaque pictures
// and the smooth stretch, which a vector set draws by rows of their own, are compared alike.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "graphics/memory/BlendKernels.h"
#include "tests/support/SurfaceTestSupport.h"

using namespace surface_test;
using platform::ScreenFormat;

namespace {

// Wide enough for runs longer than a run length can count.
constexpr int32_t kWidth = 300, kHeight = 24;

// Restores the instruction set the process started with.
struct IsaGuard {
    blend::Isa saved = blend::CurrentIsa();
    ~IsaGuard() { blend::UseIsa(saved); }
};

// Rows of runs of transparent, opaque and partial pixels of random lengths, with random colours;
// `longRuns` adds runs longer than the 255 a run length can hold.
std::vector<uint32_t> RandomPixels(std::mt19937& rng, int32_t w, int32_t h, bool longRuns) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    std::uniform_int_distribution<uint32_t> any;
    size_t i = 0;
    while (i < px.size()) {
        const uint32_t kind = rng() % 4;
        size_t run = 1 + rng() % (longRuns && rng() % 3 == 0 ? 300 : 9);
        for (; run > 0 && i < px.size(); --run, ++i) {
            const uint32_t colour = any(rng) & 0xFFFFFF;
            const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? 1 + rng() % 254 : rng() % 256;
            // Some transparent and some black pixels carry colour 0, as real pictures do.
            px[i] = alpha << 24 | (rng() % 5 == 0 ? 0 : colour);
        }
    }
    return px;
}

// `solid`: 1 every pixel opaque, 2 opaque or transparent (the copies of opaque pictures).
std::unique_ptr<MemoryImage> RandomSource(std::mt19937& rng, int32_t w, int32_t h, bool palettised, bool longRuns,
                                          int solid = 0) {
    auto image = std::make_unique<MemoryImage>(nullptr);
    std::vector<uint32_t> px = RandomPixels(rng, w, h, longRuns);
    if (solid != 0)
        for (uint32_t& p : px) p = solid == 2 && (p >> 24) < 128 ? 0 : p | 0xFF000000u;
    if (palettised) {
        const std::vector<uint32_t> palette = RandomPixels(rng, 23, 1, false);
        for (uint32_t& p : px) p = palette[p % palette.size()];
    }
    image->SetBits(px.data(), w, h, true);
    if (palettised) {
        EXPECT_TRUE(image->ConvertToPalette());
    }
    return image;
}

// White, a grey tint, an opaque colour or a translucent colour.
RgbaColor RandomColor(std::mt19937& rng, int kind) {
    switch (kind) {
        case 0: return gWhiteColor;
        case 1: {
            const int v = static_cast<int>(rng() % 256);
            return RgbaColor(255, 255, 255, v);  // a grey tint
        }
        case 2: return RgbaColor(rng() % 256, rng() % 256, rng() % 256, 255);
        default: return RgbaColor(rng() % 256, rng() % 256, rng() % 256, rng() % 256);
    }
}

// The raw surface of the target, every pixel (top byte included) random.
void FillRandom(DDImage& target, std::mt19937& rng) {
    ASSERT_TRUE(target.LockSurface());
    const auto& d = target.mLockedSurfaceDesc;
    for (int32_t y = 0; y < kHeight; ++y) {
        auto* row = static_cast<uint8_t*>(d.surface) + static_cast<ptrdiff_t>(y) * d.pitch;
        for (int32_t x = 0; x < kWidth; ++x) {
            if (d.pixelFormat.rgbBitCount == 16)
                reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(rng());
            else
                reinterpret_cast<uint32_t*>(row)[x] = static_cast<uint32_t>(rng());
        }
    }
    target.UnlockSurface();
}

std::vector<uint32_t> ReadSurface(DDImage& target) {
    std::vector<uint32_t> out;
    EXPECT_TRUE(target.LockSurface());
    const auto& d = target.mLockedSurfaceDesc;
    for (int32_t y = 0; y < kHeight; ++y) {
        const auto* row = static_cast<const uint8_t*>(d.surface) + static_cast<ptrdiff_t>(y) * d.pitch;
        for (int32_t x = 0; x < kWidth; ++x)
            out.push_back(d.pixelFormat.rgbBitCount == 16 ? reinterpret_cast<const uint16_t*>(row)[x]
                                                          : reinterpret_cast<const uint32_t*>(row)[x]);
    }
    target.UnlockSurface();
    return out;
}

using Draw = std::function<void(DDImage& target)>;

// One random drawing of the kernel family `kind` in the given colour kind and draw mode.
Draw RandomDraw(std::mt19937& rng, int kind, int colorKind, int32_t mode, MemoryImage* source, std::string& what) {
    const RgbaColor color = RandomColor(rng, colorKind);
    const int32_t sw = source->mWidth, sh = source->mHeight;
    // Half of the time the whole source, else a random part of it.
    const bool whole = rng() % 2 == 0;
    const int32_t sx = whole ? 0 : static_cast<int32_t>(rng() % sw), sy = whole ? 0 : static_cast<int32_t>(rng() % sh);
    const int32_t cw = whole ? sw : 1 + static_cast<int32_t>(rng() % (sw - sx));
    const int32_t ch = whole ? sh : 1 + static_cast<int32_t>(rng() % (sh - sy));
    const IntRect srcRect(sx, sy, cw, ch);
    const int32_t x = static_cast<int32_t>(rng() % (kWidth + 20)) - 10 - (sw > kWidth / 2 ? kWidth / 2 : 0);
    const int32_t y = static_cast<int32_t>(rng() % (kHeight + 20)) - 10;
    const IntRect all(0, 0, kWidth, kHeight);
    what = "colour " + std::to_string(color.red) + "," + std::to_string(color.green) + "," +
           std::to_string(color.blue) + "," + std::to_string(color.alpha) + " mode " + std::to_string(mode);
    switch (kind) {
        case 0:
            what = "blit " + what;
            return [=](DDImage& t) { t.Blit(source, x, y, srcRect, color, mode); };
        case 1:
            what = "mirrored blit " + what;
            return [=](DDImage& t) { t.BlitMirrored(source, x, y, srcRect, color, mode); };
        case 2:
        case 3: {
            const IntRect dest(x, y, 1 + static_cast<int32_t>(rng() % 350), 1 + static_cast<int32_t>(rng() % 40));
            const bool mirrored = kind == 3;
            what = (mirrored ? "mirrored stretch " : "stretch ") + what;
            return [=](DDImage& t) {
                if (mirrored)
                    t.BlitStretchedMirrored(source, dest, srcRect, all, color, mode, true);
                else
                    t.BlitStretched(source, dest, srcRect, all, color, mode, true);
            };
        }
        case 5: {
            // The smooth stretch, enlarging or reducing, whole or in part.
            const IntRect dest(x, y, 1 + static_cast<int32_t>(rng() % 350), 1 + static_cast<int32_t>(rng() % 40));
            what = "smooth stretch " + what;
            return [=](DDImage& t) { t.BlitStretched(source, dest, srcRect, all, color, mode, false); };
        }
        default: {
            const double angle = std::uniform_real_distribution<double>(-7, 7)(rng);
            const float fx = std::uniform_real_distribution<float>(-10, kWidth)(rng);
            const float fy = std::uniform_real_distribution<float>(-10, kHeight)(rng);
            const float cx = std::uniform_real_distribution<float>(0, static_cast<float>(srcRect.width))(rng);
            const float cy = std::uniform_real_distribution<float>(0, static_cast<float>(srcRect.height))(rng);
            what = "rotated " + std::to_string(angle) + " " + what;
            return [=](DDImage& t) { t.BlitRotated(source, fx, fy, srcRect, all, color, mode, angle, cx, cy); };
        }
    }
}

// Draws on surfaces of the same random pixels once with each vector instruction set and once
// with the scalar one, and expects the same pixels.
void ExpectVectorsMatchScalar(DDImage& scalarTarget, DDImage& vectorTarget, const Draw& draw, uint32_t seed,
                              const std::string& what) {
    for (blend::Isa isa : {blend::Isa::kSse2, blend::Isa::kAvx2}) {
        if (!blend::UseIsa(isa)) continue;
        std::mt19937 pixels(seed);
        FillRandom(vectorTarget, pixels);
        draw(vectorTarget);
        ASSERT_TRUE(blend::UseIsa(blend::Isa::kScalar));
        pixels.seed(seed);
        FillRandom(scalarTarget, pixels);
        draw(scalarTarget);
        // The drawing went to the surface kernels, not to the memory picture.
        ASSERT_EQ(vectorTarget.mBits, nullptr);
        ASSERT_FALSE(vectorTarget.HasAlpha || vectorTarget.HasTrans);
        const std::vector<uint32_t> want = ReadSurface(scalarTarget), got = ReadSurface(vectorTarget);
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << what << ", instruction set " << static_cast<int>(isa) << ", pixel ("
                                       << i % kWidth << ", " << i / kWidth << ")";
    }
}

class SurfaceVectorKernels : public ::testing::TestWithParam<ScreenFormat> {};

}  // namespace

TEST_P(SurfaceVectorKernels, EveryInstructionSetMatchesTheScalarFormulas) {
    const ScreenFormat format = GetParam();
    IsaGuard guard;
    Display d(format, true, kWidth, kHeight);
    ASSERT_EQ(d.result, 0);
    auto scalarTarget = d.Filled(kWidth, kHeight, 0xFF000000u);
    auto vectorTarget = d.Filled(kWidth, kHeight, 0xFF000000u);
    std::mt19937 rng(1234);
    for (int round = 0; round < 336; ++round) {
        const int kind = round % 6;
        const int colorKind = round / 6 % 4;
        const int32_t mode = round / 24 % 2;
        const bool longRuns = round % 3 == 0;
        // Every seventh source opaque, half of those with transparent pixels too.
        const int solid = round % 7 == 6 ? 1 + round / 7 % 2 : 0;
        auto source = RandomSource(rng, longRuns ? 300 : 1 + static_cast<int32_t>(rng() % 37),
                                   1 + static_cast<int32_t>(rng() % 23), round % 5 == 4, longRuns, solid);
        std::string what;
        const Draw draw = RandomDraw(rng, kind, colorKind, mode, source.get(), what);
        const uint32_t seed = rng();
        ExpectVectorsMatchScalar(*scalarTarget, *vectorTarget, draw, seed, what + " in " + FormatName(format) +
                                                                               ", round " + std::to_string(round));
        if (HasFatalFailure()) return;
    }
}

TEST_P(SurfaceVectorKernels, SmoothStretchOfASpriteOnClearBlackMatchesTheScalarFormulas) {
    const ScreenFormat format = GetParam();
    IsaGuard guard;
    Display d(format, true, kWidth, kHeight);
    ASSERT_EQ(d.result, 0);
    auto scalarTarget = d.Filled(kWidth, kHeight, 0xFF000000u);
    auto vectorTarget = d.Filled(kWidth, kHeight, 0xFF000000u);
    // A disc of random pixels on transparent black, a few clear pixels with colour bits around it
    // and a clear row through it: rows and columns the stretch may leave out.
    std::mt19937 rng(4321);
    constexpr int32_t w = 61, h = 40;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = px[static_cast<size_t>(y) * w + x];
            if (std::hypot(x + 0.5 - 33, y + 0.5 - 18) < 14)
                p = y == 20 ? 0 : rng() % 3 == 0 ? static_cast<uint32_t>(rng()) : 0xFF000000u | (rng() & 0xFFFFFF);
            else if (rng() % 23 == 0)
                p = rng() & 0xFFFFFF;
        }
    MemoryImage sprite(nullptr);
    sprite.SetBits(px.data(), w, h, true);
    const IntRect all(0, 0, kWidth, kHeight);
    const struct {
        IntRect dest, src;
    } stretches[] = {
        {{10, 0, 91, 24}, {0, 0, w, h}},       {{-7, -3, 92, 30}, {0, 0, w, h}},   {{0, 0, kWidth, kHeight}, {0, 0, w, h}},
        {{5, 2, 183, 20}, {0, 0, w, h}},       {{250, 1, 67, 22}, {0, 0, w, h}},   {{3, 0, 122, 24}, {0, 10, w, 20}},
        {{40, 4, 101, 17}, {12, 3, 30, 20}},  {{1, 1, 64, 23}, {0, 0, 9, h}},     {{100, 0, 150, 24}, {40, 0, 21, h}},
    };
    for (const auto& stretch : stretches)
        for (int colorKind = 0; colorKind < 4; ++colorKind) {
            const RgbaColor color = RandomColor(rng, colorKind);
            const Draw draw = [&](DDImage& t) { t.BlitStretched(&sprite, stretch.dest, stretch.src, all, color, 0, false); };
            ExpectVectorsMatchScalar(*scalarTarget, *vectorTarget, draw, rng(),
                                     std::string("sprite stretched to ") + std::to_string(stretch.dest.width) + "x" +
                                         std::to_string(stretch.dest.height) + " colour kind " +
                                         std::to_string(colorKind) + " in " + FormatName(format));
            if (HasFatalFailure()) return;
        }
}

INSTANTIATE_TEST_SUITE_P(AllFormats, SurfaceVectorKernels, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<ScreenFormat>& info) {
                             return std::string(FormatName(info.param));
                         });
