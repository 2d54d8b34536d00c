/*
 * Holds one picture in interchangeable forms (32-bit pixels, palette with indices, premultiplied
 * display words or textures) and converts between them on demand. GetBits is the hub: it returns
 * the pixel store or rebuilds it from another form. Code that writes pixels ends with
 * MarkPixelsChanged, which drops the derived caches and leaves the alpha flags stale until
 * AnalyzeAlpha runs. FreePixelCopies gives up pixels once another form can stand in for them,
 * while DeleteCaches and DeleteNativeCaches rebuild the pixels before dropping what might be their
 * last holder.
 */
#include "graphics/memory/MemoryImage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "graphics/GraphicsHost.h"
#include "graphics/d3d/TexturePieceSet.h"
#include "graphics/display/DDInterface.h"

namespace {

// Largest pixel store handed out: its byte size (with the guard word) stays within 32 bits.
constexpr uint64_t kMaxPixelWords = 0x3FFFFFFF;

// A null source and a failed allocation both give null, so a copied image just lacks that form.
// The byte copy limits T to trivially copyable types.
template <typename T>
std::unique_ptr<T[]> CopyArray(const T* from, size_t count) {
    if (from == nullptr) return nullptr;
    std::unique_ptr<T[]> to(new (std::nothrow) T[count]);
    if (to) std::memcpy(to.get(), from, count * sizeof(T));
    return to;
}

}  // namespace

// The product is taken in 64 bits, so two large sides cannot wrap round to a small size. For
// example, 640 x 480 gives 307201 words with the guard at index 307200. An image with a zero side
// still gets one word, the guard.
platform::LargeArray<uint32_t> MemoryImage::AllocateBits(int32_t width, int32_t height) {
    if (width < 0 || height < 0) return nullptr;
    const uint64_t words = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) + 1;
    if (words > kMaxPixelWords) return nullptr;
    auto bits = platform::MakeLargeArray<uint32_t>(static_cast<size_t>(words));
    if (bits) bits[words - 1] = kPixelGuardWord;
    return bits;
}

size_t MemoryImage::PixelCount() const {
    if (mWidth <= 0 || mHeight <= 0) return 0;
    return static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
}

// Relaxed order is enough because only the uniqueness of the number matters, not its order against
// other memory. Counting starts at 1, so 0 is free to mean no picture.
uint64_t MemoryImage::NextIdentity() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

MemoryImage::MemoryImage() { Init(gGraphicsHost); }

MemoryImage::MemoryImage(GraphicsHost* app) { Init(app); }

void MemoryImage::Init(GraphicsHost* app) {
    mApp = app;
    if (mApp != nullptr) mApp->AddMemoryImage(this);
}

// mTextureRecord and mIdentity are left to their default initialisers, so the copy starts without
// a texture record and with an identity of its own. The display's texture set owns the record, so
// two images must not share it.
MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      RasterTexture(),
      mBitsChangedCount(other.mBitsChangedCount),
      mTextureFlags(other.mTextureFlags),
      Forced(other.Forced),
      HasTrans(other.HasTrans),
      HasAlpha(other.HasAlpha),
      Volatile(other.Volatile),
      mPurgeBits(other.mPurgeBits),
      mWantPal(other.mWantPal),
      mAlphaStale(other.mAlphaStale),
      mApp(other.mApp) {
    const size_t pixels = other.PixelCount();
    if (other.mBits) {
        mBits = AllocateBits(mWidth, mHeight);
        if (mBits) std::memcpy(mBits.get(), other.mBits.get(), pixels * sizeof(uint32_t));
    } else if (!other.mColorTable) {
        // Copy through the source's rebuilt pixels, then give the source back its own form.
        auto& source = const_cast<MemoryImage&>(other);
        if (const uint32_t* bits = source.GetBits()) {
            mBits = AllocateBits(mWidth, mHeight);
            if (mBits) std::memcpy(mBits.get(), bits, pixels * sizeof(uint32_t));
        }
        // The source had no pixel store on entry, so dropping the rebuilt one restores its earlier
        // state. Its NativeAlpha or texture is untouched, because GetBits frees NativeAlpha only
        // in the palettised case.
        source.mBits.reset();
    }
    mColorTable = CopyArray(other.mColorTable.get(), 256);
    if (other.mColorIndices) {
        mColorIndices = platform::MakeLargeArray<uint8_t>(std::max<size_t>(pixels, 1));
        if (mColorIndices) std::memcpy(mColorIndices.get(), other.mColorIndices.get(), pixels);
    }
    mNativeAlphaFromPalette = other.mNativeAlphaFromPalette;
    // The length depends on how the cache was built: 256 words for a palette, otherwise one word
    // per pixel. Taking the pixel count for a palette cache would read past its end in larger
    // images.
    NativeAlpha = CopyArray(other.NativeAlpha.get(), other.mNativeAlphaFromPalette ? 256 : pixels);
    RLAlpha = CopyArray(other.RLAlpha.get(), pixels);
    RLAdditive = CopyArray(other.RLAdditive.get(), pixels);
    if (mApp != nullptr) mApp->AddMemoryImage(this);
}

