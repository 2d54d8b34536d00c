// System-font text drawn onto surface images: coverage laid in the opaque text colour over
// what the surface holds, in 32-bit and 16-bit screen formats, with its top at
// y - ascent + 1 and the context's translation and clip rectangle applied.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/context/Graphics.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/text/SysFont.h"
#include "platform/TextFace.h"
#include "tests/support/SurfaceTestSupport.h"

using namespace platform;
using namespace surface_test;

namespace {

constexpr int32_t kWidth = 90;
constexpr int32_t kHeight = 40;
constexpr uint32_t kBackground = 0xFF306090u;
const std::u16string kText = u"Hg&W";

// The coverage the face gives the text with its top-left at (x, top), on a target-sized bitmap.
CoverageBitmap Coverage(int32_t points, int32_t x, int32_t top, const std::u16string& text) {
    auto face = TextFace::Open("Arial", PointsToPixels(points), false, false, false);
    CoverageBitmap coverage(kWidth, kHeight);
    face->DrawString(coverage, x, top, text, TextClip{0, 0, kWidth, kHeight});
    return coverage;
}

struct Channels {
    int32_t v[3];  // red, green, blue in the format's own widths
};

Channels Split(ScreenFormat format, uint32_t raw) {
    const DDPixelFormat f = PixelFormatOf(format);
    const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
    Channels c{};
    for (int i = 0; i < 3; ++i) c.v[i] = static_cast<int32_t>((raw & masks[i]) >> DDInterface::MaskShift(masks[i]));
    return c;
}

// Every pixel of the image's surface.
std::vector<uint32_t> Pixels(DDImage& image) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x) out.push_back(SurfacePixel(image, x, y));
    return out;
}

const ScreenFormat kTextFormats[] = {ScreenFormat::X8R8G8B8, ScreenFormat::R5G6B5, ScreenFormat::X1R5G5B5};

}  // namespace

// Where the face covers nothing the surface keeps its pixel; full coverage gives the colour
// itself (its alpha unused); partial coverage lies between the two, in proportion.
TEST(SysFontSurface, CoverageBlendsTheOpaqueColourOverTheSurface) {
    SysFont font("Arial", 14);
    for (ScreenFormat format : kTextFormats) {
        Display d(format);
        ASSERT_EQ(d.result, 0);
        auto target = d.Filled(kWidth, kHeight, kBackground);
        ASSERT_NE(target->GetSurface(), nullptr);
        const uint32_t background = SurfacePixel(*target, 0, 0);
        const RgbaColor color(250, 200, 10, 40);
        Graphics g(target.get());
        g.Translate(3, 4);
        g.SetFont(&font);
        g.SetColor(color);
        g.DrawString(kText, 5, 20);
        // The memory copy went stale with the drawing.
        EXPECT_EQ(target->mBits, nullptr) << FormatName(format);

        const CoverageBitmap coverage = Coverage(14, 5 + 3, 20 - font.GetAscent() + 1 + 4, kText);
        const Channels below = Split(format, background);
        const Channels ink = Split(format, RawFrom8(format, 250, 200, 10));
        const int32_t ink8[3] = {250, 200, 10};
        const DDPixelFormat f = PixelFormatOf(format);
        int32_t full = 0, partial = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t raw = SurfacePixel(*target, x, y);
                const int32_t q = coverage.At(x, y);
                if (q == 0) {
                    ASSERT_EQ(raw, background) << FormatName(format) << " " << x << "," << y;
                    continue;
                }
                if (q == 255) {
                    ++full;
                    ASSERT_EQ(raw, RawFrom8(format, 250, 200, 10)) << FormatName(format) << " " << x << "," << y;
                    continue;
                }
                ++partial;
                const Channels got = Split(format, raw);
                const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
                for (int c = 0; c < 3; ++c) {
                    // The channel mixed at 8 bits, cut to the format's width: one step of slack.
                    const int32_t lost = 8 - DDInterface::MaskBits(masks[c]);
                    const double expected = ((below.v[c] << lost) * (255.0 - q) + ink8[c] * q) / 255.0 / (1 << lost);
                    ASSERT_LE(std::abs(got.v[c] - expected), 1.0)
                        << FormatName(format) << " " << x << "," << y << " channel " << c << " q " << q;
                    ASSERT_GE(got.v[c], std::min(below.v[c], ink.v[c]));
                    ASSERT_LE(got.v[c], std::max(below.v[c], ink.v[c]));
                }
            }
        }
        EXPECT_GT(full, 10) << FormatName(format);
        EXPECT_GT(partial, 10) << FormatName(format);
    }
}

