#pragma once
// Uncompressed TGA files held in memory, with kernels that copy (and scale) their pixels into
// a caller-described pixel layout.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ImageLib {

struct TgaSourceWalk;

// A picture file held whole in memory. Operations a format does not offer return -1.
class cFileImage {
public:
    virtual ~cFileImage() = default;

    // 0 on success, 1 on failure.
    virtual int LoadFile(const std::string& fileName);
    virtual int LoadFromMemory(std::vector<uint8_t> buffer);
    virtual int FreeBuffer();
    virtual int BlitNonBlackMask(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX,
                                 int dstY, int dstWidth, int dstHeight, uint32_t unused,
                                 int dstBytesPerPixel, int dstPitch, int fieldBits, int fieldShift);
    virtual int BlitChannel(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX,
                            int dstY, int dstWidth, int dstHeight, uint32_t unused,
                            int dstBytesPerPixel, int dstPitch, int fieldBits, int fieldShift);
    virtual int BlitRGB(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                        int dstWidth, int dstHeight, uint32_t unused, int dstBytesPerPixel,
                        int dstPitch, int redBits, int greenBits, int blueBits, int alphaBits,
                        int redShift, int greenShift, int blueShift, int alphaShift);
    virtual void Dither(int bits0, int bits1, int bits2);
    virtual bool HasBlackPixels();

    int GetWidth() const { return mWidth < 0 ? -mWidth : mWidth; }
    int GetHeight() const { return mHeight < 0 ? -mHeight : mHeight; }

protected:
    int mWidth = 0;
    int mHeight = 0;
};

class cTGAImage : public cFileImage {
public:
    // Reads the whole file from disk. A file that is missing, empty, run-length encoded, of an
    // unknown depth, or shorter than its header promises fails.
    int LoadFile(const std::string& fileName) override;
    // LoadFile reading into room handed in (an earlier file's buffer, from TakeBuffer), so that
    // a run of files reuses one buffer. The room is taken when the file loads; when it cannot
    // be read the room stays with the caller.
    int LoadFileInto(const std::string& fileName, std::vector<uint8_t>& room);
    // The file's bytes, taken out for reuse; the image is unloaded.
    std::vector<uint8_t> TakeBuffer();
    // Takes the file's bytes; fails like LoadFile.
    int LoadFromMemory(std::vector<uint8_t> buffer) override;
    int FreeBuffer() override;

    int BlitNonBlackMask(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                         int dstWidth, int dstHeight, uint32_t unused, int dstBytesPerPixel,
                         int dstPitch, int fieldBits, int fieldShift) override;
    int BlitChannel(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                    int dstWidth, int dstHeight, uint32_t unused, int dstBytesPerPixel, int dstPitch,
                    int fieldBits, int fieldShift) override;
    int BlitRGB(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                int dstWidth, int dstHeight, uint32_t unused, int dstBytesPerPixel, int dstPitch,
                int redBits, int greenBits, int blueBits, int alphaBits, int redShift, int greenShift,
                int blueShift, int alphaShift) override;
    void Dither(int bits0, int bits1, int bits2) override;
    bool HasBlackPixels() override;

    int GetBitsPerPixel() const { return mBitsPerPixel; }
    // The whole picture of a 24- or 32-bit file as width x height ARGB words, top row first:
    // what BlitRGB and BlitChannel give at 1:1 (alpha from 32-bit files, else opaque), in one
    // pass. False for other depths or when nothing is loaded.
    bool CopyArgb(uint32_t* bits) const;

private:
    bool Loaded() const { return !mBuffer.empty(); }
    // Where the source rectangle starts and which way its rows run; false when it lies
    // outside the image or nothing is loaded.
    bool WalkSource(int srcX, int srcY, int srcWidth, int srcHeight, TgaSourceWalk* walk) const;
    // The colour of an 8-bit index: the file's colour map (blue, green, red) or grey.
    const uint8_t* PaletteEntry(uint8_t index) const;

    uint8_t mBitsPerPixel = 0;
    std::vector<uint8_t> mBuffer;  // the whole file
    uint8_t mIdLength = 0;
    uint8_t mColorMapType = 0;
    uint8_t mImageType = 2;
    uint8_t mColorMapFirstByte = 0;
    uint32_t mHeaderWord4 = 0;
    uint32_t mHeaderWord8 = 0;
    uint8_t mDescriptor = 8;
    size_t mColorMapOffset = 0;
    size_t mPixelOffset = 0;
};

// A new cTGAImage when the lower-cased name contains ".tga", else null.
std::unique_ptr<cTGAImage> CreateTGAImageForFile(const std::string& fileName);

}  // namespace ImageLib
