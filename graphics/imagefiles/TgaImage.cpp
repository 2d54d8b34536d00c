/*
 * Holds an uncompressed TGA file in memory and copies rectangles of it, scaled if needed, into a
 * pixel layout the caller describes by bit counts and shifts. LoadFromMemory checks the header and
 * records where palette and pixels start; the operations on pixels refuse or do nothing until a
 * load has succeeded. Each blit has WalkSource turn its rectangle into a start pointer and a
 * signed row step, so the kernels need not know the stored row order, then runs BlitScaled with
 * its own sample and store functions. Dither rewrites the held pixels, so it changes what later
 * blits produce.
 */
#include "graphics/imagefiles/TgaImage.h"

#include "graphics/imagefiles/ImageLibFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

namespace ImageLib {
namespace {

constexpr size_t kHeaderSize = 18;
// 256 entries of blue, green, red.
constexpr size_t kColorMapSize = 256 * 3;

// Grey palette for 8-bit files without a colour map: entry i = (i, i, i).
constexpr std::array<uint8_t, 256 * 3> MakeGreyPalette() {
    std::array<uint8_t, 256 * 3> grey{};
    for (int i = 0; i < 256; ++i) {
        grey[i * 3] = grey[i * 3 + 1] = grey[i * 3 + 2] = static_cast<uint8_t>(i);
    }
    return grey;
}
constexpr std::array<uint8_t, 256 * 3> kGreyPalette = MakeGreyPalette();

// Assembles the bytes lowest first whatever the host's byte order, and needs no alignment: 0x34,
// 0x12 gives 0x1234. At most 4 bytes fit the result.
uint32_t ReadWord(const uint8_t* p, int bytes) {
    uint32_t word = 0;
    for (int i = 0; i < bytes; ++i) {
        word |= uint32_t(p[i]) << (8 * i);
    }
    return word;
}

void WriteWord(uint8_t* p, int bytes, uint32_t word) {
    for (int i = 0; i < bytes; ++i) {
        p[i] = static_cast<uint8_t>(word >> (8 * i));
    }
}

// A channel's place in a pixel word: its width in bits and the position of its lowest bit.
struct Field {
    int bits;
    int shift;
};

// Where the scaled kernels write: a rectangle of dstWidth × dstHeight starting at "first".
struct Destination {
    uint8_t* first;
    int bytesPerPixel;
    // Bytes from the start of one destination row to the next, which may exceed width *
    // bytesPerPixel.
    int pitch;
    int width;
    int height;
};

// The limits keep the shifts in StoreField within range and stop a field from reaching past the
// pixel's own bytes. Five bits at shift 11 fit a 2-byte pixel (16 <= 16); at shift 12 they do not.
bool FieldFits(const Field& field, int bytesPerPixel) {
    return field.bits >= 1 && field.bits <= 8 && field.shift >= 0 && field.shift + field.bits <= 8 * bytesPerPixel;
}

// The size must be positive because BlitScaled divides by it, and ReadWord and WriteWord handle at
// most 4 bytes. Position and pitch are not examined here: the caller must choose them so that the
// rectangle stays within its buffer.
bool DestinationValid(void* dst, int dstWidth, int dstHeight, int bytesPerPixel) {
    return dst && dstWidth > 0 && dstHeight > 0 && bytesPerPixel >= 1 && bytesPerPixel <= 4;
}

Destination MakeDestination(void* dst, int dstX, int dstY, int dstWidth, int dstHeight, int bytesPerPixel,
                            int pitch) {
    uint8_t* first = static_cast<uint8_t*>(dst) + ptrdiff_t(dstY) * pitch + ptrdiff_t(dstX) * bytesPerPixel;
    return Destination{first, bytesPerPixel, pitch, dstWidth, dstHeight};
}

}  // namespace

// The source rectangle as the kernels walk it: its top-left pixel in the buffer, the byte step
// from one image row to the next below it (negative for bottom-up files), and its size.
struct TgaSourceWalk {
    const uint8_t* first;
    ptrdiff_t rowStep;
    int bytesPerPixel;
    int width;
    int height;
};

namespace {

// The family's common scheme: each destination pixel sums every channel over a box of source
// pixels (16.16 steps; the box is one pixel when enlarging) and stores the weighted mean.
// sample(pixel, channel) gives the channel's value, sourceBits wide; store(word, sums, weight)
// returns the new destination word.
template <typename Sample, typename Store>
void BlitScaled(const Destination& dst, const TgaSourceWalk& src, int channels, Sample sample,
                Store store) {
    // Source pixels per destination pixel in 16.16 fixed point. Shrinking 8 columns to 4 gives
    // 131072 (2.0), so dx = 3 starts at source column 6; enlarging 4 to 8 gives 32768 (0.5), so dx
    // = 3 reads column 1.
    const int64_t xStep = int64_t(src.width) * 65536 / dst.width;
    const int64_t yStep = int64_t(src.height) * 65536 / dst.height;
    const int boxWidth = static_cast<int>(std::max<int64_t>(1, xStep >> 16));
    const int boxHeight = static_cast<int>(std::max<int64_t>(1, yStep >> 16));
    // The reciprocal of the box area in 16.16, so the mean needs one division per blit instead of
    // one per pixel. A 2 x 2 box gives 16384, and a channel sum of 400 then yields 400 * 16384 >>
    // 16 = 100.
    const int64_t weight = 65536 / (int64_t(boxWidth) * boxHeight);
    for (int dy = 0; dy < dst.height; ++dy) {
        const int sy = static_cast<int>((dy * yStep) >> 16);
        const int rows = std::min(boxHeight, src.height - sy);
        uint8_t* out = dst.first + ptrdiff_t(dy) * dst.pitch;
        for (int dx = 0; dx < dst.width; ++dx, out += dst.bytesPerPixel) {
            const int sx = static_cast<int>((dx * xStep) >> 16);
            const int columns = std::min(boxWidth, src.width - sx);
            int64_t sums[3] = {0, 0, 0};
            for (int by = 0; by < rows; ++by) {
                const uint8_t* in = src.first + ptrdiff_t(sy + by) * src.rowStep + ptrdiff_t(sx) * src.bytesPerPixel;
                for (int bx = 0; bx < columns; ++bx, in += src.bytesPerPixel) {
                    for (int c = 0; c < channels; ++c) {
                        sums[c] += sample(in, c);
                    }
                }
            }
            // The old word is read back so that store can keep the bits outside its fields. This
            // lets BlitRGB and BlitChannel fill different fields of the same destination in
            // separate calls.
            WriteWord(out, dst.bytesPerPixel, store(ReadWord(out, dst.bytesPerPixel), sums, weight));
        }
    }
}

// Puts the box mean of a sourceBits-wide channel into a destination field.
uint32_t StoreField(uint32_t word, int64_t sum, int sourceBits, int64_t weight, const Field& field) {
    const uint32_t mask = ((1u << field.bits) - 1) << field.shift;
    // The sum is first scaled up to 8-bit range, and weight adds 16 fraction bits, so shifting by
    // 24 - bits leaves the top field.bits bits of the mean. One 8-bit pixel of 255 into 5 bits
    // gives 255 * 65536 >> 19 = 31; a 5-bit 31 into 8 bits gives 248.
    const uint32_t value = static_cast<uint32_t>((weight * (sum << (8 - sourceBits))) >> (24 - field.bits));
    return (word & ~mask) | ((value << field.shift) & mask);
}

// Both field arrays must list the channels in the same order, since index c pairs a source field
// with its destination field.
void BlitRGBScaled(const Destination& dst, const Field (&dstFields)[3], const TgaSourceWalk& src,
                   const Field (&srcFields)[3]) {
    BlitScaled(
        dst, src, 3,
        [&](const uint8_t* p, int c) {
            return int64_t(ReadWord(p, src.bytesPerPixel) >> srcFields[c].shift) & ((1 << srcFields[c].bits) - 1);
        },
        [&](uint32_t word, const int64_t* sums, int64_t weight) {
            for (int c = 0; c < 3; ++c) {
                word = StoreField(word, sums[c], srcFields[c].bits, weight, dstFields[c]);
            }
            return word;
        });
}

void BlitChannelScaled(const Destination& dst, const Field& dstField, const TgaSourceWalk& src,
                       const Field& srcField) {
    BlitScaled(
        dst, src, 1,
        [&](const uint8_t* p, int) {
            return int64_t(ReadWord(p, src.bytesPerPixel) >> srcField.shift) & ((1 << srcField.bits) - 1);
        },
        [&](uint32_t word, const int64_t* sums, int64_t weight) {
            return StoreField(word, sums[0], srcField.bits, weight, dstField);
        });
}

// 8-bit indices through a palette of (blue, green, red) entries.
void BlitPalettedScaled(const Destination& dst, const Field (&dstFields)[3], const TgaSourceWalk& src,
                        const uint8_t* palette) {
    // Channels run red, green, blue but entries are stored blue first, hence 2 - c: red of index 5
    // is palette[17].
    BlitScaled(
        dst, src, 3, [&](const uint8_t* p, int c) { return int64_t(palette[*p * 3 + 2 - c]); },
        [&](uint32_t word, const int64_t* sums, int64_t weight) {
            for (int c = 0; c < 3; ++c) {
                word = StoreField(word, sums[c], 8, weight, dstFields[c]);
            }
            return word;
        });
}

// All ones in the field where the box holds a colour other than black, else zero.
void BlitNonBlackMaskScaled(const Destination& dst, const Field& dstField, const TgaSourceWalk& src,
                            const uint8_t* palette) {
    BlitScaled(
        dst, src, 1,
        [&](const uint8_t* p, int) {
            const uint8_t* entry = palette + *p * 3;
            // Each pixel counts as 0 or 1, so the sum is the number of non-black pixels in the box
            // and the weight is not needed.
            return int64_t((entry[0] | entry[1] | entry[2]) != 0);
        },
        [&](uint32_t word, const int64_t* sums, int64_t) {
            const uint32_t mask = ((1u << dstField.bits) - 1) << dstField.shift;
            return sums[0] != 0 ? word | mask : word & ~mask;
        });
}

// Rounds bytes 0..2 of every pixel to the given bit counts, diffusing the rounding error along
// a serpentine walk of the rows.
void DitherToBits(uint8_t* pixels, int bytesPerPixel, int width, int height, const int (&bits)[3]) {
    // With 8 or more bits per channel there is nothing to round, and the shifts below would get
    // negative counts.
    if (bits[0] >= 8 && bits[1] >= 8 && bits[2] >= 8) {
        return;
    }
    // One running error per channel, carried from pixel to pixel and also from row to row.
    int error[3] = {0, 0, 0};
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + size_t(y) * width * bytesPerPixel;
        // Even rows run right to left and odd rows left to right, so each row starts in the column
        // where the previous one ended and the carried error lands on a neighbour.
        const bool backwards = (y % 2) == 0;
        for (int i = 0; i < width; ++i) {
            uint8_t* p = row + size_t(backwards ? width - 1 - i : i) * bytesPerPixel;
            for (int c = 0; c < 3; ++c) {
                if (bits[c] >= 8) {
                    continue;
                }
                const int value = p[c];
                const int half = 1 << (7 - bits[c]);
                const int mask = -(1 << (8 - bits[c]));
                // Rounds to the nearest multiple of the step after adding the carried error. With
                // 5 bits the step is 8: a value of 100 gives 104 and leaves error -4, so the next
                // 100 gives 96 and brings the error back to 0.
                int t = (value + half + error[c]) & mask;
                const bool reachedTop = t >= 256;
                if (t < 0) {
                    t = 0;
                } else if (reachedTop) {
                    // The highest level that fits, 248 for 5 bits.
                    t = 256 + mask;
                }
                // The top level counts as full 255 rather than its stored value. Otherwise a white
                // area at 5 bits would add an error of 7 with every pixel and spill it into
                // whatever follows.
                error[c] += reachedTop ? value - 255 : value - t;
                p[c] = static_cast<uint8_t>(t);
            }
        }
    }
}

}  // namespace

