/*
 * Builds the forms derived from a picture: premultiplied display words, run lengths for skipping
 * over equal pixels, and palettes. Each getter returns its cached array if there is one, otherwise
 * builds it from the form at hand, and gives null when memory runs out. Additive runs are built on
 * top of the premultiplied words, alpha runs from any form that carries alpha. The caches stay
 * until MarkPixelsChanged or one of the delete methods drops them.
 */
#include <algorithm>
#include <new>

#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"

namespace {

// Scales each channel by (alpha + 1) / 256, then keeps its top bits. With alpha 127, a channel of
// 200 becomes 100; a 5-bit channel at shift 10 stores 100 >> 3 = 12 as 0x3000. Alpha 255 leaves
// channels unscaled. Alpha itself stays in the top byte, where GetBits and AlphaClass look for it.
uint32_t PremultiplyToDisplay(uint32_t argb, const DDInterface& d) {
    const uint32_t a1 = (argb >> 24) + 1;
    auto channel = [a1](uint32_t c, int32_t bits, int32_t shift, uint32_t mask) {
        return ((((c * a1) >> 8) >> (8 - bits)) << shift) & mask;
    };
    return (argb & 0xFF000000u) | channel((argb >> 16) & 0xFF, d.mRedBits, d.mRedShift, d.mRedMask) |
           channel((argb >> 8) & 0xFF, d.mGreenBits, d.mGreenShift, d.mGreenMask) |
           channel(argb & 0xFF, d.mBlueBits, d.mBlueShift, d.mBlueMask);
}

// Writes, for each pixel of a row, how many pixels from it to the end of its run of equal class.
template <typename ClassOf>
void EncodeRunRow(uint8_t* out, int32_t width, ClassOf classOf) {
    // Walking from right to left makes each count one more than its right neighbour's: classes 0 0
    // 1 1 1 give 2 1 3 2 1. Counts stop at 255 to fit a byte, so a longer run is covered in
    // several steps. Runs do not cross rows.
    int32_t x = width - 1;
    while (x >= 0) {
        const int32_t cls = classOf(x);
        int32_t run = 0;
        for (; x >= 0 && classOf(x) == cls; --x) out[x] = static_cast<uint8_t>(std::min(++run, 255));
    }
}

int32_t AlphaClass(uint32_t argb) {
    const uint32_t a = argb >> 24;
    return a == 0 ? 0 : a == 255 ? 1 : 2;
}

}  // namespace

// The display matters only when the cache is built; an existing one is returned whatever display
// is passed. A palettised image gets 256 words rather than one per pixel, so callers must check
// mNativeAlphaFromPalette and go through the indices.
uint32_t* MemoryImage::GetPremultipliedScreenBits(DDInterface* display) {
    if (NativeAlpha) return NativeAlpha.get();
    const DDInterface& d = display != nullptr ? *display : ProcessDisplay();
    if (IsPalettized()) {
        NativeAlpha.reset(new (std::nothrow) uint32_t[256]);
        if (!NativeAlpha) return nullptr;
        for (int i = 0; i < 256; ++i) NativeAlpha[i] = PremultiplyToDisplay(mColorTable[i], d);
        mNativeAlphaFromPalette = true;
        return NativeAlpha.get();
    }
    const uint32_t* bits = GetBits();
    if (bits == nullptr) return nullptr;
    // The flags are settled while the pixels exist. FreePixelCopies drops them right after this
    // call, and a later analysis without pixels or palette would report a fully transparent
    // picture.
    AnalyzeAlpha();
    const size_t pixels = PixelCount();
    NativeAlpha.reset(new (std::nothrow) uint32_t[std::max<size_t>(pixels, 1)]);
    if (!NativeAlpha) return nullptr;
    for (size_t i = 0; i < pixels; ++i) NativeAlpha[i] = PremultiplyToDisplay(bits[i], d);
    mNativeAlphaFromPalette = false;
    return NativeAlpha.get();
}

