// The smooth stretch's two-tap rows (enlarging) give the bits of the general cell sums, for any
// picture, any real source rectangle and any destination size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "graphics/memory/BlendKernels.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/memory/SmoothStretchRows.h"
#include "graphics/memory/SourceRows.h"
#include "tests/graphics/ImageFixtures.h"

namespace {

// Random pixels with every alpha kind: clear, opaque, partial, and saturated channels.
MemoryImage RandomPicture(std::mt19937& rng, int32_t w, int32_t h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (uint32_t& p : px) {
        switch (rng() % 4) {
            case 0: p = 0; break;
            case 1: p = 0xFF000000u | (rng() & 0xFFFFFF); break;
            case 2: p = 0xFFFFFFFFu; break;
            default: p = static_cast<uint32_t>(rng()); break;
        }
    }
    return MakeFrom(w, h, px);
}

// A sprite: a disc of random pixels on transparent black, with rows and columns of nothing
// around it, a few clear pixels with colour bits outside the disc (they still bleed into the
// straight-alpha mix) and some rows wholly clear.
MemoryImage SpritePicture(std::mt19937& rng, int32_t w, int32_t h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
    const double cx = w * 0.55, cy = h * 0.45, r = std::min(w, h) * 0.35;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = px[static_cast<size_t>(y) * w + x];
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) < r)
                p = rng() % 3 == 0 ? static_cast<uint32_t>(rng()) : 0xFF000000u | (rng() & 0xFFFFFF);
            else if (rng() % 17 == 0)
                p = rng() & 0xFFFFFF;
        }
    for (int32_t x = 0; x < w; ++x) px[static_cast<size_t>(h / 2) * w + x] = 0;
    return MakeFrom(w, h, px);
}

struct Stretch {
    RealRect src;
    int32_t destWidth, destHeight;
};

// Every row of both paths; true when the fastest one took two taps.
bool ExpectSameRows(MemoryImage& picture, const Stretch& s, const std::string& what) {
    const int32_t left = static_cast<int32_t>(std::floor(s.src.x)), top = static_cast<int32_t>(std::floor(s.src.y));
    const IntRect window = IntRect(left, top, static_cast<int32_t>(std::ceil(s.src.x - left + s.src.width)),
                                   static_cast<int32_t>(std::ceil(s.src.y - top + s.src.height)))
                               .Intersection(IntRect(0, 0, picture.mWidth, picture.mHeight));
    SourceRows rows(picture, window);
    SmoothStretchRows fast(rows, window, s.src, s.destWidth, s.destHeight);
    SmoothStretchRows general(rows, window, s.src, s.destWidth, s.destHeight, SmoothStretchRows::Path::kGeneral);
    EXPECT_FALSE(general.TwoTap());
    // Rows in order, then a few out of order (the row caches must not hand back a stale row).
    std::vector<int32_t> order;
    for (int32_t i = 0; i < s.destHeight; ++i) order.push_back(i);
    for (int32_t i = s.destHeight - 1; i >= 0; i -= 3) order.push_back(i);
    for (size_t k = 0; k < order.size(); ++k) {
        const int32_t i = order[k];
        const uint32_t* b = general.Values(i);
        const std::vector<uint32_t> expected(b, b + s.destWidth);
        // Every other row through the columns the fast path says may be drawn: outside them the
        // general values must be 0.
        int32_t begin = 0, end = s.destWidth;
        const uint32_t* a = k % 2 == 0 ? fast.Values(i) : fast.Values(i, &begin, &end);
        for (int32_t j = 0; j < s.destWidth; ++j) {
            const uint32_t got = j >= begin && j < end ? a[j] : 0;
            if (got != expected[static_cast<size_t>(j)]) {
                ADD_FAILURE() << what << " row " << i << " column " << j << " (columns " << begin << " to " << end
                              << "): " << std::hex << got << " instead of " << expected[static_cast<size_t>(j)];
                return fast.TwoTap();
            }
        }
    }
    return fast.TwoTap();
}

// Restores the instruction set the process started with.
struct IsaGuard {
    blend::Isa saved = blend::CurrentIsa();
    ~IsaGuard() { blend::UseIsa(saved); }
};

