#include "graphics/imagefiles/ImageLib.h"

#include <algorithm>
#include <new>

namespace ImageLib {

bool Image::SizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxPixelCount;
}

bool Image::Create(int width, int height) {
    if (!SizeAllowed(width, height)) {
        return false;
    }
    std::vector<uint32_t> bits;
    try {
        bits.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    mBits = std::move(bits);
    mWidth = width;
    mHeight = height;
    return true;
}

bool Image::StartRows(int width, int height) {
    if (!SizeAllowed(width, height)) {
        return false;
    }
    mBits.clear();
    mBits.shrink_to_fit();
    mWidth = width;
    mHeight = height;
    return true;
}

bool Image::StoreRows(int rows) {
    const size_t needed = size_t(rows) * size_t(mWidth);
    if (needed <= mBits.size()) {
        return true;
    }
    try {
        // Room doubles as rows arrive, but never past the whole picture. The first room holds
        // a screen-sized picture whole, so that common pictures are not moved as they grow;
        // a file that promises more than it holds still gets no more than that at first.
        constexpr size_t kFirstRoomPixels = size_t(1) << 20;
        if (needed > mBits.capacity()) {
            const size_t whole = size_t(mWidth) * size_t(mHeight);
            mBits.reserve(std::min(whole, std::max({needed, mBits.capacity() * 2, kFirstRoomPixels})));
        }
        mBits.resize(needed, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

uint32_t* Image::ArrivingRow(int y) {
    if (y < 0 || y >= mHeight || !StoreRows(y + 1)) {
        return nullptr;
    }
    return mBits.data() + size_t(y) * size_t(mWidth);
}

bool Image::FinishRows() {
    return mHeight > 0 && StoreRows(mHeight);
}

}  // namespace ImageLib
