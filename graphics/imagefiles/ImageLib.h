#pragma once
// Image files: decoding TGA, JPEG, PNG, GIF and JPEG 2000 files into a plain 32-bit ARGB
// image, and writing such images as PNG or JPEG.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/LargeBuffer.h"

namespace ImageLib {

// Largest pixel count an image may have: 256 MiB of pixels, more than any picture the program
// draws; larger requests fail instead of wrapping or taking gigabytes.
inline constexpr uint64_t kMaxPixelCount = uint64_t(1) << 26;
// Longest side: the display refuses surfaces with a longer one.
inline constexpr int kMaxImageSide = 16384;

// A decoded image file: width × height pixels 0xAARRGGBB (straight alpha), rows top to bottom.
class Image {
public:
    Image() = default;  // empty: 0 × 0, no pixels
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Replaces the pixels by width × height zero pixels. False, leaving the image as it was,
    // when a side is not positive or above kMaxImageSide, the count exceeds kMaxPixelCount or
    // memory runs out.
    bool Create(int width, int height);
    // Create for a decoder that writes every pixel itself: the pixels are left unspecified
    // (no page of a large picture is cleared only to be overwritten).
    bool CreateUnfilled(int width, int height);

    // Decoders fill an image row by row, so that a file that promises a large picture and
    // ends early costs only the rows it held: StartRows sets the size (checked as by Create)
    // and stores no row yet; ArrivingRow(y) makes room for rows 0..y and gives row y (null when
    // memory runs out), which the decoder writes whole, even when its file ends inside it;
    // rows skipped on the way are stored as zero, and a row given again keeps what it holds.
    // FinishRows stores the rows never reached as zero. GetBits is for finished images only.
    bool StartRows(int width, int height);
    uint32_t* ArrivingRow(int y);
    bool FinishRows();

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    uint32_t* GetBits() { return mBits.get(); }
    const uint32_t* GetBits() const { return mBits.get(); }

    // Hands the pixels of a finished image to a new owner, so that they need not be copied,
    // and leaves the image empty (0 × 0). The array holds width × height pixels and one spare
    // word after them; null, leaving the image as it was, for an image without pixels or one
    // whose rows are not finished.
    platform::LargeArray<uint32_t> TakeBits();

private:
    static bool SizeAllowed(int width, int height);
    bool Allocate(int width, int height);
    bool Reserve(size_t pixels);
    bool StoreRows(int rows, bool lastArriving);

    int mWidth = 0;
    int mHeight = 0;
    platform::LargeArray<uint32_t> mBits;  // mRoom pixels, then the spare word
    size_t mRoom = 0;
    int mRowsStored = 0;  // rows 0..mRowsStored-1 hold pixels (written or zero)
};

// Loaders: null when the file is missing, unreadable or not a valid image of the format.
std::unique_ptr<Image> LoadTGA(const std::string& fileName);
std::unique_ptr<Image> LoadJPEG(const std::string& fileName);
std::unique_ptr<Image> LoadPNG(const std::string& fileName);
std::unique_ptr<Image> LoadGIF(const std::string& fileName);
// Null also while the JPEG 2000 codec is not loaded (LoadJ2KLibrary).
std::unique_ptr<Image> LoadJPEG2000(const std::string& fileName);

// Decoders over a file's bytes in memory. An image of more than maxPixels pixels is refused
// before it is decoded.
std::unique_ptr<Image> DecodeTGA(const uint8_t* data, size_t size, uint64_t maxPixels = kMaxPixelCount);
std::unique_ptr<Image> DecodeJPEG(const uint8_t* data, size_t size, uint64_t maxPixels = kMaxPixelCount);
std::unique_ptr<Image> DecodePNG(const uint8_t* data, size_t size, uint64_t maxPixels = kMaxPixelCount);
std::unique_ptr<Image> DecodeGIF(const uint8_t* data, size_t size, uint64_t maxPixels = kMaxPixelCount);
// Reads a JPEG 2000 code stream (.j2k) or a JP2 file (.jp2), told apart by their signatures.
std::unique_ptr<Image> DecodeJPEG2000(const uint8_t* data, size_t size,
                                      uint64_t maxPixels = kMaxPixelCount);

// Writers: 8-bit RGBA PNG; JPEG at quality 80 (alpha dropped). The file is written under a
// temporary name and renamed, so a failed write leaves an older file as it was.
bool WritePNG(const std::string& fileName, const Image& image);
bool WriteJPEG(const std::string& fileName, const Image& image);

// The JPEG 2000 codec: enabled by LoadJ2KLibrary (false when this build has none), disabled
// again by FreeJ2KLibrary.
bool LoadJ2KLibrary();
void FreeJ2KLibrary();

}  // namespace ImageLib

// Colour (0xRRGGBB) given to an image that exists only as its "_" alpha image.
extern std::atomic<uint32_t> AlphaImageColor;

// Loads "name" as TGA, JPEG, PNG, GIF or JPEG 2000 (the extension, when given, limits which
// formats are probed); with lookForAlpha, "_" + the file part names an alpha image whose
// blue channel becomes the alpha channel. Null when nothing loads.
std::unique_ptr<ImageLib::Image> LoadImageAnyFormat(const std::string& fileName, bool lookForAlpha);
