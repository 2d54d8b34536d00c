/*
 * Checks how an image becomes Direct3D textures: the size chosen for a piece, the grid of pieces,
 * the pixel format, the upload and the way back into image bits. The size test writes its limits
 * straight into gD3D and needs no display; the others pass theirs through a Direct3DProfile before
 * Open, and startup fills gD3D from it. CreateImageTexture then builds or refreshes the
 * TexturePieceSet that the image holds as mTextureRecord, which the checks read.
 */
#include "tests/graphics/D3DFixture.h"

#include "graphics/d3d/TexturePieceSet.h"

using namespace platform;

namespace {

class D3DTextures : public D3DFixture {
protected:
    void Limits(int32_t minSide, int32_t maxSide, int32_t aspect) {
        gD3D.minTextureWidth = gD3D.minTextureHeight = minSide;
        gD3D.maxTextureWidth = gD3D.maxTextureHeight = maxSide;
        gD3D.maxTextureAspect = aspect;
    }
    void OpenWith(uint32_t minSide, uint32_t maxSide, uint32_t aspect) {
        Direct3DProfile p;
        p.minTextureWidth = p.minTextureHeight = minSide;
        p.maxTextureWidth = p.maxTextureHeight = maxSide;
        p.maxTextureAspect = aspect;
        SetDirect3DProfile(p);
        ASSERT_TRUE(Open());
    }
};

TEST_F(D3DTextures, PieceSizesFollowTheWasteTable) {
    // A long side is split to waste little: 600 takes 64, as nine pieces cover 576 and a 32 piece
    // holds the other 24, while a single 1024 would leave 424 unused.
    const int32_t table[][2] = {{100, 128}, {300, 256}, {450, 512}, {600, 64}, {640, 512},
                                {700, 128}, {800, 256}, {1000, 1024}};
    for (const auto& c : table) EXPECT_EQ(PieceSizeForSide(c[0]), c[1]) << c[0];
    // Aspect is the largest allowed ratio between the sides: with 1, 256 x 32 grows to 256 x 256.
    // A minimum of 8 lifts 1 x 5 to 8 x 8, a maximum of 32 cuts 600 to 32, and 100 x 3 rounds up
    // to 128 x 4.
    struct Case {
        int32_t minSide, maxSide, aspect, w, h, flags;
        bool pow2;
        int32_t ew, eh;
    } cases[] = {{1, 1024, 65536, 640, 480, 0, false, 512, 512}, {1, 1024, 1, 256, 32, 0, true, 256, 256},
                 {1, 1024, 8, 123, 999, 2, false, 64, 64},     {8, 1024, 8, 1, 5, 0, true, 8, 8},
                 {1, 32, 8, 600, 20, 1, false, 32, 32},        {1, 1024, 65536, 100, 3, 1, false, 128, 4}};
    for (const Case& c : cases) {
        Limits(c.minSide, c.maxSide, c.aspect);
        // ComputeTextureSize writes its answer over its arguments, so it gets copies and the
        // messages can show the input.
        int32_t w = c.w, h = c.h;
        ComputeTextureSize(w, h, c.pow2, c.flags);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

TEST_F(D3DTextures, LayoutsAndEveryPieceMadeAtItsOwnSize) {
    // The last column and row shrink to the smallest power of two that fits: 37 in pieces of 16
    // leaves 5 after two columns, so the third is 8 wide.
    struct Case {
        uint32_t maxSide, aspect;
        int32_t w, h;
        int32_t pieceW, pieceH, cols, rows, lastW, lastH;
    } cases[] = {{1024, 8, 640, 480, 512, 512, 2, 1, 128, 512},  // corner 128 x 512
                 {1024, 8, 600, 600, 64, 64, 10, 10, 32, 32},
                 {1024, 8, 512, 100, 512, 128, 1, 1, 512, 128},  // a whole multiple: no narrower column
                 {16, 2, 37, 5, 16, 8, 3, 1, 8, 8}};
    for (const Case& c : cases) {
        OpenWith(1, c.maxSide, c.aspect);
        auto image = MakeImage(c.w, c.h, [](int x, int y) { return 0xFF000000u | (x << 8) | y; });
        ASSERT_TRUE(Renderer().CreateImageTexture(image.get()));
        const TexturePieceSet& set = *image->mTextureRecord;
        EXPECT_EQ(set.mTextureType, kTextureR5G6B5);  // opaque
        EXPECT_EQ(set.mTexPieceWidth, c.pieceW);
        EXPECT_EQ(set.mTexPieceHeight, c.pieceH);
        EXPECT_EQ(set.mTexPieceCols, c.cols);
        EXPECT_EQ(set.mTexPieceRows, c.rows);
        EXPECT_EQ(set.mPieces.back().width, c.lastW);
        EXPECT_EQ(set.mPieces.back().height, c.lastH);
        // Asks the texture itself for its size, so a full-size texture behind a narrow last piece
        // would be caught.
        for (const TexturePiece& piece : set.mPieces) {
            DDSurfaceDesc desc;
            ASSERT_TRUE(piece.texture);
            piece.texture->GetSurfaceDesc(&desc);
            EXPECT_EQ(static_cast<int32_t>(desc.width), piece.width);
            EXPECT_EQ(static_cast<int32_t>(desc.height), piece.height);
        }
        // Read back without the bits, the picture returns (R5G6B5 keeps the top bits).
        image->mBits.reset();
        const uint32_t* bits = image->GetBits();
        // For 640 x 480 the corner is written as 0xFF027FDF. Red 2 vanishes in five bits, green
        // 0x7F becomes 0x7C and blue 0xDF becomes 0xD8, so 0xFF007CD8 returns.
        EXPECT_EQ(bits[static_cast<size_t>(c.h - 1) * c.w + c.w - 1],
                  0xFF000000u | (((c.w - 1) & 0xFC) << 8) | ((c.h - 1) & 0xF8));
        Close();
    }
}

TEST_F(D3DTextures, UploadRepeatsTheEdgeAndReadsBackA4R4G4B4) {
    OpenWith(8, 1024, 8);
    // The minimum side of 8 leaves room beside and below the picture for the repeated edge.
    // Channels keep their top four bits, so 0x80102030 becomes 0x8123.
    auto thin = MakeImage(1, 3, [](int, int y) { return 0x80102030u + static_cast<uint32_t>(y); });
    thin->mTextureFlags = 4;
    ASSERT_TRUE(Renderer().CreateImageTexture(thin.get()));
    const TexturePieceSet& set = *thin->mTextureRecord;
    EXPECT_EQ(set.mTextureType, kTextureA4R4G4B4);
    ASSERT_EQ(set.mPieces.size(), 1u);
    EXPECT_EQ(set.mPieces[0].width, 8);
    DDSurfaceDesc desc;
    ASSERT_EQ(set.mPieces[0].texture->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
    auto texel = [&](int x, int y) {
        uint16_t v;
        std::memcpy(&v, static_cast<uint8_t*>(desc.surface) + y * desc.pitch + 2 * x, 2);
        return v;
    };
    EXPECT_EQ(texel(0, 0), 0x8123);
    EXPECT_EQ(texel(1, 0), 0x8123);  // the repeated column
    EXPECT_EQ(texel(0, 3), texel(0, 2));  // the repeated row
    EXPECT_EQ(texel(2, 0), 0);            // nothing written past them
    set.mPieces[0].texture->Unlock(nullptr);

    // Alpha 0xF7 is cut to 0xF and widened with zeros, so it returns as 0xF0 and not 0xFF.
    auto alpha = MakeImage(2, 2, [](int, int) { return 0xF7FFFFFFu; });
    alpha->mTextureFlags = 4;
    ASSERT_TRUE(Renderer().CreateImageTexture(alpha.get()));
    alpha->mBits.reset();
    EXPECT_EQ(alpha->GetBits()[0] >> 24, 0xF0u);
}

TEST_F(D3DTextures, UploadsOncePerChangeAndPalettesNeedTheAlphaCapability) {
    OpenWith(1, 1024, 8);
    auto image = MakeImage(16, 16, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0x80000000u; });
    ASSERT_TRUE(Renderer().CreateImageTexture(image.get()));
    TexturePieceSet* set = image->mTextureRecord;
    // The address and the stamp tell a skipped upload from a refresh, and a refresh from a rebuilt
    // texture.
    const DisplaySurface* first = set->mPieces[0].texture.get();
    const int32_t stamp = set->mBitsChangedCount;
    ASSERT_TRUE(Renderer().CreateImageTexture(image.get()));
    EXPECT_EQ(set->mBitsChangedCount, stamp);
    image->GetBits()[0] = 0xFF00FF00u;
    image->MarkPixelsChanged();
    ASSERT_TRUE(Renderer().CreateImageTexture(image.get()));
    EXPECT_NE(set->mBitsChangedCount, stamp);
    EXPECT_EQ(set->mPieces[0].texture.get(), first);  // same textures, new pixels
    EXPECT_EQ(set->mTextureType, kTextureA8R8G8B8);

    auto pal = MakeImage(16, 16, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0x80000000u; });
    ASSERT_TRUE(pal->ConvertToPalette());
    ASSERT_TRUE(Renderer().CreateImageTexture(pal.get()));
    EXPECT_EQ(pal->mTextureRecord->mTextureType, kTexturePalette8);
    // One byte per pixel and 256 palette entries of four bytes: 256 + 1024 = 1280.
    EXPECT_EQ(pal->mTextureRecord->mTexMemSize, 16 * 16 + 1024);
    EXPECT_TRUE(pal->IsPalettized());
    // Drawn through its palette with the entries' alpha.
    PaintBackground(std::vector<uint32_t>(kWidth * kHeight, 0xFF0000FF));
    Screen().Blit(pal.get(), 0, 0, IntRect(0, 0, 16, 16), gWhiteColor, 0);
    Renderer().Flush();
    DDSurfaceDesc desc;
    ASSERT_EQ(display->mDrawSurface->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
    const auto* row = static_cast<const uint32_t*>(desc.surface);
    EXPECT_EQ(row[0] & 0xFFFFFF, 0xFF0000u);
    // Half-transparent black over blue: alpha 0x80 leaves 127 of 255, which is 0x7F.
    EXPECT_EQ(row[12] & 0xFFFFFF, 0x00007Fu);
    display->mDrawSurface->Unlock(nullptr);
    Close();

    // pal outlives the first display. Without palette alpha the second one offers no palette
    // textures, so the same image is uploaded as A8R8G8B8, which keeps its transparency.
    Direct3DProfile p;
    p.alphaPalette = false;
    SetDirect3DProfile(p);
    ASSERT_TRUE(Open());
    EXPECT_EQ(gD3D.supportedTextureTypes & kTexturePalette8, 0);
    ASSERT_TRUE(Renderer().CreateImageTexture(pal.get()));
    EXPECT_EQ(pal->mTextureRecord->mTextureType, kTextureA8R8G8B8);
    Renderer().RemoveImage(pal.get());
    EXPECT_EQ(pal->mTextureRecord, nullptr);
}

TEST_F(D3DTextures, DeviceLimitsAreBounded) {
    Direct3DProfile p;
    // A reported width of 0 falls back to 64, with an aspect of 1 that allows square textures
    // alone.
    p.maxTextureWidth = 0;
    SetDirect3DProfile(p);
    ASSERT_TRUE(Open());
    EXPECT_EQ(gD3D.maxTextureWidth, 64);
    EXPECT_EQ(gD3D.maxTextureAspect, 1);
    Close();
    // 2048 is cut to 1024 and a minimum of 0 becomes 1. Aspect 0 becomes 65536, more than the 1024
    // to 1 that these sides can reach, so it limits nothing.
    p.maxTextureWidth = p.maxTextureHeight = 2048;
    p.minTextureWidth = p.minTextureHeight = 0;
    p.maxTextureAspect = 0;
    SetDirect3DProfile(p);
    ASSERT_TRUE(Open());
    EXPECT_EQ(gD3D.maxTextureWidth, 1024);
    EXPECT_EQ(gD3D.minTextureWidth, 1);
    EXPECT_EQ(gD3D.maxTextureAspect, 65536);
}

}  // namespace