MemoryImage::~MemoryImage() {
    if (mApp != nullptr) mApp->RemoveMemoryImage(this);
}

void MemoryImage::FreePalette() {
    mColorTable.reset();
    mColorIndices.reset();
}

// Rebuilding from a palette gives up the palettised form, and NativeAlpha goes with it because it
// may hold palette words that need the indices. The per-pixel premultiplied cache stays, since it
// still matches the rebuilt pixels.
uint32_t* MemoryImage::GetBits() {
    if (mBits) return mBits.get();
    const size_t pixels = PixelCount();
    auto bits = AllocateBits(mWidth, mHeight);
    if (!bits) return nullptr;
    if (IsPalettized()) {
        for (size_t i = 0; i < pixels; ++i) bits[i] = mColorTable[mColorIndices[i]];
        FreePalette();
        NativeAlpha.reset();
        mNativeAlphaFromPalette = false;
    } else if (NativeAlpha && !mNativeAlphaFromPalette) {
        const DDInterface& d = ProcessDisplay();
        const uint32_t masks[3] = {d.mRedMask, d.mGreenMask, d.mBlueMask};
        const int32_t shifts[3] = {d.mRedShift, d.mGreenShift, d.mBlueShift};
        const int32_t widths[3] = {d.mRedBits, d.mGreenBits, d.mBlueBits};
        for (size_t i = 0; i < pixels; ++i) {
            const uint32_t word = NativeAlpha[i];
            const uint32_t alpha = word >> 24;
            uint32_t argb = alpha << 24;
            for (int c = 0; c < 3; ++c) {
                const uint64_t m = masks[c];
                // Undoes the premultiplication: divide by alpha + 1, then move the channel's top
                // bit to bit 7. With an 8-bit red at shift 16, alpha 127 and a stored 64, the
                // result is 64 * 256 / 128 = 128. A 5-bit channel at full alpha turns 31 into 248,
                // so low bits lost in the display format stay lost.
                const uint64_t v = ((m & ((m & word) * 256 / (alpha + 1))) * 256) >>
                                   (shifts[c] + widths[c]);
                argb |= static_cast<uint32_t>(v & 0xFF) << (16 - 8 * c);
            }
            bits[i] = argb;
        }
    } else {
        // The picture may be held only by the image's Direct3D textures; without them it is
        // transparent.
        mBits = std::move(bits);
        // The reader is given only the image, so the new store has to be in mBits before this
        // call.
        if (!ReadTextureIntoBits(this)) std::fill_n(mBits.get(), pixels, 0u);
        return mBits.get();
    }
    mBits = std::move(bits);
    return mBits.get();
}

// Handing the image its own store is a no-op: the change count stays and no analysis runs. Code
// that edits the store in place must call MarkPixelsChanged itself.
void MemoryImage::SetBits(const uint32_t* bits, int32_t width, int32_t height, bool analyze) {
    if (bits == nullptr || (mBits && bits == mBits.get())) return;
    FreePalette();
    if (!mBits || width != mWidth || height != mHeight) {
        mBits = AllocateBits(width, height);
        if (!mBits) return;
        mWidth = width;
        mHeight = height;
    }
    std::memcpy(mBits.get(), bits, PixelCount() * sizeof(uint32_t));
    mBits[PixelCount()] = kPixelGuardWord;
    MarkPixelsChanged();
    if (analyze) AnalyzeAlpha();
}