void CheckTwoTapRows() {
    std::mt19937 rng(77);
    MemoryImage picture = RandomPicture(rng, 37, 29);
    // Whole pictures and fractional windows; enlarging, reducing, one way each; edges of the
    // picture; one-pixel sources and destinations.
    const Stretch fixed[] = {
        {{0, 0, 37, 29}, 55, 43},        {{0, 0, 37, 29}, 74, 58},      {{0, 0, 37, 29}, 37, 29},
        {{0, 0, 37, 29}, 20, 15},        {{0, 0, 37, 29}, 60, 10},      {{0, 0, 37, 29}, 10, 60},
        {{3.25, 2.5, 7.5, 4.75}, 31, 17}, {{36, 28, 1, 1}, 5, 4},       {{0, 0, 1, 29}, 9, 40},
        {{10.9, 0.1, 26.1, 28.9}, 40, 31}, {{0, 0, 37, 29}, 1, 1},      {{0, 0, 37, 29}, 38, 30},
    };
    int twoTaps = 0;
    for (const Stretch& s : fixed)
        twoTaps += ExpectSameRows(picture, s, "fixed " + std::to_string(s.destWidth) + "x" + std::to_string(s.destHeight));
    for (int round = 0; round < 120; ++round) {
        std::uniform_real_distribution<double> pos(0, 30), size(0.5, 36);
        Stretch s;
        s.src.x = pos(rng);
        s.src.y = pos(rng) * 0.8;
        s.src.width = std::min(size(rng), 37 - s.src.x);
        s.src.height = std::min(size(rng), 29 - s.src.y);
        s.destWidth = 1 + static_cast<int32_t>(rng() % 90);
        s.destHeight = 1 + static_cast<int32_t>(rng() % 70);
        twoTaps += ExpectSameRows(picture, s, "round " + std::to_string(round));
    }
    // The enlarging cases took the two-tap path.
    EXPECT_GT(twoTaps, 40);
    // Sprites on transparent black, wider than a vector block, stretched whole and in part.
    MemoryImage sprite = SpritePicture(rng, 61, 40);
    const Stretch sprites[] = {
        {{0, 0, 61, 40}, 91, 60},   {{0, 0, 61, 40}, 122, 80},  {{0, 0, 61, 40}, 67, 41},
        {{0, 0, 61, 40}, 183, 47},  {{12.5, 3.25, 30, 20}, 77, 33}, {{0, 0, 9, 40}, 40, 50},
        {{40, 0, 21, 40}, 100, 44}, {{0, 0, 61, 40}, 30, 20},   {{0.5, 0.5, 60, 39}, 64, 45},
    };
    for (const Stretch& s : sprites)
        twoTaps += ExpectSameRows(sprite, s, "sprite " + std::to_string(s.destWidth) + "x" + std::to_string(s.destHeight));
}

}  // namespace

TEST(SmoothStretchRows, TwoTapRowsMatchTheCellSums) {
    IsaGuard guard;
    for (blend::Isa isa : {blend::Isa::kScalar, blend::Isa::kSse2, blend::Isa::kAvx2}) {
        if (!blend::IsaSupported(isa)) continue;
        blend::UseIsa(isa);
        SCOPED_TRACE(static_cast<int>(isa));
        CheckTwoTapRows();
    }
}

// The smooth stretch onto a memory image blends its rows in vectors: every instruction set gives
// the scalar formula's pixels over destinations of any alpha, for sprites and random pictures,
// whole and in part, with rows whose length is not a whole number of vectors.
TEST(SmoothStretchRows, BlendOntoAMemoryImageIsTheSameInEveryInstructionSet) {
    IsaGuard guard;
    std::mt19937 rng(99);
    MemoryImage pictures[] = {SpritePicture(rng, 61, 40), RandomPicture(rng, 37, 29)};
    int drawn = 0;
    const struct {
        IntRect dest, src;
    } stretches[] = {
        {{0, 0, 91, 60}, {0, 0, 37, 29}},   {{3, 5, 122, 47}, {0, 0, 37, 29}}, {{7, 1, 183, 33}, {2, 3, 30, 20}},
        {{0, 0, 200, 64}, {0, 0, 9, 29}},   {{11, 2, 45, 61}, {20, 0, 17, 29}}, {{0, 0, 30, 20}, {0, 0, 37, 29}},
    };
    for (MemoryImage& picture : pictures)
        for (const auto& s : stretches) {
            std::vector<uint32_t> background(200 * 64);
            for (uint32_t& p : background) p = static_cast<uint32_t>(rng());
            const IntRect src = s.src.Intersection(IntRect(0, 0, picture.mWidth, picture.mHeight));
            std::vector<uint32_t> want;
            for (blend::Isa isa : {blend::Isa::kScalar, blend::Isa::kSse2, blend::Isa::kAvx2}) {
                if (!blend::UseIsa(isa)) continue;
                MemoryImage target = MakeFrom(200, 64, background);
                target.BlitStretched(&picture, s.dest, src, IntRect(0, 0, 200, 64), gWhiteColor, 0, false);
                const std::vector<uint32_t> got(target.GetBits(), target.GetBits() + 200 * 64);
                if (want.empty()) {
                    want = got;
                    drawn += want != background;
                    continue;
                }
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], want[i]) << "instruction set " << static_cast<int>(isa) << ", stretch to "
                                               << s.dest.width << "x" << s.dest.height << ", pixel (" << i % 200
                                               << ", " << i / 200 << ")";
            }
        }
    // Only a part of the sprite that misses its disc draws nothing.
    EXPECT_GE(drawn, 11);
}
