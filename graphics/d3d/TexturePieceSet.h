#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "devices/d3d/Direct3D.h"

class MemoryImage;

// One texture of an image's grid.
struct TexturePiece {
    platform::DisplaySurfacePtr texture;
    int32_t width = 0, height = 0;  // texels
};

// The Direct3D textures holding one image: a grid of pieces, each within the device's size
// and aspect limits. Owned by the image through its texture-record pointer.
class TexturePieceSet {
public:
    std::vector<TexturePiece> mPieces;  // row-major
    std::shared_ptr<platform::DisplayPalette> mPalette;
    int32_t mWidth = 0, mHeight = 0;  // the image size the pieces were made for
    int32_t mTexPieceCols = 0, mTexPieceRows = 0;
    int32_t mTexPieceWidth = 64, mTexPieceHeight = 64;  // the grid step
    int32_t mBitsChangedCount = 0;
    int32_t mTexMemSize = 0;  // bytes, for the memory report
    float mMaxTotalU = 0, mMaxTotalV = 0;  // horizontal and vertical span
    int32_t mTextureType = 0;
    int32_t mImageFlags = 0;
    // Every texel of the pieces' image area has full alpha: drawn one texel a pixel in the
    // normal mode with an opaque colour, blending gives the texels themselves.
    bool mOpaque = false;

    TexturePieceSet() = default;
    TexturePieceSet(const TexturePieceSet&) = delete;
    TexturePieceSet& operator=(const TexturePieceSet&) = delete;
    ~TexturePieceSet();

    void ReleaseTextures();
    void CreatePieces(MemoryImage* image);
    void CreateTextures(platform::DirectDraw& directDraw, MemoryImage* image,
                        platform::Direct3DDevice* device);
    void CheckCurrent(MemoryImage* image, platform::DirectDraw& directDraw,
                      platform::Direct3DDevice* device);
    // The piece holding image point (x, y); width and height come in as what remains of the
    // area to draw and go out as the part of the piece it covers, with its texture coordinates.
    const platform::DisplaySurfacePtr& GetPieceAt(int32_t y, int32_t x, int32_t& width, int32_t& height,
                                                  float& uMin, float& vMin, float& uMax, float& vMax);
    // The same in whole texels: the point's texel in the piece (left, top).
    const TexturePiece& GetPieceTexelsAt(int32_t y, int32_t x, int32_t& width, int32_t& height, int32_t& left,
                                         int32_t& top);
    const TexturePiece& PieceAt(int32_t column, int32_t row) const {
        return mPieces[static_cast<size_t>(row) * mTexPieceCols + column];
    }
};

// Texture size rules (limits from gD3D).
void ComputeTextureSize(int32_t& width, int32_t& height, bool powerOfTwoSides, int32_t imageFlags);
int32_t RoundUpToPowerOfTwo(int32_t n);
bool IsPowerOfTwo(int32_t n);
int32_t PieceSizeForSide(int32_t side);  // the waste-limiting table, sides 0..1023

platform::DisplaySurfacePtr CreateTextureSurface(platform::DirectDraw& directDraw,
                                                 platform::Direct3DDevice* device, int32_t width,
                                                 int32_t height, int32_t type);
void UploadTexturePiece(MemoryImage* image, platform::DisplaySurface* texture, int32_t x, int32_t y,
                        int32_t width, int32_t height, int32_t type);
// Copies the textures back into the image's bits when they hold its current pixels.
bool ReadTextureIntoBits(MemoryImage* image);