bool MemoryImage::AdoptBits(platform::LargeArray<uint32_t> bits, int32_t width, int32_t height, bool analyze) {
    if (!bits || width < 0 || height < 0) return false;
    const uint64_t words = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) + 1;
    // The deleter carries the array's size in bytes. For 100 x 100 pixels, 40000 bytes are
    // refused, because the guard word brings the need to 40004. Nothing in the image has changed
    // up to this point.
    if (words > kMaxPixelWords || bits.get_deleter().bytes / sizeof(uint32_t) < words) return false;
    FreePalette();
    mBits = std::move(bits);
    mWidth = width;
    mHeight = height;
    mBits[PixelCount()] = kPixelGuardWord;
    MarkPixelsChanged();
    if (analyze) AnalyzeAlpha();
    return true;
}

bool MemoryImage::SetBitsAsPalette(const uint32_t* bits, int32_t width, int32_t height) {
    if (bits == nullptr || width <= 0 || height <= 0) return false;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels + 1 > kMaxPixelWords) return false;
    auto indices = platform::MakeLargeArray<uint8_t>(pixels);
    std::unique_ptr<uint32_t[]> palette(new (std::nothrow) uint32_t[256]);
    // The result is built in locals, so too many colours or a failed allocation leaves the image
    // untouched.
    if (!indices || !palette || !BuildPaletteIndices(bits, indices.get(), width, height, palette.get())) return false;
    // What SetBits, AnalyzeAlpha and ConvertToPalette leave, in that order.
    FreePalette();
    mBits.reset();
    mWidth = width;
    mHeight = height;
    MarkPixelsChanged();
    if (!Forced) {
        // Has to follow MarkPixelsChanged, which sets mAlphaStale again. Flags set by hand are
        // kept.
        ScanAlpha(bits, pixels);
        mAlphaStale = false;
    }
    mColorIndices = std::move(indices);
    mColorTable = std::move(palette);
    mWantPal = true;
    return true;
}

// Allocates no pixels: a later GetBits makes the store, transparent unless a texture supplies the
// picture. Both flags start at the cautious value, as if every kind of alpha were present.
void MemoryImage::Create(int32_t width, int32_t height) {
    mBits.reset();
    FreePalette();
    HasTrans = true;
    HasAlpha = true;
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    MarkPixelsChanged();
}

void MemoryImage::Clear() {
    uint32_t* bits = GetBits();
    if (bits == nullptr) return;
    std::fill_n(bits, PixelCount(), 0u);
    MarkPixelsChanged();
}

// Does no clipping: the rectangle must lie inside the image, since rows are addressed straight
// from its coordinates. A negative width clears nothing.
void MemoryImage::ClearRect(const IntRect& rect) {
    uint32_t* bits = GetBits();
    if (bits == nullptr) return;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
        std::fill_n(bits + static_cast<size_t>(y) * mWidth + rect.x, std::max(rect.width, 0), 0u);
    MarkPixelsChanged();
}

// Call this only when mBits or the palette already holds the picture, because the premultiplied
// cache dropped here may be its only other copy. The writers ensure this by calling GetBits or
// installing a new form first.
void MemoryImage::MarkPixelsChanged() {
    ++mBitsChangedCount;
    mAlphaStale = true;
    NativeAlpha.reset();
    mNativeAlphaFromPalette = false;
    RLAlpha.reset();
    RLAdditive.reset();
}

// The two flags are independent: 0x00FFFFFF sets HasTrans, 0x80FF0000 sets HasAlpha, and
// 0xFF000000 sets neither. An empty range clears both.
void MemoryImage::ScanAlpha(const uint32_t* pixels, size_t count) {
    HasAlpha = false;
    HasTrans = false;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = pixels[i] >> 24;
        if (a == 0)
            HasTrans = true;
        else if (a != 255)
            HasAlpha = true;
    }
}

