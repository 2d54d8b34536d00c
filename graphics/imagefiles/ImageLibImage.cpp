#include "graphics/imagefiles/ImageLib.h"

#include <algorithm>
#include <cstring>

namespace ImageLib {

bool Image::SizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxPixelCount;
}

// Every pixel store has one word more than its room: a memory image that takes the pixels
// over keeps its guard word there.
bool Image::Allocate(int width, int height) {
    if (!SizeAllowed(width, height)) {
        return false;
    }
    const size_t pixels = size_t(width) * size_t(height);
    platform::LargeArray<uint32_t> bits = platform::MakeLargeArray<uint32_t>(pixels + 1);
    if (!bits) {
        return false;
    }
    mBits = std::move(bits);
    mRoom = pixels;
    mWidth = width;
    mHeight = height;
    mRowsStored = height;
    return true;
}

bool Image::Create(int width, int height) {
    if (!Allocate(width, height)) {
        return false;
    }
    std::fill_n(mBits.get(), mRoom, 0u);
    return true;
}

bool Image::CreateUnfilled(int width, int height) { return Allocate(width, height); }

bool Image::StartRows(int width, int height) {
    if (!SizeAllowed(width, height)) {
        return false;
    }
    mBits.reset();
    mRoom = 0;
    mRowsStored = 0;
    mWidth = width;
    mHeight = height;
    return true;
}

// Room for at least the given pixels, keeping the rows stored so far.
bool Image::Reserve(size_t pixels) {
    if (pixels <= mRoom) {
        return true;
    }
    platform::LargeArray<uint32_t> bits = platform::MakeLargeArray<uint32_t>(pixels + 1);
    if (!bits) {
        return false;
    }
    if (mBits) {
        std::memcpy(bits.get(), mBits.get(), size_t(mRowsStored) * size_t(mWidth) * sizeof(uint32_t));
    }
    mBits = std::move(bits);
    mRoom = pixels;
    return true;
}

// Rows mRowsStored..rows-1 become stored: room is made for them and they are zeroed, except
// the last one when a decoder is about to write it.
bool Image::StoreRows(int rows, bool lastArriving) {
    if (rows <= mRowsStored) {
        return true;
    }
    const size_t needed = size_t(rows) * size_t(mWidth);
    if (needed > mRoom) {
        // Room doubles as rows arrive, but never past the whole picture. The first room holds
        // a screen-sized picture whole, so that common pictures are not moved as they grow;
        // a file that promises more than it holds still gets no more than that at first.
        constexpr size_t kFirstRoomPixels = size_t(1) << 20;
        const size_t whole = size_t(mWidth) * size_t(mHeight);
        if (!Reserve(std::min(whole, std::max({needed, mRoom * 2, kFirstRoomPixels})))) {
            return false;
        }
    }
    uint32_t* const zeroFrom = mBits.get() + size_t(mRowsStored) * size_t(mWidth);
    uint32_t* const zeroTo = mBits.get() + needed - (lastArriving ? size_t(mWidth) : 0);
    std::fill(zeroFrom, zeroTo, 0u);
    mRowsStored = rows;
    return true;
}

uint32_t* Image::ArrivingRow(int y) {
    if (y < 0 || y >= mHeight || !StoreRows(y + 1, true)) {
        return nullptr;
    }
    return mBits.get() + size_t(y) * size_t(mWidth);
}

bool Image::FinishRows() { return mHeight > 0 && StoreRows(mHeight, false); }

platform::LargeArray<uint32_t> Image::TakeBits() {
    if (mRowsStored < mHeight) {
        return nullptr;  // unfinished: its rows may not all have room yet
    }
    platform::LargeArray<uint32_t> bits = std::move(mBits);
    mRoom = 0;
    mRowsStored = 0;
    mWidth = 0;
    mHeight = 0;
    return bits;
}

}  // namespace ImageLib
