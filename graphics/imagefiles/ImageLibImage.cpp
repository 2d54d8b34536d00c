#include "graphics/imagefiles/ImageLib.h"

#include <new>

namespace ImageLib {

bool Image::Create(int width, int height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (count > kMaxPixelCount) {
        return false;
    }
    std::unique_ptr<uint32_t[]> bits(new (std::nothrow) uint32_t[count]());
    if (!bits) {
        return false;
    }
    mBits = std::move(bits);
    mWidth = width;
    mHeight = height;
    return true;
}

}  // namespace ImageLib