uint8_t* MemoryImage::GetAlphaRunLengths() {
    if (RLAlpha) return RLAlpha.get();
    AnalyzeAlpha();
    const size_t pixels = PixelCount();
    const uint32_t* words = nullptr;  // one ARGB word (or its alpha byte) per pixel
    const uint8_t* indices = nullptr;
    // Each form keeps alpha in the top byte, so the classes come out the same from any of them.
    // Palette words are passed over here because they are not one per pixel.
    if (NativeAlpha && !mNativeAlphaFromPalette) {
        words = NativeAlpha.get();
    } else if (mBits) {
        words = mBits.get();
    } else if (IsPalettized()) {
        words = mColorTable.get();
        indices = mColorIndices.get();
    } else {
        words = GetBits();
    }
    if (words == nullptr) return nullptr;
    RLAlpha.reset(new (std::nothrow) uint8_t[std::max<size_t>(pixels, 1)]);
    if (!RLAlpha) return nullptr;
    for (int32_t y = 0; y < mHeight; ++y) {
        const size_t row = static_cast<size_t>(y) * mWidth;
        if (indices != nullptr)
            EncodeRunRow(RLAlpha.get() + row, mWidth,
                         [&](int32_t x) { return AlphaClass(words[indices[row + x]]); });
        else
            EncodeRunRow(RLAlpha.get() + row, mWidth,
                         [&](int32_t x) { return AlphaClass(words[row + x]); });
    }
    return RLAlpha.get();
}

uint8_t* MemoryImage::GetAdditiveRunLengths(DDInterface* display) {
    if (RLAdditive) return RLAdditive.get();
    const uint32_t* native = GetPremultipliedScreenBits(display);
    if (native == nullptr) return nullptr;
    // Must follow the call above, which may have just built the cache and decided whether it holds
    // palette words.
    const uint8_t* indices = mNativeAlphaFromPalette ? mColorIndices.get() : nullptr;
    RLAdditive.reset(new (std::nothrow) uint8_t[std::max<size_t>(PixelCount(), 1)]);
    if (!RLAdditive) return nullptr;
    for (int32_t y = 0; y < mHeight; ++y) {
        const size_t row = static_cast<size_t>(y) * mWidth;
        auto word = [&](int32_t x) { return indices ? native[indices[row + x]] : native[row + x]; };
        // Tests the premultiplied colour, so a faint pixel that rounds to zero also counts as
        // black: alpha 1 with channel 100 gives 100 * 2 >> 8 = 0.
        EncodeRunRow(RLAdditive.get() + row, mWidth,
                     [&](int32_t x) { return (word(x) & 0xFFFFFF) == 0 ? 0 : 1; });
    }
    return RLAdditive.get();
}

// On failure the output arrays are left partly written, which is why both callers pass temporary
// ones. An empty picture succeeds with a palette of zeros.
bool BuildPaletteIndices(const uint32_t* pixels, uint8_t* indices, int32_t width, int32_t height,
                         uint32_t* palette) {
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
    // The colours met so far, open-addressed by a multiplicative hash in a table four times the
    // palette's size, so that a lookup rarely takes more than one probe.
    constexpr int kSlotBits = 10;
    constexpr uint32_t kSlots = 1u << kSlotBits;
    // Left uninitialised on purpose of speed is not needed to read it correctly: a slot's colour
    // is looked at only after its entry is known to be non-zero.
    uint32_t slotColor[kSlots];
    uint16_t slotEntry[kSlots] = {};  // palette entry + 1; 0 for an empty slot
    int32_t known = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t color = pixels[i];
        // Pictures come in runs of one colour: a pixel like the one before takes its index.
        if (i > 0 && color == pixels[i - 1]) {
            indices[i] = indices[i - 1];
            continue;
        }
        // The top 10 bits of the product pick the slot, and a collision moves on to the next one,
        // wrapping at the end. At most 256 of the 1024 slots are ever filled, so the search always
        // reaches an empty slot.
        uint32_t slot = (color * 0x9E3779B1u) >> (32 - kSlotBits);
        while (slotEntry[slot] != 0 && slotColor[slot] != color) slot = (slot + 1) & (kSlots - 1);
        if (slotEntry[slot] == 0) {
            // Reached by the 257th distinct colour, which an 8-bit index could not number.
            if (known == 256) return false;
            slotColor[slot] = color;
            slotEntry[slot] = static_cast<uint16_t>(known + 1);
            palette[known] = color;
            ++known;
        }
        indices[i] = static_cast<uint8_t>(slotEntry[slot] - 1);
    }
    // Unused entries repeat the first colour, so that analysing all 256 entries sees only
    // colours of the picture.
    for (int32_t k = known; k < 256; ++k) palette[k] = known > 0 ? palette[0] : 0;
    return true;
}