// Defaults for formats that lack an operation; a derived class overrides those it supports.
int cFileImage::LoadFile(const std::string&) { return -1; }
int cFileImage::LoadFromMemory(std::vector<uint8_t>) { return -1; }
int cFileImage::FreeBuffer() { return -1; }
int cFileImage::BlitNonBlackMask(int, int, int, int, void*, int, int, int, int, uint32_t, int, int, int, int) {
    return -1;
}
int cFileImage::BlitChannel(int, int, int, int, void*, int, int, int, int, uint32_t, int, int, int, int) {
    return -1;
}
int cFileImage::BlitRGB(int, int, int, int, void*, int, int, int, int, uint32_t, int, int, int, int, int, int,
                        int, int, int, int) {
    return -1;
}
void cFileImage::Dither(int, int, int) {}
bool cFileImage::HasBlackPixels() { return false; }

// The temporary room gives this call a fresh buffer, so nothing is reused between files.
int cTGAImage::LoadFile(const std::string& fileName) {
    std::vector<uint8_t> room;
    return LoadFileInto(fileName, room);
}

int cTGAImage::LoadFileInto(const std::string& fileName, std::vector<uint8_t>& room) {
    // The old picture goes first, so a failed read leaves the image unloaded rather than showing
    // the previous file.
    FreeBuffer();
    if (!ReadDiskFile(fileName, room) || room.empty()) {
        return 1;
    }
    // The move empties room even if the header is then refused, so after such a failure the caller
    // has no buffer left to reuse.
    return LoadFromMemory(std::move(room));
}

