// The surface kernels in each screen format, pixel for pixel.
#include <gtest/gtest.h>

#include "graphics/context/Graphics.h"
#include "tests/support/SurfaceTestSupport.h"

using namespace surface_test;
using platform::ScreenFormat;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Expected values per format, as channel values in the format's own widths.
struct Expect {
    // A 5-bit channel runs to 31 and a 6-bit one to 63, so full white is 31, 63, 31 in R5G6B5.
    uint32_t r, g, b;
};
// The expectations differ by format not only in width but also in rounding, so they are listed
// separately and not converted from the 8-bit values. For treats any format it does not name as
// the 555 one.
struct PerFormat {
    Expect x888, bgr, rgb565, rgb555;
    Expect For(ScreenFormat f) const {
        switch (f) {
            case ScreenFormat::X8R8G8B8: return x888;
            case ScreenFormat::X8B8G8R8: return bgr;
            case ScreenFormat::R5G6B5: return rgb565;
            default: return rgb555;
        }
    }
};

struct KernelCase {
    const char* name;
    uint32_t background;  // ARGB of the opaque target
    // A plain function pointer, so the lambdas in the table cannot capture anything; each makes
    // its own sources and draws only through its arguments.
    void (*draw)(DDImage& target, Display& display);
    int32_t x, y;  // the pixel to check
    PerFormat expect;
};