void MemoryImage::AnalyzeAlpha() {
    if (!mAlphaStale || Forced) return;
    if (mBits) {
        ScanAlpha(mBits.get(), PixelCount());
    } else if (IsPalettized()) {
        // The 256 palette entries stand for all pixels, which is far cheaper than following the
        // indices.
        ScanAlpha(mColorTable.get(), 256);
    } else {
        HasAlpha = false;
        HasTrans = true;
    }
    mAlphaStale = false;
}

// Forced makes AnalyzeAlpha and SetBitsAsPalette leave the flags alone from now on, even when the
// pixels change.
void MemoryImage::SetTransparencyFlags(bool hasTrans, bool hasAlpha) {
    HasTrans = hasTrans;
    HasAlpha = hasAlpha;
    Forced = true;
}

void MemoryImage::SetVolatile(bool isVolatile) { Volatile = isVolatile; }

// mPurgeBits records the request even if nothing can be freed yet, so ApplyDeferredFlags tries
// again later. With 3D acceleration the pixels go only once a texture record exists; otherwise the
// premultiplied cache must be built first.
void MemoryImage::FreePixelCopies() {
    mPurgeBits = true;
    const bool threeD = mApp != nullptr && mApp->Is3DAccelerated();
    if (threeD) {
        if (mTextureRecord != nullptr) {
            mBits.reset();
            FreePalette();
        }
        return;
    }
    if (mBits || mColorIndices) {
        GetPremultipliedScreenBits(&ProcessDisplay());
        if (!NativeAlpha) return;  // keep the pixels when the cache could not be built
        mBits.reset();
        // For a palettised image NativeAlpha is just 256 palette words, meaningless without the
        // indices. The palette therefore goes only when a texture record exists, from which
        // GetBits can read the picture back.
        if (mTextureRecord != nullptr) FreePalette();
    }
}

void MemoryImage::DeleteCaches() {
    if (!mBits && !mColorIndices) GetBits();
    NativeAlpha.reset();
    mNativeAlphaFromPalette = false;
    RLAdditive.reset();
    RLAlpha.reset();
}

// RLAlpha survives because alpha classes do not depend on the display's pixel format, whereas the
// additive runs are taken from display words.
void MemoryImage::DeleteNativeCaches() {
    if (!mBits && !mColorIndices) GetBits();
    NativeAlpha.reset();
    mNativeAlphaFromPalette = false;
    RLAdditive.reset();
}

void MemoryImage::DeleteTexture() {
    if (mApp != nullptr) mApp->RemoveImageTexture(this);
}

void MemoryImage::DeleteCachesAndTexture() {
    // The caches go first, because rebuilding the pixels in DeleteCaches may need to read the
    // texture.
    DeleteCaches();
    DeleteTexture();
}

void MemoryImage::ApplyDeferredFlags() {
    // Conversion comes before the purge, while the original pixels may still exist. Afterwards
    // they would have to be rebuilt from another form, possibly with rounded colours.
    if (mWantPal) ConvertToPalette();
    if (mPurgeBits) FreePixelCopies();
}

// The picture itself does not change, so the change count and the alpha runs stay valid.
bool MemoryImage::ConvertToPalette() {
    AnalyzeAlpha();
    if (IsPalettized()) return true;
    const uint32_t* bits = GetBits();
    if (bits == nullptr) return false;
    auto indices = platform::MakeLargeArray<uint8_t>(std::max<size_t>(PixelCount(), 1));
    std::unique_ptr<uint32_t[]> palette(new (std::nothrow) uint32_t[256]);
    if (!indices || !palette) return false;
    if (!BuildPaletteIndices(bits, indices.get(), mWidth, mHeight, palette.get())) {
        // Too many colours is a lasting answer, so the wish is dropped and ApplyDeferredFlags will
        // not repeat the search. A failed allocation above leaves mWantPal as it was.
        mWantPal = false;
        return false;
    }
    mColorIndices = std::move(indices);
    mColorTable = std::move(palette);
    mBits.reset();
    NativeAlpha.reset();
    mNativeAlphaFromPalette = false;
    mWantPal = true;
    return true;
}