std::vector<uint8_t> cTGAImage::TakeBuffer() {
    // The bytes are moved out before FreeBuffer, which would otherwise discard them; FreeBuffer
    // then resets the size and depth.
    std::vector<uint8_t> taken = std::move(mBuffer);
    FreeBuffer();
    return taken;
}

// Header fields are stored as they are parsed, but size, depth and buffer are set after the last
// check. On failure the buffer stays empty, so Loaded() is false and the leftover header values
// are not used.
int cTGAImage::LoadFromMemory(std::vector<uint8_t> buffer) {
    FreeBuffer();
    if (buffer.size() < kHeaderSize) {
        return 1;
    }
    const uint8_t* h = buffer.data();
    mIdLength = h[0];
    mColorMapType = h[1];
    mImageType = h[2];
    mColorMapFirstByte = h[3];
    mHeaderWord4 = ReadWord(h + 4, 4);
    mHeaderWord8 = ReadWord(h + 8, 4);
    const int width = static_cast<int>(ReadWord(h + 12, 2));
    const int height = static_cast<int>(ReadWord(h + 14, 2));
    const uint8_t bitsPerPixel = h[16];
    mDescriptor = h[17];
    // Run-length encoded pixels are not decoded; reading them as plain pixels gives garbage.
    if ((mImageType & 8) != 0 ||
        (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) ||
        width == 0 || height == 0) {
        return 1;
    }
    // The image ID field comes first, then the colour map, then the pixels.
    mColorMapOffset = kHeaderSize + mIdLength;
    // Any non-zero map type counts as a full 768-byte map. With a 10-byte ID the map starts at 28
    // and the pixels at 796.
    mPixelOffset = mColorMapOffset + (mColorMapType != 0 ? kColorMapSize : 0);
    // Computed in 64 bits because 65535 x 65535 pixels of 4 bytes exceed the 32-bit range. Extra
    // bytes after the pixels are accepted: a 2 x 2 24-bit file with no ID or map needs at least 18
    // + 12 = 30.
    const uint64_t pixelBytes = uint64_t(width) * uint64_t(height) * (bitsPerPixel / 8);
    if (mPixelOffset + pixelBytes > buffer.size()) {
        return 1;
    }
    mWidth = width;
    mHeight = height;
    mBitsPerPixel = bitsPerPixel;
    mBuffer = std::move(buffer);
    return 0;
}

