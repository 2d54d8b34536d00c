#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/SysFont.h"
#include "platform/TextFace.h"

namespace {

TEST(SysFontTest, MetricsComeFromTheSystemFace) {
    for (const char* family : {"Arial", "Arial Unicode MS"}) {
        for (int32_t points : {8, 10, 12, 14}) {
            SysFont font(family, points);
            auto face = platform::TextFace::Open(family, platform::PointsToPixels(points), false, false, false);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(font.GetAscent(), face->GetAscent()) << family << points;
            EXPECT_EQ(font.GetHeight(), face->GetHeight()) << family << points;
            EXPECT_EQ(font.GetDescent(), face->GetDescent()) << family << points;
            EXPECT_EQ(font.GetAscentPadding(), 0);
            EXPECT_EQ(font.GetLineSpacing(), font.GetHeight());
        }
    }
    // Both names find Liberation Sans, whose Windows metrics at 12 pt (16 pixels) are 14 and 3.
    SysFont arial("Arial", 12);
    EXPECT_EQ(arial.GetAscent(), 14);
    EXPECT_EQ(arial.GetHeight(), 17);
    SysFont unicode(nullptr, "Arial Unicode MS", 12, 1);
    EXPECT_EQ(unicode.GetAscent(), 14);
    EXPECT_EQ(unicode.GetHeight(), 17);
}

TEST(SysFontTest, WidthsAddUpWithoutKerning) {
    SysFont font("Arial", 12);
    for (const std::u16string pair : {u"AV", u"To", u"Wa"}) {
        EXPECT_EQ(font.StringWidth(pair), font.CharWidth(pair[0]) + font.CharWidth(pair[1]));
        EXPECT_EQ(font.CharWidthAfter(pair[1], pair[0]), font.CharWidth(pair[1]));
    }
    EXPECT_EQ(font.StringWidth(u""), 0);
    EXPECT_EQ(font.StringWidth(u"Hello\nWorld!"), font.StringWidth(u"World!"));
    SysFont bold("Arial", 12, true);
    EXPECT_GT(bold.StringWidth(u"Hello"), font.StringWidth(u"Hello"));
}

TEST(SysFontTest, CopiesStartWithoutShadowAndBold) {
    SysFont font("Arial", 10, false, true, true);
    font.mDrawShadow = true;
    font.mSimulateBold = true;
    std::unique_ptr<Font> copy(font.Duplicate());
    auto& sys = static_cast<SysFont&>(*copy);
    EXPECT_FALSE(sys.mDrawShadow);
    EXPECT_FALSE(sys.mSimulateBold);
    EXPECT_EQ(sys.GetAscent(), font.GetAscent());
    EXPECT_EQ(sys.StringWidth(u"Copy"), font.StringWidth(u"Copy"));
}

TEST(SysFontTest, PixelFromTheTwoRenderings) {
    struct Case {
        uint32_t onWhite, onBlack, pixel;
    };
    const Case cases[] = {
        {0x123456, 0x123456, 0xFF123456},  // fully covered
        {0xFFFFFF, 0x000000, 0x00000000},  // untouched
        {0x7F7F7F, 0x000000, 0x80000000},  // black text, half covered: alpha 255 - W
        {0xFFFFFF, 0x404040, 0x40FFFFFF},  // white text: alpha = K
        {0xFF7F7F, 0x800000, 0x80FF0000},  // red text, half covered
        // Channels covered differently (only sub-pixel rendering does that): a channel
        // untouched in both has no weight, and the pixel stays clear instead of dividing by 0.
        {0xFF8080, 0x000000, 0x00000000},
        {0xFF8080, 0x004040, 0x00000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineTextRenderings(c.onWhite, c.onBlack), c.pixel) << std::hex << c.onWhite << " " << c.onBlack;
    }
}

// Text drawn onto a memory image carries the text colour with the face's coverage as alpha,
// its top at y - ascent.
TEST(SysFontTest, DerivedAlphaForBlackAndWhiteText) {
    SysFont font("Arial", 14);
    const std::u16string text = u"Hg&W";
    const int32_t width = font.StringWidth(text);
    const int32_t height = font.GetHeight();
    auto face = platform::TextFace::Open("Arial", platform::PointsToPixels(14), false, false, false);
    platform::CoverageBitmap coverage(width, height);
    face->DrawString(coverage, 0, 0, text, platform::TextClip{0, 0, width, height});

    for (const RgbaColor& color : {RgbaColor(0, 0, 0), RgbaColor(255, 255, 255)}) {
        MemoryImage target(nullptr);
        target.Create(width + 10, height + 30);
        Graphics g(&target);
        g.SetFont(&font);
        g.SetColor(color);
        g.DrawString(text, 5, 25);
        const uint32_t* bits = target.GetBits();
        int32_t inked = 0;
        for (int32_t y = 0; y < target.GetHeight(); ++y) {
            for (int32_t x = 0; x < target.GetWidth(); ++x) {
                const uint32_t p = bits[y * target.GetWidth() + x];
                const int32_t cx = x - 5, cy = y - (25 - font.GetAscent());
                const bool inside = cx >= 0 && cx < width && cy >= 0 && cy < height;
                const uint32_t expected = inside ? coverage.At(cx, cy) : 0;
                ASSERT_EQ(p >> 24, expected) << x << "," << y;
                if (expected == 0) continue;
                ++inked;
                // The blend into the target may round a channel by one step.
                for (int32_t shift : {0, 8, 16}) {
                    ASSERT_NEAR(static_cast<int32_t>(p >> shift & 0xFF), static_cast<int32_t>(color.ToArgb() >> shift & 0xFF), 1)
                        << x << "," << y;
                }
            }
        }
        EXPECT_GT(inked, 50);
    }
}

TEST(SysFontTest, ShadowLiesBlackUnderTheText) {
    // White text on a clear image: opaque dark pixels come only from a shadow, one pixel right
    // of the ink and one down.
    auto darkPixels = [](SysFont& font) {
        MemoryImage target(nullptr);
        target.Create(60, 30);
        Graphics g(&target);
        g.SetFont(&font);
        g.SetColor(RgbaColor(255, 255, 255));
        g.DrawString(u"lH", 10, 20);
        int32_t dark = 0;
        for (int32_t i = 0; i < 60 * 30; ++i) {
            const uint32_t p = target.GetBits()[i];
            if (p >> 24 >= 0xF0 && (p & 0xFFFFFF) <= 0x606060 && (p >> 8 & 0xFF) <= 0x60) ++dark;
        }
        return dark;
    };
    SysFont font("Arial", 14);
    EXPECT_EQ(darkPixels(font), 0);
    font.mDrawShadow = true;
    EXPECT_GT(darkPixels(font), 10);

    // Nothing is drawn for an empty text, nor onto a context without a target.
    MemoryImage clear(nullptr);
    clear.Create(8, 8);
    Graphics onClear(&clear);
    font.DrawString(&onClear, 0, 6, u"", RgbaColor(), IntRect());
    for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(clear.GetBits()[i], 0u);
    Graphics nowhere(nullptr);
    font.DrawString(&nowhere, 0, 6, u"text", RgbaColor(), IntRect());
}

}  // namespace
