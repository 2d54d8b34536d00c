/*
 * Keeps an image's pixels in a grid of Direct3D textures and copies them back when asked.
 * CheckCurrent compares size, flags and change counter with those of the last upload and calls
 * CreateTextures when they differ; that picks a texel format, lays out the grid through
 * CreatePieces if the old one no longer fits, and fills each piece with UploadTexturePiece.
 * Drawing code then walks an area piece by piece with GetPieceAt or GetPieceTexelsAt, which rely
 * on the grid being current. ReadTextureIntoBits goes the other way, and only while the change
 * counters still agree.
 */
#include "graphics/d3d/TexturePieceSet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/d3d/D3DInterface.h"
#include "graphics/memory/MemoryImage.h"

using namespace platform;

namespace {

// Gives, for each side from 0 to 1023, the grid step that limits wasted texels. The table is built
// once, on first use.
const std::array<int32_t, 1024>& PieceSizeTable() {
    static const std::array<int32_t, 1024> table = [] {
        std::array<int32_t, 1024> t{};
        int32_t b = 1;
        for (int32_t i = 0; i < 1024; ++i) {
            // Here b is the smallest power of two that is not below i.
            if (i > b) b *= 2;
            if (b - i < 65) {
                t[i] = b;  // one texture covers the side, wasting at most 64 texels
                continue;
            }
            // The step is halved until the remainder is at most 63 or itself a power of two, so
            // the last piece wastes little. For 300, b is 512 and wastes 212, so c starts at 256;
            // the remainder of 44 ends the loop and the step is 256. For 600 the remainder stays
            // 88 at 512, 256 and 128, and the step drops to 64. It goes no lower, since a
            // remainder by 64 is at most 63.
            int32_t c = b / 2;
            while (i % c > 63 && !IsPowerOfTwo(i % c)) c /= 2;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

int32_t BytesPerTexel(int32_t type) {
    switch (type) {
        case kTextureA8R8G8B8: return 4;
        case kTextureA4R4G4B4:
        case kTextureR5G6B5: return 2;
        default: return 1;
    }
}

// Narrow formats keep the top bits of each channel and drop the rest: 0xFF8040C0 becomes 0xF84C in
// A4R4G4B4 and 0x8218 in R5G6B5. Other types pass through unchanged.
uint32_t ToTexel(uint32_t c, int32_t type) {
    switch (type) {
        case kTextureA4R4G4B4:
            return ((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F);
        case kTextureR5G6B5: return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
        default: return c;
    }
}

// Widens a texel by multiplying, so the bits ToTexel dropped come back as zero: white in R5G6B5
// returns as 0xFFF8FCF8, and 0xF84C in A4R4G4B4 as 0xF08040C0. Palette indices are not handled
// here; the caller looks them up.
uint32_t FromTexel(uint32_t t, int32_t type) {
    switch (type) {
        case kTextureA4R4G4B4:
            return ((t >> 12) & 15) * 16 << 24 | ((t >> 8) & 15) * 16 << 16 | ((t >> 4) & 15) * 16 << 8 | (t & 15) * 16;
        case kTextureR5G6B5:
            return 0xFF000000u | ((t >> 11) & 31) * 8 << 16 | ((t >> 5) & 63) * 4 << 8 | (t & 31) * 8;
        default: return t;
    }
}

// Copying through memcpy avoids any demand on the alignment of the row pointer.
void PutTexel(uint8_t* row, int32_t x, int32_t bytes, uint32_t v) {
    if (bytes == 4)
        std::memcpy(row + 4 * x, &v, 4);
    else if (bytes == 2) {
        const uint16_t h = static_cast<uint16_t>(v);
        std::memcpy(row + 2 * x, &h, 2);
    } else {
        row[x] = static_cast<uint8_t>(v);
    }
}

uint32_t GetTexel(const uint8_t* row, int32_t x, int32_t bytes) {
    if (bytes == 4) {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    if (bytes == 2) {
        uint16_t h;
        std::memcpy(&h, row + 2 * x, 2);
        return h;
    }
    return row[x];
}

// Whether every texel made from the image has full alpha in a texture of `type`.
bool TexelsOpaque(MemoryImage* image, int32_t type) {
    if (type == kTextureR5G6B5) return true;
    const size_t count = static_cast<size_t>(image->mWidth) * image->mHeight;
    if (image->IsPalettized()) {
        // Only palette entries that some pixel refers to count, so a translucent but unused entry
        // does not make the picture translucent.
        bool used[256] = {};
        const uint8_t* indices = image->mColorIndices.get();
        for (size_t i = 0; i < count; ++i) used[indices[i]] = true;
        for (int e = 0; e < 256; ++e)
            if (used[e] && (image->mColorTable[e] >> 24) != 0xFF) return false;
        return true;
    }
    const uint32_t* bits = image->GetBits();
    if (bits == nullptr) return false;
    // An alpha bit missing from any pixel is cleared here for good, so one comparison after the
    // loop covers the whole image.
    uint32_t all = 0xFF000000u;
    for (size_t i = 0; i < count; ++i) all &= bits[i];
    return all == 0xFF000000u;
}

}  // namespace

// The bound of 1 << 30 stops the doubling before it overflows. Values of 1 or less give 1, and 44
// gives 64.
int32_t RoundUpToPowerOfTwo(int32_t n) {
    int32_t p = 1;
    while (p < n && p < (1 << 30)) p *= 2;
    return p;
}

bool IsPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// Sides above 1023 share the last entry, which is 1024.
int32_t PieceSizeForSide(int32_t side) { return PieceSizeTable()[static_cast<size_t>(std::clamp(side, 0, 1023))]; }

// Width and height come in as the wanted size and go out as the texture size. Bit 2 of the flags
// forces 64 by 64 and skips the device limits; bit 1 asks for powers of two, as powerOfTwoSides
// does. Otherwise the table decides, which may give a side smaller than the one asked for, so that
// the caller needs several pieces.
void ComputeTextureSize(int32_t& width, int32_t& height, bool powerOfTwoSides, int32_t imageFlags) {
    if (imageFlags & 2) {
        width = height = 64;
        return;
    }
    const bool roundUp = powerOfTwoSides || (imageFlags & 1);
    auto side = [&](int32_t v, int32_t maximum) {
        if (v >= maximum) return maximum;
        return roundUp ? RoundUpToPowerOfTwo(v) : PieceSizeForSide(v);
    };
    width = std::max(side(width, gD3D.maxTextureWidth), gD3D.minTextureWidth);
    height = std::max(side(height, gD3D.maxTextureHeight), gD3D.minTextureHeight);
    // The shorter side is doubled until the ratio fits: 512 by 16 with a limit of 8 becomes 512 by
    // 64. The loops end only if the limit is at least 1, and the 64-bit product cannot overflow.
    const int64_t aspect = gD3D.maxTextureAspect;
    if (height < width)
        while (aspect * height < width) height *= 2;
    else if (width < height)
        while (aspect * width < height) width *= 2;
}

TexturePieceSet::~TexturePieceSet() { ReleaseTextures(); }

void TexturePieceSet::ReleaseTextures() {
    mOpaque = false;
    mPieces.clear();
    mPalette.reset();
    mTexMemSize = 0;
}

// Lays out the grid without making textures. With limits that allow it, a 300 by 200 image gets a
// step of 256 by 256, two columns and one row; the last column holds 44 texels and its texture is
// 64 wide.
void TexturePieceSet::CreatePieces(MemoryImage* image) {
    const int32_t w = image->mWidth, h = image->mHeight;
    int32_t pw = w, ph = h;
    ComputeTextureSize(pw, ph, false, mImageFlags);
    int32_t lastColW = pw, lastColH = ph;
    if (w % pw > 0) lastColW = w % pw, ComputeTextureSize(lastColW, lastColH, true, mImageFlags);
    int32_t lastRowW = pw, lastRowH = ph;
    if (h % ph > 0) lastRowH = h % ph, ComputeTextureSize(lastRowW, lastRowH, true, mImageFlags);
    // The corner piece belongs to both the last column and the last row, so it takes the width of
    // one and the height of the other.
    int32_t cornerW = lastColW, cornerH = lastRowH;
    ComputeTextureSize(cornerW, cornerH, true, mImageFlags);

    mTexPieceWidth = pw;
    mTexPieceHeight = ph;
    mTexPieceCols = (w + pw - 1) / pw;
    mTexPieceRows = (h + ph - 1) / ph;
    mPieces.assign(static_cast<size_t>(mTexPieceCols) * mTexPieceRows, TexturePiece{nullptr, pw, ph});
    for (int32_t r = 0; r < mTexPieceRows; ++r) {
        TexturePiece& p = mPieces[static_cast<size_t>(r) * mTexPieceCols + mTexPieceCols - 1];
        p.width = lastColW, p.height = lastColH;
    }
    // Order matters: the last row overwrites what the column loop set, and the corner is put right
    // after both. In a grid of one row, this loop touches every piece, and only the corner step
    // restores the narrow last column.
    for (int32_t c = 0; c < mTexPieceCols; ++c) {
        TexturePiece& p = mPieces[static_cast<size_t>(mTexPieceRows - 1) * mTexPieceCols + c];
        p.width = lastRowW, p.height = lastRowH;
    }
    if (!mPieces.empty()) mPieces.back().width = cornerW, mPieces.back().height = cornerH;
    mMaxTotalU = static_cast<float>(w) / pw;
    mMaxTotalV = static_cast<float>(h) / ph;
}

// Chooses the format, then either rebuilds the grid or refills the textures it already has. Alpha
// analysis must come first, because the choice reads HasTrans and HasAlpha.
void TexturePieceSet::CreateTextures(DirectDraw& directDraw, MemoryImage* image, Direct3DDevice* device) {
    image->DeleteCaches();
    image->AnalyzeAlpha();
    // Full 32-bit texels are the starting point. A picture without transparency takes R5G6B5 if
    // the device has it and flag 8 is not set, and a palettised one prefers 8-bit indices over
    // both.
    int32_t type = kTextureA8R8G8B8;
    if (!image->HasTrans && !image->HasAlpha && (gD3D.supportedTextureTypes & kTextureR5G6B5) &&
        !(image->mTextureFlags & 8))
        type = kTextureR5G6B5;
    std::shared_ptr<DisplayPalette> palette;
    if (image->IsPalettized() && (gD3D.supportedTextureTypes & kTexturePalette8)) {
        uint32_t entries[256];
        std::copy_n(image->mColorTable.get(), 256, entries);
        if (Succeeded(directDraw.CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries, &palette)))
            type = kTexturePalette8;
        else
            gD3D.supportedTextureTypes &= ~kTexturePalette8;
    }
    // Flag 4 asks for 16-bit texels with alpha where the device has them; without the flag they
    // serve only when the device lacks the 32-bit format.
    if (type == kTextureA8R8G8B8) {
        if (image->mTextureFlags & 4) {
            if (gD3D.supportedTextureTypes & kTextureA4R4G4B4) type = kTextureA4R4G4B4;
        } else if (!(gD3D.supportedTextureTypes & kTextureA8R8G8B8)) {
            type = kTextureA4R4G4B4;
        }
    }
    bool create = false;
    // If only the pixels changed, none of these differ and the existing textures are filled again.
    if (image->mWidth != mWidth || image->mHeight != mHeight || type != mTextureType ||
        image->mTextureFlags != mImageFlags || mPieces.empty()) {
        ReleaseTextures();
        mTextureType = type;
        mImageFlags = image->mTextureFlags;
        CreatePieces(image);
        create = true;
    }
    mPalette = palette;
    if (palette) mTexMemSize += 1024;
    const int32_t bytes = BytesPerTexel(type);
    // Each piece is made and filled with its own size: the last column and row are smaller
    // than the grid step, and writing a step's worth would run past their textures.
    size_t index = 0;
    for (int32_t y = 0; y < image->mHeight; y += mTexPieceHeight) {
        for (int32_t x = 0; x < image->mWidth; x += mTexPieceWidth, ++index) {
            TexturePiece& piece = mPieces[index];
            if (create) {
                piece.texture = CreateTextureSurface(directDraw, device, piece.width, piece.height, type);
                if (!piece.texture) {
                    // Marking the set as having no type makes the next CheckCurrent try again.
                    mTextureType = kTextureNone;
                    return;
                }
                if (palette) piece.texture->SetPalette(palette);
                mTexMemSize += piece.width * piece.height * bytes;
            }
            UploadTexturePiece(image, piece.texture.get(), x, y, piece.width, piece.height, type);
        }
    }
    mWidth = image->mWidth;
    mHeight = image->mHeight;
    // Recording the counter last means it stands for a complete pass over the pieces, which
    // CheckCurrent and ReadTextureIntoBits both depend on.
    mBitsChangedCount = image->mBitsChangedCount;
    mTextureType = type;
    mOpaque = TexelsOpaque(image, type);
}

void TexturePieceSet::CheckCurrent(MemoryImage* image, DirectDraw& directDraw, Direct3DDevice* device) {
    if (mTextureType != kTextureNone && image->mWidth == mWidth && image->mHeight == mHeight &&
        image->mBitsChangedCount == mBitsChangedCount && image->mTextureFlags == mImageFlags)
        return;
    CreateTextures(directDraw, image, device);
}

// Takes y before x, unlike PieceAt, and the point must lie inside the image. With a step of 256 on
// an image 300 wide, a request at x = 240 for 60 texels returns a width of 16; the caller goes on
// at x = 256 and gets the other 44 from a texture 64 wide, with u from 0 to 0.6875.
const DisplaySurfacePtr& TexturePieceSet::GetPieceAt(int32_t y, int32_t x, int32_t& width, int32_t& height,
                                                     float& uMin, float& vMin, float& uMax, float& vMax) {
    // Most pictures are one piece: no divisions then.
    const bool single = mTexPieceCols == 1 && mTexPieceRows == 1;
    const int32_t column = single ? 0 : x / mTexPieceWidth, row = single ? 0 : y / mTexPieceHeight;
    const TexturePiece& piece = mPieces[static_cast<size_t>(row) * mTexPieceCols + column];
    const int32_t left = single ? x : x % mTexPieceWidth, top = single ? y : y % mTexPieceHeight;
    const int32_t right = std::min(piece.width, left + width);
    const int32_t bottom = std::min(piece.height, top + height);
    width = right - left;
    height = bottom - top;
    // Coordinates are divided by the piece's own size, not the grid step, because edge pieces can
    // be smaller.
    uMin = static_cast<float>(left) / piece.width;
    vMin = static_cast<float>(top) / piece.height;
    uMax = static_cast<float>(right) / piece.width;
    vMax = static_cast<float>(bottom) / piece.height;
    return piece.texture;
}

// Makes the same cut as GetPieceAt but leaves out texture coordinates, for callers that count in
// texels.
const TexturePiece& TexturePieceSet::GetPieceTexelsAt(int32_t y, int32_t x, int32_t& width, int32_t& height,
                                                     int32_t& left, int32_t& top) {
    const bool single = mTexPieceCols == 1 && mTexPieceRows == 1;
    const int32_t column = single ? 0 : x / mTexPieceWidth, row = single ? 0 : y / mTexPieceHeight;
    const TexturePiece& piece = mPieces[static_cast<size_t>(row) * mTexPieceCols + column];
    left = single ? x : x % mTexPieceWidth;
    top = single ? y : y % mTexPieceHeight;
    width = std::min(piece.width, left + width) - left;
    height = std::min(piece.height, top + height) - top;
    return piece;
}

// Returns null when any step fails. Stage 0 is unbound first, and a true result from
// CheckD3DResult means the call failed.
DisplaySurfacePtr CreateTextureSurface(DirectDraw& directDraw, Direct3DDevice* device, int32_t width,
                                       int32_t height, int32_t type) {
    if (CheckD3DResult(device->SetTexture(0, nullptr), "SetTexture NULL")) return nullptr;
    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.caps = DDSCAPS_TEXTURE;
    // A managed texture leaves it to Direct3D when the texels are moved into video memory.
    desc.caps2 = DDSCAPS2_D3DTEXTUREMANAGE;
    desc.pixelFormat = MakeTexturePixelFormat(type);
    DisplaySurfacePtr surface;
    if (Failed(directDraw.CreateSurface(desc, &surface))) return nullptr;
    return surface;
}

// Fills one texture from the image area that starts at (x, y). If the lock fails, the texture
// keeps what it held.
void UploadTexturePiece(MemoryImage* image, DisplaySurface* texture, int32_t x, int32_t y, int32_t width,
                        int32_t height, int32_t type) {
    if (texture == nullptr) return;
    DDSurfaceDesc desc;
    if (CheckD3DResult(texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY), "Lock Texture")) return;
    // The copy stops at the smallest of the piece, what is left of the image and the surface
    // really made, since an edge piece is usually larger than its share of the picture.
    const int32_t columns = std::min({width, image->mWidth - x, static_cast<int32_t>(desc.width)});
    const int32_t rows = std::min({height, image->mHeight - y, static_cast<int32_t>(desc.height)});
    const int32_t bytes = BytesPerTexel(type);
    const bool indices = type == kTexturePalette8;
    const bool palettised = image->IsPalettized();
    // A palettised image is read through its palette, so that it keeps that form.
    const uint32_t* bits = indices || palettised ? nullptr : image->GetBits();
    if (columns > 0 && rows > 0 && (indices || palettised || bits != nullptr)) {
        auto* base = static_cast<uint8_t*>(desc.surface);
        // When the picture ends before the texture does, the last texel of each row is repeated
        // once: with 44 columns in a texture 64 wide, texel 44 copies texel 43.
        const bool extraColumn = columns < static_cast<int32_t>(desc.width);
        for (int32_t r = 0; r < rows; ++r) {
            uint8_t* out = base + static_cast<size_t>(r) * desc.pitch;
            const size_t at = static_cast<size_t>(y + r) * image->mWidth + x;
            for (int32_t c = 0; c < columns; ++c) {
                uint32_t v;
                if (indices)
                    v = image->mColorIndices[at + c];
                else
                    v = ToTexel(palettised ? image->mColorTable[image->mColorIndices[at + c]] : bits[at + c], type);
                PutTexel(out, c, bytes, v);
            }
            if (extraColumn) PutTexel(out, columns, bytes, GetTexel(out, columns - 1, bytes));
        }
        // One more row repeats the last, so bilinear filtering at the edge reads set texels.
        if (rows < static_cast<int32_t>(desc.height))
            std::memcpy(base + static_cast<size_t>(rows) * desc.pitch, base + static_cast<size_t>(rows - 1) * desc.pitch,
                        static_cast<size_t>(desc.pitch));
    }
    CheckD3DResult(texture->Unlock(nullptr), "Texture Unlock");
}

// Needs mBits to be allocated already and never allocates it. The counters must match, or older
// texels would overwrite newer pixels. A failure part way returns false with the earlier pieces
// already written, so the bits count only on true. Pictures held in 16-bit formats come back with
// the reduced precision of FromTexel.
bool ReadTextureIntoBits(MemoryImage* image) {
    TexturePieceSet* set = image->mTextureRecord;
    if (set == nullptr || set->mBitsChangedCount != image->mBitsChangedCount || !image->mBits ||
        set->mTextureType == kTextureNone || set->mWidth != image->mWidth || set->mHeight != image->mHeight)
        return false;
    const int32_t bytes = BytesPerTexel(set->mTextureType);
    uint32_t palette[256] = {};
    if (set->mTextureType == kTexturePalette8 && set->mPalette) set->mPalette->GetEntries(0, 256, palette);
    uint32_t* bits = image->mBits.get();
    for (int32_t row = 0; row < set->mTexPieceRows; ++row) {
        for (int32_t column = 0; column < set->mTexPieceCols; ++column) {
            const TexturePiece& piece = set->PieceAt(column, row);
            if (!piece.texture) return false;
            DDSurfaceDesc desc;
            if (CheckD3DResult(piece.texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY), "Lock Texture"))
                return false;
            const int32_t x = column * set->mTexPieceWidth, y = row * set->mTexPieceHeight;
            // Texels past the image's edge are filler and are not read back.
            const int32_t w = std::min(piece.width, image->mWidth - x);
            const int32_t h = std::min(piece.height, image->mHeight - y);
            for (int32_t r = 0; r < h; ++r) {
                const auto* in = static_cast<const uint8_t*>(desc.surface) + static_cast<size_t>(r) * desc.pitch;
                uint32_t* out = bits + static_cast<size_t>(y + r) * image->mWidth + x;
                for (int32_t c = 0; c < w; ++c) {
                    const uint32_t t = GetTexel(in, c, bytes);
                    out[c] = set->mTextureType == kTexturePalette8 ? palette[t] : FromTexel(t, set->mTextureType);
                }
            }
            CheckD3DResult(piece.texture->Unlock(nullptr), "Texture Unlock");
        }
    }
    return true;
}
