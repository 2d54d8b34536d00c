// Surface generation, colour keys, read-back, locking and the memory forms of surface images.
#include <gtest/gtest.h>

#include "tests/support/SurfaceTestSupport.h"

using namespace platform;
using namespace surface_test;

TEST(DDImageSurface, OpaqueImageRoundTripsWithoutKey) {
    Display d(ScreenFormat::X8R8G8B8);
    // The unused top byte of this screen format does not hold alpha, so reading back an opaque
    // picture has to give 0xFF there for the comparison below to hold.
    const std::vector<uint32_t> px = {0xFF102030u, 0xFFFFFFFFu, 0xFF000000u, 0xFF8090A0u};
    auto image = d.Image(2, 2, px);
    ASSERT_NE(image->GetSurface(), nullptr);
    DDColorKey key;
    EXPECT_EQ(image->mSurface->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
    // GetBits must still give the four values once the surface is gone, so dropping the surface
    // may not lose the picture.
    image->DeleteSurface();
    EXPECT_EQ(image->mSurface, nullptr);
    for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(image->GetBits()[i], px[i]);
}

TEST(DDImageSurface, SixteenBitReadBackDropsLowBits) {
    Display d(ScreenFormat::R5G6B5);
    auto image = d.Filled(1, 1, 0xFFFFFFFFu);
    image->GetSurface();
    // Without this step GetBits could answer from the full-colour memory copy and the test would
    // say nothing about the surface.
    image->DeleteAllNonSurfaceData();
    // Five bits of red and blue and six of green survive, and the lost low bits come back as zero:
    // 31 << 3 is 0xF8 and 63 << 2 is 0xFC.
    EXPECT_EQ(image->GetBits()[0], 0xFFF8FCF8u);
}

TEST(DDImageSurface, TransparentPixelsGetAKeyNoVisiblePixelUses) {
    Display d(ScreenFormat::R5G6B5);
    // One transparent black pixel among opaque black ones: the key moves to 0x0001.
    auto image = d.Image(3, 1, {0xFF000000u, 0x00000000u, 0xFF000000u});
    ASSERT_NE(image->GetSurface(), nullptr);
    DDColorKey key;
    ASSERT_EQ(image->mSurface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.low, 0x0001u);
    // The surface holds the key itself in place of the transparent pixel, while opaque black keeps
    // raw value 0.
    EXPECT_EQ(SurfacePixel(*image, 1, 0), 0x0001u);
    EXPECT_EQ(SurfacePixel(*image, 0, 0), 0x0000u);

    // Read back after the memory copy went (as before a screen-mode switch): the keyed pixel
    // comes back transparent, the others opaque.
    image->DeleteAllNonSurfaceData();
    const uint32_t* bits = image->GetBits();
    EXPECT_EQ(bits[0], 0xFF000000u);
    // Only alpha is compared, because the surface held the key 0x0001 here and no longer the
    // colour the picture started with.
    EXPECT_EQ(bits[1] >> 24, 0u);
    EXPECT_EQ(bits[2], 0xFF000000u);
}

TEST(DDImageSurface, KeyedSurfaceCopyLeavesTransparentPixels) {
    for (ScreenFormat format : kFormats) {
        Display d(format);
        // The transparent pixel is magenta, so it would show on the blue target if the key were
        // ignored during the copy.
        auto source = d.Image(2, 1, {0x00FF00FFu, 0xFF00FF00u});
        ASSERT_NE(source->GetSurface(), nullptr);
        auto target = d.Filled(2, 1, 0xFF0000FFu);
        target->Blit(source.get(), 0, 0, IntRect(0, 0, 2, 1), gWhiteColor, 0);
        // The mask drops the unused top byte of 32-bit formats, and RawFrom8 gives blue as the
        // current format stores it, so one expectation serves every format.
        EXPECT_EQ(SurfacePixel(*target, 0, 0) & 0xFFFFFF, RawFrom8(format, 0, 0, 255)) << FormatName(format);
        EXPECT_EQ(SurfacePixel(*target, 1, 0) & 0xFFFFFF, RawFrom8(format, 0, 255, 0)) << FormatName(format);
    }
}

TEST(DDImageSurface, PartialAlphaNeverGetsASurface) {
    Display d(ScreenFormat::X8R8G8B8);
    // Alpha 0x80 is neither clear nor opaque. A colour key can only say drawn or not drawn, so
    // such a picture has to stay in memory.
    auto image = d.Filled(2, 2, 0x80FF0000u);
    EXPECT_FALSE(image->GenerateSurface());
    MemoryImage source(nullptr);
    const uint32_t px = 0xFF00FF00u;
    source.SetBits(&px, 1, 1, true);
    image->Blit(&source, 0, 0, IntRect(0, 0, 1, 1), gWhiteColor, 0);
    EXPECT_EQ(image->mSurface, nullptr);
    const uint32_t drawn = image->GetBits()[0];
    EXPECT_EQ(drawn >> 24, 0xFFu) << "drawn by the memory image";
    // One level of loss is allowed for blending: full green may land as 0xFE or 0xFF.
    EXPECT_GE((drawn >> 8) & 0xFF, 0xFEu);
    // A kernel without memory fallback cannot lock, and keeps the picture.
    image->BlitMirrored(&source, 1, 1, IntRect(0, 0, 1, 1), gWhiteColor, 0);
    ASSERT_NE(image->mBits, nullptr);
    // Index 3 is pixel (1, 1) of the 2 x 2 picture, the one the mirrored draw aimed at, and it
    // still has its half alpha.
    EXPECT_EQ(image->GetBits()[3], 0x80FF0000u);
}

TEST(DDImageSurface, FailedLockAfterGenerationReleasesTheSurfaceAndKeepsThePicture) {
    Display d(ScreenFormat::X8R8G8B8);
    auto image = d.Filled(2, 2, 0xFF123456u);
    // The failure is armed before drawing, so generation succeeds and the lock that follows it is
    // what fails. It hits one call only, which is why the second fill below works.
    FailDisplayCall(DisplayCall::Lock, DDERR_SURFACEBUSY);
    image->FillRect(IntRect(0, 0, 1, 1), RgbaColor(255, 255, 255), 0);
    EXPECT_EQ(image->mSurface, nullptr);
    ASSERT_NE(image->mBits, nullptr);
    // The fill is lost, not half done: the pixel inside its rectangle still has the old colour.
    EXPECT_EQ(image->mBits[0], 0xFF123456u);
    // The next drawing generates a proper surface.
    image->FillRect(IntRect(0, 0, 1, 1), RgbaColor(255, 255, 255), 0);
    // White drawn through the fill arrives as 0xFE in each channel, one level below full. Pixel
    // (1, 1) lies outside the 1 x 1 rectangle and keeps its exact value.
    EXPECT_EQ(SurfacePixel(*image, 0, 0), 0xFEFEFEu);
    EXPECT_EQ(SurfacePixel(*image, 1, 1), 0x123456u);
}

TEST(DDImageSurface, LocksNest) {
    Display d(ScreenFormat::X8R8G8B8);
    auto image = d.Filled(2, 2, 0xFF000000u);
    // Two locks raise the count to 2. The first unlock leaves it at 1 with the surface still
    // locked, the second brings it to 0 and really unlocks, and a third has nothing to release.
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    EXPECT_EQ(image->mLockCount, 2);
    image->UnlockSurface();
    EXPECT_TRUE(image->mSurface->IsLocked());
    image->UnlockSurface();
    EXPECT_FALSE(image->mSurface->IsLocked());
    EXPECT_FALSE(image->UnlockSurface()) << "an unmatched unlock is refused";
}

TEST(DDImageSurface, VideoMemorySwitchKeepsThePicture) {
    Display d(ScreenFormat::R5G6B5);
    // Red 0xF8 is 31 << 3, so it passes through five bits unchanged and can be compared exactly
    // after the read-back.
    auto image = d.Filled(2, 2, 0xFFF80000u);
    image->GetSurface();
    // The raw pointer serves only to compare identity. It must not be used after the flag changes,
    // since the image lets go of that surface.
    DisplaySurface* first = image->mSurface.get();
    image->SetVideoMemory(false);
    EXPECT_EQ(image->mSurface.get(), first) << "unchanged flag does nothing";
    image->SetVideoMemory(true);
    // A changed flag drops the surface at once, and the next GetSurface makes one with the new
    // memory type, as the caps show below.
    EXPECT_EQ(image->mSurface, nullptr);
    EXPECT_EQ(image->GetBits()[0], 0xFFF80000u);
    ASSERT_NE(image->GetSurface(), nullptr);
    DDSurfaceDesc desc;
    image->mSurface->GetSurfaceDesc(&desc);
    EXPECT_NE(desc.caps & DDSCAPS_VIDEOMEMORY, 0u);
}

TEST(DDImageSurface, PixelChangesReleaseTheSurfaceButNotAnAdoptedOne) {
    Display d(ScreenFormat::X8R8G8B8);
    auto image = d.Filled(2, 2, 0xFF000000u);
    image->GetSurface();
    // After a change to the memory pixels the surface would show an outdated picture, so it is
    // released and made again on demand.
    image->MarkPixelsChanged();
    EXPECT_EQ(image->mSurface, nullptr);

    // Memory drawing on the screen image goes back into its surface.
    DDImage* screen = d.display.GetScreenImage();
    screen->ClearRect(IntRect(0, 0, 4, 4));
    EXPECT_NE(screen->mSurface, nullptr);
    // The screen image shares the display's own draw surface. Releasing or replacing it would
    // leave later drawing on a surface the display does not present, so the pointer must stay the
    // same.
    EXPECT_EQ(screen->mSurface, d.display.mDrawSurface);
}

TEST(DDImageSurface, DeferredPassesRegenerateAndPurge) {
    Display d(ScreenFormat::X8R8G8B8);
    auto image = d.Filled(2, 2, 0xFF445566u);
    image->GetSurface();
    // The call goes through the application, not the image, so it also shows that the
    // application's pass reaches this image.
    d.app.DeleteImageNativeCaches();
    EXPECT_EQ(image->mSurface, nullptr);
    EXPECT_EQ(image->GetBits()[0], 0xFF445566u);
    d.app.ApplyImageDeferredFlags();
    EXPECT_NE(image->mSurface, nullptr);
    // From here the surface is the only holder of the picture, so this step relies on the surface
    // made again just above.
    image->FreePixelCopies();
    EXPECT_EQ(image->mBits, nullptr);
    EXPECT_EQ(SurfacePixel(*image, 1, 1), 0x445566u);
}

TEST(DDImageSurface, LinesAlongAnAxisAreFills) {
    Display d(ScreenFormat::X8R8G8B8);
    auto image = d.Filled(6, 7, 0xFF000000u);
    // The ends are given right to left and with fractions: 3.7 and 1.2 become columns 3 and 1,
    // both included. Rounding to nearest would have coloured column 4 as well.
    image->DrawLine(3.7, 5, 1.2, 5, RgbaColor(255, 255, 255), 0);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(SurfacePixel(*image, x, 5), x >= 1 && x <= 3 ? 0xFEFEFEu : 0u) << x;
    // A vertical anti-aliased line gets the same solid fill, with its end row 3 included and row 4
    // untouched.
    image->DrawLineAA(0, 0, 0, 3, RgbaColor(255, 255, 255), 0);
    EXPECT_EQ(SurfacePixel(*image, 0, 3), 0xFEFEFEu);
    EXPECT_EQ(SurfacePixel(*image, 0, 4), 0u);
}

TEST(DDImageSurface, FastStretchOfASurfaceImageIsACopy) {
    Display d(ScreenFormat::X8R8G8B8);
    auto source = d.Image(2, 1, {0xFF102030u, 0xFF405060u});
    source->GetSurface();
    auto target = d.Filled(4, 2, 0xFF000000u);
    target->BlitStretched(source.get(), IntRect(0, 0, 4, 2), IntRect(0, 0, 2, 1), IntRect(0, 0, 4, 2), gWhiteColor, 0,
                          true);
    // At twice the size, target column 1 takes source column 0 and target column 2 takes source
    // column 1. The values match exactly, with no level lost, because nothing is blended.
    EXPECT_EQ(SurfacePixel(*target, 1, 1), 0x102030u);
    EXPECT_EQ(SurfacePixel(*target, 2, 0), 0x405060u);
    // A tint goes through nearest sampling in software.
    target->BlitStretched(source.get(), IntRect(0, 0, 4, 2), IntRect(0, 0, 2, 1), IntRect(0, 0, 4, 2),
                          RgbaColor(0, 255, 255), 0, true);
    // The tint has no red, so the 0x40 of red in the right source pixel must vanish.
    EXPECT_EQ(SurfacePixel(*target, 3, 0) & 0xFF0000, 0u);
}

// An opaque picture copied onto a 32-bit surface: rows narrower than a vector, not a whole
// number of vectors, clipped at the surface's edges; every pixel of the picture lands and no
// other changes.
TEST(DDImageSurface, OpaqueCopyOntoASurfaceWritesExactlyThePicture) {
    Display d(ScreenFormat::X8R8G8B8);
    const int32_t sw = 53, sh = 21;
    const struct {
        // The fourth entry hangs over the top left corner, so its first visible picture pixel is
        // (7, 3). The last keeps only 53 - 30 = 23 columns and 21 - 17 = 4 rows.
        int32_t w, h, x, y;
    } blits[] = {{3, 2, 5, 4}, {8, 3, 1, 1}, {29, 7, 11, 6}, {40, 9, -7, -3}, {40, 9, 30, 17}};
    uint32_t seed = 3;
    for (const auto& b : blits) {
        std::vector<uint32_t> px(static_cast<size_t>(b.w) * b.h);
        // The fixed seed makes a failure repeatable, and it runs on from one picture to the next
        // so that they differ. The shift leaves 24 bits of colour, leaving room for the opaque
        // alpha.
        for (uint32_t& p : px) p = 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
        MemoryImage source(nullptr);
        source.SetBits(px.data(), b.w, b.h, true);
        auto target = d.Filled(sw, sh, 0xFF204060u);
        // The surface has to exist before the draw, so that the copy lands in it and not in the
        // memory pixels.
        ASSERT_NE(target->GetSurface(), nullptr);
        const uint32_t background = SurfacePixel(*target, 0, 0);
        target->Blit(&source, b.x, b.y, IntRect(0, 0, b.w, b.h), gWhiteColor, 0);
        for (int32_t y = 0; y < sh; ++y)
            for (int32_t x = 0; x < sw; ++x) {
                // Takes a surface position back to the picture: for the entry at (-7, -3), surface
                // pixel (0, 0) is picture pixel (7, 3), index 3 * 40 + 7 = 127.
                const int32_t i = x - b.x, j = y - b.y;
                const bool inside = i >= 0 && j >= 0 && i < b.w && j < b.h;
                const uint32_t want = inside ? px[static_cast<size_t>(j) * b.w + i] & 0xFFFFFF : background & 0xFFFFFF;
                ASSERT_EQ(SurfacePixel(*target, x, y) & 0xFFFFFF, want)
                    << b.w << "x" << b.h << " at " << b.x << "," << b.y << ", pixel " << x << "," << y;
            }
    }
}