// Clearing keeps the vector's capacity, so shrink_to_fit asks for the memory back as well. The
// empty buffer is what marks the image as unloaded.
int cTGAImage::FreeBuffer() {
    mBuffer.clear();
    mBuffer.shrink_to_fit();
    mWidth = mHeight = 0;
    mBitsPerPixel = 0;
    return 0;
}

// On success the walk points into mBuffer, so it must not be used after the next load, FreeBuffer
// or TakeBuffer. On failure walk is left untouched.
bool cTGAImage::WalkSource(int srcX, int srcY, int srcWidth, int srcHeight, TgaSourceWalk* walk) const {
    const int width = GetWidth();
    const int height = GetHeight();
    // The size is compared with the space left after the origin, because srcX + srcWidth could
    // overflow for large arguments. An origin beyond the edge leaves a negative space, which any
    // positive size exceeds.
    if (!Loaded() || srcX < 0 || srcY < 0 || srcWidth <= 0 || srcHeight <= 0 || srcWidth > width - srcX ||
        srcHeight > height - srcY) {
        return false;
    }
    const int bytesPerPixel = mBitsPerPixel / 8;
    const ptrdiff_t stride = ptrdiff_t(width) * bytesPerPixel;
    const uint8_t* pixels = mBuffer.data() + mPixelOffset;
    const bool topDown = (mDescriptor & 0x20) != 0;
    // Bit 0x20 of the descriptor marks files stored top row first. Otherwise the top row is the
    // last one stored: with height 4, srcY 0 maps to stored row 3 and the walk steps back by one
    // stride per row.
    const int firstStoredRow = topDown ? srcY : height - 1 - srcY;
    walk->first = pixels + firstStoredRow * stride + ptrdiff_t(srcX) * bytesPerPixel;
    walk->rowStep = topDown ? stride : -stride;
    walk->bytesPerPixel = bytesPerPixel;
    walk->width = srcWidth;
    walk->height = srcHeight;
    return true;
}

