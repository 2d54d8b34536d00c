#include "graphics/imagefiles/ImageLib.h"
#include "graphics/imagefiles/ImageLibFiles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace ImageLib {
namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxMinimumCodeSize = 11;  // clear and end codes must fit below 4096 entries
// Most pixels one byte of image data can yield: a code of c bits stands for at most 2^c
// pixels, and 2^c / c is largest for the longest codes, 12 bits.
constexpr uint64_t kMaxPixelsPerDataByte = (uint64_t(kMaxCodes) * 8 + 11) / 12;
// Pictures up to this size are never refused for the bytes left: a cut file gives what was
// decoded, and a small picture costs little however little of it came.
constexpr uint64_t kPixelsAlwaysAllowed = uint64_t(1) << 16;

// The file's bytes with a read position.
struct GifInput {
    const uint8_t* data;
    size_t size;
    size_t position;

    int ReadByte() { return position < size ? data[position++] : -1; }
    bool Read(uint8_t* out, size_t count) {
        if (count > size - position) {
            position = size;
            return false;
        }
        std::memcpy(out, data + position, count);
        position += count;
        return true;
    }
};

uint16_t Little16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Reads one sub-block: a count byte, then that many bytes into buffer (256 bytes). Returns the
// count (0 for the block terminator), or -1 when the file ends first.
int ReadGIFDataBlock(GifInput& file, uint8_t* buffer) {
    const int count = file.ReadByte();
    if (count <= 0) {
        return count;
    }
    return file.Read(buffer, static_cast<size_t>(count)) ? count : -1;
}

// Reads a colour table of 2^((flags & 7) + 1) entries into palette as opaque ARGB.
bool ReadColorTable(GifInput& file, int flags, std::array<uint32_t, 256>& palette) {
    const int entries = 1 << ((flags & 7) + 1);
    uint8_t rgb[256 * 3];
    if (!file.Read(rgb, size_t(entries) * 3)) {
        return false;
    }
    for (int i = 0; i < entries; ++i) {
        palette[i] = 0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    }
    return true;
}

// The LZW decoder's state: codes come from the image data's sub-blocks, least significant bit
// first; decoded indices are kept on a stack until they are taken one at a time.
class GifLzwDecoder {
public:
    GifLzwDecoder(GifInput& file, int minimumCodeSize) : mFile(file), mMinimumCodeSize(minimumCodeSize) {
        mClear = 1 << minimumCodeSize;
        mEnd = mClear + 1;
        ResetCodes();
        for (int i = 0; i < mClear; ++i) {
            mSuffix[i] = static_cast<uint8_t>(i);
        }
    }

    // The next palette index, or -1 once decoding has ended.
    int NextIndex() {
        while (mStackTop == 0) {
            if (mEnded || !DecodeOneCode()) {
                mEnded = true;
                return -1;
            }
        }
        return mStack[--mStackTop];
    }

private:
    void ResetCodes() {
        mCodeSize = mMinimumCodeSize + 1;
        mMask = (1 << mCodeSize) - 1;
        mAvailable = mClear + 2;
        mOldCode = -1;
    }

    bool Push(uint8_t index) {
        if (mStackTop >= mStack.size()) {
            return false;
        }
        mStack[mStackTop++] = index;
        return true;
    }

    // Takes the next code from the data; false when the data ends.
    bool ReadCode(int* code) {
        while (mBitCount < mCodeSize) {
            if (mBlockPosition >= mBlockSize) {
                mBlockSize = ReadGIFDataBlock(mFile, mBlock);
                mBlockPosition = 0;
                if (mBlockSize <= 0) {
                    return false;
                }
            }
            mBits |= uint32_t(mBlock[mBlockPosition++]) << mBitCount;
            mBitCount += 8;
        }
        *code = static_cast<int>(mBits & uint32_t(mMask));
        mBits >>= mCodeSize;
        mBitCount -= mCodeSize;
        return true;
    }

    // Handles one code; false when decoding ends (end code, bad code, data exhausted).
    bool DecodeOneCode() {
        int code = 0;
        if (!ReadCode(&code) || code > mAvailable || code == mEnd) {
            return false;
        }
        if (code == mClear) {
            ResetCodes();
            return true;
        }
        if (mOldCode == -1) {
            // The first code after a clear must be a plain index: no string is defined yet.
            if (code >= mClear) {
                return false;
            }
            mOldCode = code;
            mFirstChar = static_cast<uint8_t>(code);
            return Push(mSuffix[code]);
        }
        const int incoming = code;
        if (code >= mAvailable) {
            if (!Push(mFirstChar)) {
                return false;
            }
            code = mOldCode;
        }
        while (code >= mClear) {
            if (!Push(mSuffix[code])) {
                return false;
            }
            code = mPrefix[code];
        }
        mFirstChar = mSuffix[code];
        if (!Push(mFirstChar)) {
            return false;
        }
        // A full table takes no more strings; the codes already defined stay usable.
        if (mAvailable < kMaxCodes) {
            mPrefix[mAvailable] = static_cast<int16_t>(mOldCode);
            mSuffix[mAvailable] = mFirstChar;
            ++mAvailable;
            if ((mAvailable & mMask) == 0 && mAvailable < kMaxCodes && mCodeSize < 12) {
                ++mCodeSize;
                mMask += mAvailable;
            }
        }
        mOldCode = incoming;
        return true;
    }