// Each row is one kernel call, or a short series, on an opaque 8 by 8 target. Blends round down in
// the channel's own width: black at alpha 128 over white leaves 255 * 128 >> 8 = 127, but 31 * 128
// >> 8 = 15 in five bits. Additive cases convert first and then add, so red 200 is 200 >> 3 = 25
// in five bits.
const KernelCase kCases[] = {
    {"opaque white fill", kBlack,
     [](DDImage& t, Display&) { t.FillRect(IntRect(1, 1, 3, 2), RgbaColor(255, 255, 255), 0); }, 2, 2,
     {{254, 254, 254}, {254, 254, 254}, {31, 63, 31}, {31, 31, 31}}},
    {"half grey fill over white", kWhite,
     [](DDImage& t, Display&) { t.FillRect(IntRect(0, 0, 4, 4), RgbaColor(0, 0, 0, 128), 0); }, 1, 1,
     {{127, 127, 127}, {127, 127, 127}, {15, 31, 15}, {15, 15, 15}}},
    {"additive fill saturates", kWhite,
     [](DDImage& t, Display&) { t.FillRect(IntRect(0, 0, 4, 4), RgbaColor(255, 255, 255), 1); }, 0, 0,
     {{255, 255, 255}, {255, 255, 255}, {31, 63, 31}, {31, 31, 31}}},
    {"additive fill of alpha 0 changes nothing", kBlack,
     [](DDImage& t, Display&) { t.FillRect(IntRect(0, 0, 4, 4), RgbaColor(255, 255, 255, 0), 1); }, 0, 0,
     {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {"additive red fill", kBlack,
     [](DDImage& t, Display&) { t.FillRect(IntRect(0, 0, 4, 4), RgbaColor(200, 0, 0), 1); }, 0, 0,
     {{200, 0, 0}, {200, 0, 0}, {25, 0, 0}, {25, 0, 0}}},
    {"opaque white line", kBlack,
     [](DDImage& t, Display&) { t.DrawLine(0, 0, 7, 3, RgbaColor(255, 255, 255), 0); }, 0, 0,
     {{254, 254, 254}, {254, 254, 254}, {30, 62, 30}, {30, 30, 30}}},
    {"anti-aliased short line draws its start twice", kBlack,
     [](DDImage& t, Display&) { t.DrawLineAA(0.5, 0.5, 0.7, 0.9, RgbaColor(255, 255, 255), 0); }, 0, 0,
     {{237, 237, 237}, {237, 237, 237}, {26, 55, 26}, {26, 26, 26}}},
    {"coverage 255 at alpha 255", kBlack,
     [](DDImage& t, Display&) {
         // The span lies on row 1, starts at column 0 and is three pixels long. The coverage array
         // holds two rows of four, so that row 1 has values of its own.
         const Span span{1, 0, 3};
         const uint8_t coverage[8] = {255, 255, 255, 255, 255, 255, 255, 255};
         t.FillSpansWithCoverage(&span, 1, RgbaColor(255, 255, 255), 0, coverage, 0, 0, 4, 0);
     },
     1, 1, {{253, 253, 253}, {253, 253, 253}, {29, 61, 29}, {29, 29, 29}}},
    {"opaque volatile source", kBlack,
     [](DDImage& t, Display&) {
         MemoryImage source(nullptr);
         std::vector<uint32_t> px(4, kWhite);
         source.SetBits(px.data(), 2, 2, true);
         // Marking the source volatile sends even opaque pixels through a blend, hence 254 and
         // less here, while an ordinary opaque blit copies colours exactly, as the mirrored test
         // below expects.
         source.SetVolatile(true);
         t.Blit(&source, 1, 1, IntRect(0, 0, 2, 2), gWhiteColor, 0);
     },
     // Without the red-above-blue order the per-channel rounding gives one less.
     1, 1, {{254, 254, 254}, {253, 253, 253}, {30, 61, 30}, {30, 30, 30}}},
    {"grey tint of 128 halves an opaque source", kBlack,
     [](DDImage& t, Display&) {
         MemoryImage source(nullptr);
         std::vector<uint32_t> px(4, kWhite);
         source.SetBits(px.data(), 2, 2, true);
         // Only the tint's alpha is below 255; its colour is white, so the halving comes from
         // alpha alone.
         t.Blit(&source, 0, 0, IntRect(0, 0, 2, 2), RgbaColor(255, 255, 255, 128), 0);
     },
     0, 0, {{127, 127, 127}, {127, 127, 127}, {15, 31, 15}, {15, 15, 15}}},
    {"additive blit adds", kBlack,
     [](DDImage& t, Display&) {
         // The second blit lands on the first: 0x40 + 0x40 = 0x80. In 565 the channels are 8, 8
         // and 2 before doubling, giving 16, 16, 4; in 555 green has one bit less, 4, and ends at
         // 8.
         MemoryImage source(nullptr);
         std::vector<uint32_t> px(4, 0xFF402010u);
         source.SetBits(px.data(), 2, 2, true);
         t.Blit(&source, 0, 0, IntRect(0, 0, 2, 2), gWhiteColor, 1);
         t.Blit(&source, 0, 0, IntRect(0, 0, 2, 2), gWhiteColor, 1);
     },
     0, 0, {{0x80, 0x40, 0x20}, {0x80, 0x40, 0x20}, {16, 16, 4}, {16, 8, 4}}},
    {"fractional blit resamples", kBlack,
     [](DDImage& t, Display&) {
         MemoryImage source(nullptr);
         std::vector<uint32_t> px(16, kWhite);
         source.SetBits(px.data(), 4, 4, true);
         // The pixel checked, (1, 1), is inside the source, where resampling mixes white with
         // white only.
         t.BlitAtFloat(&source, 0, 0, IntRect(0, 0, 4, 4), IntRect(0, 0, 8, 8), gWhiteColor, 0);
     },
     1, 1, {{253, 253, 253}, {253, 253, 253}, {31, 63, 31}, {31, 31, 31}}},
};

class SurfaceKernels : public ::testing::TestWithParam<ScreenFormat> {};

}  // namespace

TEST_P(SurfaceKernels, EachKernelPixelExact) {
    const ScreenFormat format = GetParam();
    for (const KernelCase& c : kCases) {
        // A new display and target for every case, so no case sees what another one drew.
        Display d(format);
        ASSERT_EQ(d.result, 0);
        auto target = d.Filled(8, 8, c.background);
        c.draw(*target, d);
        const Expect e = c.expect.For(format);
        // Raw takes channels already in the format's widths, unlike RawFrom8, which starts from
        // 8-bit values. The mask drops the byte that 32-bit formats leave unused.
        EXPECT_EQ(SurfacePixel(*target, c.x, c.y) & 0xFFFFFF, Raw(format, e.r, e.g, e.b))
            << c.name << " in " << FormatName(format);
        // After a kernel the surface is the only copy of the picture.
        EXPECT_EQ(target->mBits, nullptr) << c.name;
    }
}

TEST_P(SurfaceKernels, MirroredBlitsReverseColumns) {
    const ScreenFormat format = GetParam();
    Display d(format);
    auto target = d.Filled(4, 1, kBlack);
    MemoryImage source(nullptr);
    // Three different colours make the order visible, and the fourth target column shows that
    // nothing is written past the source's width.
    const std::vector<uint32_t> abc = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    source.SetBits(abc.data(), 3, 1, true);
    target->BlitMirrored(&source, 0, 0, IntRect(0, 0, 3, 1), gWhiteColor, 0);
    auto rgb = [&](DDImage& image, int x) { return SurfacePixel(image, x, 0) & 0xFFFFFF; };
    EXPECT_EQ(rgb(*target, 0), RawFrom8(format, 0, 0, 255));
    EXPECT_EQ(rgb(*target, 1), RawFrom8(format, 0, 255, 0));
    EXPECT_EQ(rgb(*target, 2), RawFrom8(format, 255, 0, 0));
    EXPECT_EQ(rgb(*target, 3), RawFrom8(format, 0, 0, 0));

    // Stretched and mirrored: A, B into four columns gives B, B, A, A.
    auto wide = d.Filled(4, 1, kBlack);
    MemoryImage ab(nullptr);
    const std::vector<uint32_t> two = {0xFFFF0000u, 0xFF0000FFu};
    ab.SetBits(two.data(), 2, 1, true);
    // The last argument asks for the nearest pixel, so no column may hold a mixture of red and
    // blue.
    wide->BlitStretchedMirrored(&ab, IntRect(0, 0, 4, 1), IntRect(0, 0, 2, 1), IntRect(0, 0, 4, 1), gWhiteColor, 0,
                                true);
    const uint32_t a = RawFrom8(format, 255, 0, 0), b = RawFrom8(format, 0, 0, 255);
    EXPECT_EQ(rgb(*wide, 0), b);
    EXPECT_EQ(rgb(*wide, 1), b);
    EXPECT_EQ(rgb(*wide, 2), a);
    EXPECT_EQ(rgb(*wide, 3), a);
}

TEST_P(SurfaceKernels, AlphaRunsSkipTransparentAndBlendPartial) {
    const ScreenFormat format = GetParam();
    Display d(format);
    auto target = d.Filled(3, 1, kWhite);
    MemoryImage source(nullptr);
    // The clear pixel carries red on purpose: its colour must not reach the white target. The
    // other two are black at half and at full alpha.
    const std::vector<uint32_t> px = {0x00FF0000u, 0x80000000u, 0xFF000000u};
    source.SetBits(px.data(), 3, 1, true);
    target->Blit(&source, 0, 0, IntRect(0, 0, 3, 1), gWhiteColor, 0);
    const uint32_t white = SurfacePixel(*target, 0, 0);
    EXPECT_EQ(white & 0xFFFFFF, RawFrom8(format, 255, 255, 255) & 0xFFFFFF) << "transparent pixel skipped";
    const uint32_t half = SurfacePixel(*target, 1, 0);
    // Half black over white rounds differently in each format, so the test only requires something
    // strictly between the two ends.
    EXPECT_NE(half & 0xFFFFFF, white & 0xFFFFFF);
    EXPECT_NE(half & 0xFFFFFF, 0u);
    EXPECT_EQ(SurfacePixel(*target, 2, 0) & 0xFFFFFF, 0u) << "opaque black copied";
}

TEST_P(SurfaceKernels, DrawingAtEveryEdgeStaysInside) {
    const ScreenFormat format = GetParam();
    Display d(format);
    MemoryImage source(nullptr);
    const std::vector<uint32_t> px(16, 0xFFFFFFFFu);
    source.SetBits(px.data(), 4, 4, true);
    // One place over each side and two over corners. Every place still overlaps the 8 by 8 target,
    // by 2 by 4 or 4 by 2 pixels at the sides and by a single pixel at the corners.
    const IntPoint places[] = {{-2, 2}, {6, 2}, {2, -2}, {2, 6}, {-3, -3}, {7, 7}};
    for (const IntPoint& p : places) {
        auto target = d.Filled(8, 8, kBlack);
        Graphics g(target.get());
        // The context is tried first, in normal and additive mode; the direct calls after it
        // bypass the context.
        g.DrawImage(&source, p.x, p.y);
        g.SetColor(RgbaColor(255, 255, 255));
        g.FillRect(p.x, p.y, 4, 4);
        g.SetDrawMode(1);
        g.DrawImage(&source, p.x, p.y);
        // Kernels that are handed a rectangle reaching past the surface keep to the surface.
        target->FillRect(IntRect(p.x, p.y, 4, 4), RgbaColor(255, 255, 255), 0);
        target->Blit(&source, p.x, p.y, IntRect(0, 0, 4, 4), RgbaColor(10, 20, 30, 200), 0);
        target->BlitMirrored(&source, p.x, p.y, IntRect(0, 0, 4, 4), gWhiteColor, 1);
        // All the drawing covers the same 4 by 4 square, so the lit pixels must be exactly its
        // part inside the target. A write that ran over a row's end into the next row would raise
        // the count.
        int lit = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) lit += (SurfacePixel(*target, x, y) & 0xFFFFFF) != 0;
        // For (-2, 2) this is (2 - 0) * (6 - 2) = 8 pixels, and for (7, 7) it is 1 * 1.
        const int expected = (std::min(p.x + 4, 8) - std::max(p.x, 0)) * (std::min(p.y + 4, 8) - std::max(p.y, 0));
        EXPECT_EQ(lit, std::max(expected, 0)) << p.x << "," << p.y;
    }
}