// The returned pointer can also serve as the base of the whole table: the blits pass index 0 and
// do their own indexing. With a file colour map it points into mBuffer and ends with it.
const uint8_t* cTGAImage::PaletteEntry(uint8_t index) const {
    const uint8_t* palette = mColorMapType != 0 ? mBuffer.data() + mColorMapOffset : kGreyPalette.data();
    return palette + index * 3;
}

// Everything is checked before the first write, so a -1 leaves the destination as it was. The
// alpha arguments are ignored and the destination's alpha bits keep their value; BlitChannel can
// fill them.
int cTGAImage::BlitRGB(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                       int dstWidth, int dstHeight, uint32_t, int dstBytesPerPixel, int dstPitch, int redBits,
                       int greenBits, int blueBits, int, int redShift, int greenShift, int blueShift, int) {
    TgaSourceWalk src;
    const Field fields[3] = {{redBits, redShift}, {greenBits, greenShift}, {blueBits, blueShift}};
    if (!WalkSource(srcX, srcY, srcWidth, srcHeight, &src) ||
        !DestinationValid(dst, dstWidth, dstHeight, dstBytesPerPixel) ||
        !std::all_of(std::begin(fields), std::end(fields), [&](const Field& f) { return FieldFits(f, dstBytesPerPixel); })) {
        return -1;
    }
    const Destination out = MakeDestination(dst, dstX, dstY, dstWidth, dstHeight, dstBytesPerPixel, dstPitch);
    if (mBitsPerPixel == 8) {
        BlitPalettedScaled(out, fields, src, PaletteEntry(0));
    } else if (mBitsPerPixel == 16) {
        // Red, green and blue have 5 bits each, and the top bit is ignored: 0x7C00 is pure red.
        BlitRGBScaled(out, fields, src, {{5, 10}, {5, 5}, {5, 0}});
    } else {
        // Serves 24 and 32 bits alike, since blue, green and red are the first three bytes in
        // both; a fourth byte is not read into any field.
        BlitRGBScaled(out, fields, src, {{8, 16}, {8, 8}, {8, 0}});
    }
    return 0;
}

// Copies one channel into one field, chosen by depth: alpha for 32-bit files, blue for the others.
// A grey picture has equal channels, so its blue serves as the grey level, for instance to supply
// a separate alpha mask.
int cTGAImage::BlitChannel(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                           int dstWidth, int dstHeight, uint32_t, int dstBytesPerPixel, int dstPitch,
                           int fieldBits, int fieldShift) {
    TgaSourceWalk src;
    const Field field{fieldBits, fieldShift};
    if (!WalkSource(srcX, srcY, srcWidth, srcHeight, &src) ||
        !DestinationValid(dst, dstWidth, dstHeight, dstBytesPerPixel) || !FieldFits(field, dstBytesPerPixel)) {
        return -1;
    }
    const Destination out = MakeDestination(dst, dstX, dstY, dstWidth, dstHeight, dstBytesPerPixel, dstPitch);
    switch (mBitsPerPixel) {
        case 8: {
            const uint8_t* palette = PaletteEntry(0);
            // Takes the blue byte of the entry; without a colour map that equals the index itself.
            BlitScaled(
                out, src, 1, [&](const uint8_t* p, int) { return int64_t(palette[*p * 3]); },
                [&](uint32_t word, const int64_t* sums, int64_t weight) {
                    return StoreField(word, sums[0], 8, weight, field);
                });
            break;
        }
        case 16: BlitChannelScaled(out, field, src, {5, 0}); break;  // the blue field
        case 24: BlitChannelScaled(out, field, src, {8, 0}); break;
        default: BlitChannelScaled(out, field, src, {8, 24}); break;  // alpha
    }
    return 0;
}