    GifInput& mFile;
    int mMinimumCodeSize;
    int mClear = 0;
    int mEnd = 0;
    int mCodeSize = 0;
    int mMask = 0;
    int mAvailable = 0;
    int mOldCode = -1;
    uint8_t mFirstChar = 0;
    bool mEnded = false;
    uint8_t mBlock[256] = {};
    int mBlockSize = 0;
    int mBlockPosition = 0;
    uint32_t mBits = 0;
    int mBitCount = 0;
    std::array<int16_t, kMaxCodes> mPrefix{};
    std::array<uint8_t, kMaxCodes> mSuffix{};
    std::array<uint8_t, kMaxCodes + 1> mStack{};
    size_t mStackTop = 0;
};

// Row order of interlaced images: four passes of (first row, step).
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

}  // namespace

std::unique_ptr<Image> DecodeGIF(const uint8_t* data, size_t size, uint64_t maxPixels) {
    if (!data) {
        return nullptr;
    }
    GifInput file{data, size, 0};
    uint8_t header[13];
    if (!file.Read(header, sizeof header) ||
        (std::memcmp(header, "GIF87", 5) != 0 && std::memcmp(header, "GIF89", 5) != 0)) {
        return nullptr;
    }
    // Indices beyond the table in use (or with no table at all) read as opaque black.
    std::array<uint32_t, 256> globalPalette;
    globalPalette.fill(0xFF000000u);
    if ((header[10] & 0x80) && !ReadColorTable(file, header[10], globalPalette)) {
        return nullptr;
    }

    int transparentIndex = -1;
    uint8_t block[256];
    for (;;) {
        const int type = file.ReadByte();
        if (type < 0 || type == ';') {
            return nullptr;
        }
        if (type == ',') {
            break;
        }
        if (type != '!') {
            continue;
        }
        const int label = file.ReadByte();
        int count = 0;
        int lastCount = 0;
        while ((count = ReadGIFDataBlock(file, block)) > 0) {
            lastCount = count;
        }
        // Graphic control: flags, delay (2), transparent index.
        if (label == 0xF9 && lastCount >= 4 && (block[0] & 1)) {
            transparentIndex = block[3];
        }
    }

    uint8_t descriptor[9];
    if (!file.Read(descriptor, sizeof descriptor)) {
        return nullptr;
    }
    const int width = Little16(descriptor + 4);
    const int height = Little16(descriptor + 6);
    const int flags = descriptor[8];
    // The first frame is the picture, at its own size: the logical screen it is placed on may
    // be smaller (or zero) in files other programs show, so its size and the frame's place are
    // not used. The buffer is made from the frame's own size.
    if (width == 0 || height == 0 || uint64_t(width) * uint64_t(height) > maxPixels) {
        return nullptr;
    }
    std::array<uint32_t, 256> localPalette;
    const std::array<uint32_t, 256>* palette = &globalPalette;
    if (flags & 0x80) {
        localPalette.fill(0xFF000000u);
        if (!ReadColorTable(file, flags, localPalette)) {
            return nullptr;
        }
        palette = &localPalette;
    }
    const bool interlaced = (flags & 0x40) != 0;

    const int minimumCodeSize = file.ReadByte();
    if (minimumCodeSize < 0 || minimumCodeSize > kMaxMinimumCodeSize) {
        return nullptr;
    }
    // A picture larger than the rest of the file could encode is refused before any row is
    // stored (a few bytes must not cost gigabytes).
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (pixels > kPixelsAlwaysAllowed && pixels > uint64_t(size - file.position) * kMaxPixelsPerDataByte) {
        return nullptr;
    }
    auto image = std::make_unique<Image>();
    if (!image->StartRows(width, height)) {
        return nullptr;
    }
    auto decoder = std::make_unique<GifLzwDecoder>(file, minimumCodeSize);
    int y = 0;
    int pass = 0;
    for (int row = 0; row < height; ++row) {
        uint32_t* out = image->ArrivingRow(y);
        if (!out) {
            return nullptr;
        }
        for (int x = 0; x < width; ++x) {
            const int index = decoder->NextIndex();
            if (index < 0) {
                // What was decoded so far; the rest of this row is blank.
                std::fill(out + x, out + width, 0u);
                return image->FinishRows() ? std::move(image) : nullptr;
            }
            out[x] = index == transparentIndex ? 0 : (*palette)[index];
        }
        if (!interlaced) {
            ++y;
            continue;
        }
        y += kPassStep[pass];
        while (y >= height && pass < 3) {
            ++pass;
            y = kPassStart[pass];
        }
        if (y >= height) {
            break;
        }
    }
    return image->FinishRows() ? std::move(image) : nullptr;
}

std::unique_ptr<Image> LoadGIF(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(fileName, bytes)) {
        return nullptr;
    }
    return DecodeGIF(bytes.data(), bytes.size());
}

}  // namespace ImageLib