// The clip rectangle bounds the text: outside it nothing changes, inside the text is as drawn
// without the clip.
TEST(SysFontSurface, ClipRectangleBoundsTheText) {
    SysFont font("Arial", 14);
    font.mDrawShadow = true;
    for (ScreenFormat format : {ScreenFormat::X8R8G8B8, ScreenFormat::R5G6B5}) {
        Display d(format);
        auto whole = d.Filled(kWidth, kHeight, kBackground);
        auto clipped = d.Filled(kWidth, kHeight, kBackground);
        const uint32_t background = SurfacePixel(*whole, 0, 0);
        for (DDImage* image : {whole.get(), clipped.get()}) {
            Graphics g(image);
            g.Translate(-2, 1);
            if (image == clipped.get()) g.IntersectClip(14, 8, 20, 13);  // (12, 9) to (32, 22) on the image
            g.SetFont(&font);
            g.SetColor(RgbaColor(255, 255, 255));
            g.DrawString(kText, 8, 22);
        }
        const std::vector<uint32_t> a = Pixels(*whole), b = Pixels(*clipped);
        int32_t inked = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                const bool inside = x >= 12 && x < 32 && y >= 9 && y < 22;
                ASSERT_EQ(b[i], inside ? a[i] : background) << FormatName(format) << " " << x << "," << y;
                if (inside && b[i] != background) ++inked;
            }
        }
        EXPECT_GT(inked, 20) << FormatName(format);
        // Text entirely outside the clip draws nothing.
        Graphics away(clipped.get());
        away.IntersectClip(80, 0, 10, 5);
        away.SetFont(&font);
        away.DrawString(kText, 0, 30);
        EXPECT_EQ(Pixels(*clipped), b);
    }
}

// The shadow is black, one pixel right of and below the text, and lies under it.
TEST(SysFontSurface, ShadowLiesBlackUnderTheText) {
    SysFont font("Arial", 14);
    font.mDrawShadow = true;
    Display d(ScreenFormat::R5G6B5);
    auto target = d.Filled(kWidth, kHeight, kBackground);
    Graphics g(target.get());
    g.SetFont(&font);
    g.SetColor(RgbaColor(255, 255, 255));
    g.DrawString(kText, 4, 25);
    const int32_t top = 25 - font.GetAscent() + 1;
    const CoverageBitmap text = Coverage(14, 4, top, kText);
    const CoverageBitmap shadow = Coverage(14, 5, top + 1, kText);
    int32_t black = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t raw = SurfacePixel(*target, x, y);
            if (text.At(x, y) == 255) {
                ASSERT_EQ(raw, 0xFFFFu) << x << "," << y;
            }
            if (text.At(x, y) == 0 && shadow.At(x, y) == 255) {
                ASSERT_EQ(raw, 0u) << x << "," << y;
                ++black;
            }
        }
    }
    EXPECT_GT(black, 5);
}

// Simulated bold draws the text a second time one pixel to the right.
TEST(SysFontSurface, SimulatedBoldCoversOneMoreColumn) {
    SysFont font("Arial", 12);
    font.mSimulateBold = true;
    Display d(ScreenFormat::X8R8G8B8);
    auto target = d.Filled(kWidth, kHeight, 0xFF000000u);
    Graphics g(target.get());
    g.SetFont(&font);
    g.SetColor(RgbaColor(255, 255, 255));
    g.DrawString(u"l", 10, 20);
    const int32_t top = 20 - font.GetAscent() + 1;
    const CoverageBitmap once = Coverage(12, 10, top, u"l");
    const CoverageBitmap twice = Coverage(12, 11, top, u"l");
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool covered = once.At(x, y) == 255 || twice.At(x, y) == 255;
            if (covered) {
                ASSERT_EQ(SurfacePixel(*target, x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
            }
            if (once.At(x, y) == 0 && twice.At(x, y) == 0) {
                ASSERT_EQ(SurfacePixel(*target, x, y) & 0xFFFFFF, 0u) << x << "," << y;
            }
        }
    }
}