int cTGAImage::BlitNonBlackMask(int srcX, int srcY, int srcWidth, int srcHeight, void* dst, int dstX, int dstY,
                                int dstWidth, int dstHeight, uint32_t, int dstBytesPerPixel, int dstPitch,
                                int fieldBits, int fieldShift) {
    TgaSourceWalk src;
    const Field field{fieldBits, fieldShift};
    // Needs palette indices, so other depths are refused. The depth is 0 while nothing is loaded,
    // which this test also catches.
    if (mBitsPerPixel != 8 || !WalkSource(srcX, srcY, srcWidth, srcHeight, &src) ||
        !DestinationValid(dst, dstWidth, dstHeight, dstBytesPerPixel) || !FieldFits(field, dstBytesPerPixel)) {
        return -1;
    }
    BlitNonBlackMaskScaled(MakeDestination(dst, dstX, dstY, dstWidth, dstHeight, dstBytesPerPixel, dstPitch),
                           field, src, PaletteEntry(0));
    return 0;
}

// Works in place on the stored bytes, where byte 0 is blue, so bits0 applies to blue, bits1 to
// green and bits2 to red. For bottom-up files the walk starts at the bottom row. Dithered values
// are multiples of the step, so a 1:1 BlitRGB into fields of the same widths loses nothing more:
// 104 becomes 13 in 5 bits.
void cTGAImage::Dither(int bits0, int bits1, int bits2) {
    if (!Loaded() || (mBitsPerPixel != 24 && mBitsPerPixel != 32) || bits0 < 1 || bits1 < 1 || bits2 < 1) {
        return;
    }
    DitherToBits(mBuffer.data() + mPixelOffset, mBitsPerPixel / 8, GetWidth(), GetHeight(), {bits0, bits1, bits2});
}

// The caller must provide room for width * height words. The output is packed without padding and
// top row first, because the signed row step undoes bottom-up storage.
bool cTGAImage::CopyArgb(uint32_t* bits) const {
    TgaSourceWalk src;
    if (bits == nullptr || (mBitsPerPixel != 24 && mBitsPerPixel != 32) ||
        !WalkSource(0, 0, GetWidth(), GetHeight(), &src)) {
        return false;
    }
    for (int y = 0; y < src.height; ++y) {
        const uint8_t* in = src.first + ptrdiff_t(y) * src.rowStep;
        uint32_t* out = bits + size_t(y) * src.width;
        if (mBitsPerPixel == 32) {
            for (int x = 0; x < src.width; ++x, in += 4) out[x] = ReadWord(in, 4);
        } else {
            // A 24-bit pixel has no alpha, so it is set to opaque: bytes 0x99, 0x66, 0x33 become
            // 0xFF336699.
            for (int x = 0; x < src.width; ++x, in += 3) out[x] = 0xFF000000u | ReadWord(in, 3);
        }
    }
    return true;
}

bool cTGAImage::HasBlackPixels() {
    if (!Loaded() || mBitsPerPixel != 8) {
        return false;
    }
    // Every pixel may matter and their order does not, so the stored bytes are scanned directly
    // without WalkSource.
    const uint8_t* pixels = mBuffer.data() + mPixelOffset;
    const size_t count = size_t(GetWidth()) * GetHeight();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = PaletteEntry(pixels[i]);
        if ((entry[0] | entry[1] | entry[2]) == 0) {
            return true;
        }
    }
    return false;
}

// The image returned is still empty; the caller has to load the file into it.
std::unique_ptr<cTGAImage> CreateTGAImageForFile(const std::string& fileName) {
    std::string lower = fileName;
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF, which plain char can produce for non-ASCII names.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find(".tga") == std::string::npos) {
        return nullptr;
    }
    return std::make_unique<cTGAImage>();
}

}  // namespace ImageLib