// Tests are paired with formats when gtest is initialised, so the TEST_P defined after this line
// runs in every format too.
INSTANTIATE_TEST_SUITE_P(AllFormats, SurfaceKernels, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<ScreenFormat>& info) {
                             // The result becomes part of the test's name, where gtest accepts
                             // only letters, digits and underscores and needs each one to be
                             // different.
                             return std::string(FormatName(info.param));
                         });

TEST_P(SurfaceKernels, VolatileBlendMovesEachChannelTowardTheSource) {
    // Channels that rise and channels that fall in the same pixel: the packed and two-lane
    // forms must not borrow between channels.
    const ScreenFormat format = GetParam();
    Display d(format);
    // Against the source, red falls from 0xF0 to 0x10 while green rises from 0x20 to 0x80 and blue
    // from 0x80 to 0xF0.
    auto target = d.Filled(1, 1, 0xFFF02080u);
    MemoryImage source(nullptr);
    // Alpha 0xC0 is 192 / 256 = 0.75, the share each channel should travel: in eight bits red goes
    // from 240 to about 240 - 0.75 * 224 = 72.
    const uint32_t px = 0xC01080F0u;
    source.SetBits(&px, 1, 1, true);
    source.SetVolatile(true);
    // Read back from the surface, so the starting point already has the format's own precision.
    const uint32_t before = SurfacePixel(*target, 0, 0);
    target->Blit(&source, 0, 0, IntRect(0, 0, 1, 1), gWhiteColor, 0);
    const uint32_t after = SurfacePixel(*target, 0, 0);
    const platform::DDPixelFormat f = platform::PixelFormatOf(format);
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    const uint32_t wanted = RawFrom8(format, 0x10, 0x80, 0xF0);
    for (uint32_t m : masks) {
        // The bounds are sorted because a falling channel has its target below its start. A borrow
        // from a neighbouring channel would push a value outside them.
        const uint32_t lo = std::min(before & m, wanted & m), hi = std::max(before & m, wanted & m);
        EXPECT_GE(after & m, lo) << std::hex << m;
        EXPECT_LE(after & m, hi) << std::hex << m;
        // Three quarters of the way, give or take one step of the channel.
        const double share = (static_cast<double>(after & m) - (before & m)) /
                             (static_cast<double>(wanted & m) - (before & m));
        // The widest single step is green in 555, which goes from 4 to 16: 1 / 12 is about 0.083,
        // still within 0.1. Falling channels give a positive share as well, since both differences
        // are negative, and the ratio does not depend on where the mask sits in the pixel.
        EXPECT_NEAR(share, 0.75, 0.1) << std::hex << m;
    }
}