// The screen held locked for a frame stays locked; the text lands in it all the same.
TEST(SysFontSurface, LockedTargetStaysLocked) {
    SysFont font("Arial", 10);
    Display d(ScreenFormat::X8R8G8B8);
    DDImage* screen = d.display.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->LockSurface());
    Graphics g(screen);
    g.SetFont(&font);
    g.SetColor(RgbaColor(255, 0, 0));
    g.DrawString(u"Locked", 10, 20);
    EXPECT_EQ(screen->mLockCount, 1);
    const uint32_t* row = nullptr;
    int32_t red = 0;
    for (int32_t y = 0; y < 30; ++y) {
        row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->mLockedSurfaceDesc.surface) +
                                                static_cast<ptrdiff_t>(y) * screen->mLockedSurfaceDesc.pitch);
        for (int32_t x = 0; x < 80; ++x) red += (row[x] & 0xFFFFFF) == 0xFF0000u;
    }
    EXPECT_GT(red, 5);
    screen->UnlockSurface();
}

// Images that cannot have a surface (partial alpha, or no display) keep text in their pixels.
TEST(SysFontSurface, ImageWithoutSurfaceKeepsTheTextInMemory) {
    SysFont font("Arial", 14);
    Display d(ScreenFormat::X8R8G8B8);
    auto seeThrough = d.Filled(kWidth, kHeight, 0x80000000u);
    DDImage detached(nullptr);
    detached.Create(kWidth, kHeight);
    for (DDImage* image : {seeThrough.get(), &detached}) {
        Graphics g(image);
        g.SetFont(&font);
        g.SetColor(RgbaColor(0, 255, 0));
        g.DrawString(kText, 5, 25);
        EXPECT_EQ(image->mSurface, nullptr);
        const uint32_t* bits = image->GetBits();
        ASSERT_NE(bits, nullptr);
        int32_t green = 0;
        // The memory blend may round a channel by a step.
        for (int32_t i = 0; i < kWidth * kHeight; ++i)
            green += bits[i] >> 24 == 0xFF && (bits[i] >> 8 & 0xFF) >= 0xF0 && (bits[i] & 0xFF00FF) == 0;
        EXPECT_GT(green, 10);
    }
}

namespace {

class FlushCounter : public D3DInterface {
public:
    int flushes = 0;
    bool InitFromDisplay(DDInterface*) override { return true; }
    void Flush() override { ++flushes; }
};

}  // namespace

// On the 3D screen the pending 3D drawing is flushed first, then the text goes into the
// surface, which the software kernels would never lock.
TEST(SysFontSurface, ThreeDScreenFlushesBeforeTheText) {
    SysFont font("Arial", 10);
    Display d(ScreenFormat::X8R8G8B8);
    DDImage* screen = d.display.GetScreenImage();
    auto counter = std::make_unique<FlushCounter>();
    FlushCounter* flushes = counter.get();
    d.display.mD3DInterface = std::move(counter);
    d.display.mIs3D = true;
    ASSERT_TRUE(screen->UsesD3D());
    Graphics g(screen);
    g.SetFont(&font);
    g.SetColor(RgbaColor(0, 0, 255));
    g.DrawString(u"3D", 10, 20);
    EXPECT_GE(flushes->flushes, 1);
    d.display.mIs3D = false;
    int32_t blue = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const uint32_t p = SurfacePixel(*screen, x, y) & 0xFFFFFF;
            blue += p >= 0xC0 && p <= 0xFF;
        }
    EXPECT_GT(blue, 3);
    d.display.mD3DInterface.reset();
}
