/*
 * Gives a memory image a DirectDraw surface as a second home for its pixels and moves the picture
 * between the two. GenerateSurface converts the bits to the display's layout, marking transparency
 * with a colour key, and GetBits converts them back when the surface holds the only copy.
 * LockSurface and UnlockSurface count nested use around a single real lock. A surface adopted
 * through SetSurface is treated differently from one made here: it is kept when pixels change or
 * caches are freed, and memory drawing is written into it.
 */
#include "graphics/display/DDImage.h"

#include <algorithm>
#include <new>
#include <vector>

#include "graphics/GraphicsHost.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/ImageUsesD3D.h"
#include "graphics/display/DDInterface.h"
#include "graphics/display/ImageKinds.h"

using namespace platform;

bool ImageUsesD3D(const Image* image) {
    const auto* surfaceImage = SurfaceImageOf(image);
    return surfaceImage != nullptr && surfaceImage->UsesD3D();
}

DDImage::DDImage(DDInterface* display)
    : MemoryImage(display != nullptr ? display->mApp : nullptr), mDDInterface(display) {
    Init();
}

// Registers the image with its display; the destructor takes it off again, so the display must
// outlive the image.
void DDImage::Init() {
    mSurface.reset();
    if (mDDInterface != nullptr) mDDInterface->AddDDImage(this);
    mSurfaceSet = false;
    mNoLock = false;
    mVideoMemory = false;
    mWantDDSurface = false;
    mLockCount = 0;
}

DDImage::~DDImage() {
    // However high the count, the surface itself was locked once, so one Unlock is enough.
    if (mSurface && mLockCount > 0) mSurface->Unlock(nullptr);
    mSurface.reset();
    if (mDDInterface != nullptr) mDDInterface->RemoveDDImage(this);
}

// True only while this image stands for the display's own draw surface in 3D mode. Locking is
// refused in that state.
bool DDImage::UsesD3D() const {
    return mDDInterface != nullptr && mDDInterface->mIs3D && mSurface &&
           mSurface == mDDInterface->mDrawSurface;
}

// Makes the surface on first request. The result is null if that fails, for instance for a picture
// with partial alpha.
DisplaySurface* DDImage::GetSurface() {
    if (!mSurface) GenerateSurface();
    return mSurface.get();
}

namespace {

// The screen value of an ARGB pixel in the display's channel layout.
uint32_t ToScreen(uint32_t p, const DDInterface& d, const DDPixelFormat& f) {
    // Each channel is moved down to its top bits, then up to its place, and the mask removes what
    // came along from its neighbours. With a 5-6-5 layout, 0xFFFF8000 gives 0xF800 for red and
    // 0x0400 for green, together 0xFC00.
    return (((p >> (8 - d.mBlueBits)) << d.mBlueShift) & f.blueMask) |
           (((p >> (16 - d.mGreenBits)) << d.mGreenShift) & f.greenMask) |
           (((p >> (24 - d.mRedBits)) << d.mRedShift) & f.redMask);
}

// The lowest value no visible pixel uses, or `candidate` when all are used.
uint32_t FreeKey(const uint32_t* bits, size_t count, bool sixteen, uint32_t candidate,
                 const DDInterface& d, const DDPixelFormat& f) {
    // One bit per possible value keeps the table small: 8 KB for 16-bit pixels and 2 MB for 24-bit
    // colour. Value 0x1234 is bit 4 of byte 0x246.
    const size_t values = sixteen ? 0x10000 : 0x1000000;
    std::vector<uint8_t> used;
    try {
        used.assign(values / 8, 0);
    } catch (const std::bad_alloc&) {
        return candidate;
    }
    for (size_t i = 0; i < count; ++i) {
        if ((bits[i] >> 24) == 0) continue;
        const uint32_t v = ToScreen(bits[i], d, f) & static_cast<uint32_t>(values - 1);
        used[v >> 3] |= static_cast<uint8_t>(1u << (v & 7));
    }
    for (size_t v = 0; v < values; ++v)
        if (!(used[v >> 3] & (1u << (v & 7)))) return static_cast<uint32_t>(v);
    return candidate;
}

}  // namespace

// Does nothing if a surface exists. A picture with HasAlpha is refused, because a colour key can
// only tell drawn pixels from undrawn ones.
bool DDImage::GenerateSurface() {
    if (mSurface) return true;
    if (mDDInterface == nullptr) return false;
    AnalyzeAlpha();
    if (HasAlpha) return false;
    mWantDDSurface = true;
    if (IsPalettized()) GetBits();
    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = static_cast<uint32_t>(std::max(mWidth, 0));
    desc.height = static_cast<uint32_t>(std::max(mHeight, 0));
    desc.caps = mVideoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;

    CritSectGuard guard(mDDInterface->mCritSect);
    if (Failed(mDDInterface->CreateSurface(desc, &mSurface))) {
        mSurface.reset();
        return false;
    }
    // mSurface has to be set by now: LockSurface calls GetSurface, which would otherwise come back
    // into this method.
    if (!LockSurface()) {
        // An unconverted surface must not stand for the picture.
        mSurface.reset();
        return false;
    }
    const DDInterface& d = *mDDInterface;
    const DDPixelFormat& f = mLockedSurfaceDesc.pixelFormat;
    const bool sixteen = f.rgbBitCount == 16;
    const uint32_t* bits = mBits.get();
    if (bits != nullptr) {
        const size_t count = PixelCount();
        bool keyed = false;
        uint32_t key = 0;
        if (HasTrans) {
            keyed = true;
            // The first pixel that is not fully opaque supplies the key, and all others like it
            // are written with that same value.
            for (size_t i = 0; i < count; ++i) {
                if ((bits[i] >> 24) < 255) {
                    key = sixteen ? ToScreen(bits[i], d, f) : bits[i];
                    break;
                }
            }
            // An opaque pixel that converts to the key would vanish. If transparent pixels give
            // key 0 and the picture also has opaque black, FreeKey replaces it with the lowest
            // value no visible pixel has, such as 1.
            bool collides = false;
            for (size_t i = 0; i < count && !collides; ++i) {
                if ((bits[i] >> 24) != 255) continue;
                const uint32_t v = ToScreen(bits[i], d, f);
                collides = sixteen ? v == key : v == (key & 0xFFFFFF);
            }
            if (collides) key = FreeKey(bits, count, sixteen, key, d, f);
        }
        auto* row = static_cast<uint8_t*>(mLockedSurfaceDesc.surface);
        for (int32_t y = 0; y < mHeight; ++y, row += mLockedSurfaceDesc.pitch) {
            const uint32_t* in = bits + static_cast<size_t>(y) * mWidth;
            for (int32_t x = 0; x < mWidth; ++x) {
                const uint32_t p = in[x];
                const uint32_t v = keyed && (p >> 24) < 255 ? key : ToScreen(p, d, f);
                if (sixteen)
                    reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
                else
                    reinterpret_cast<uint32_t*>(row)[x] = v;
            }
        }
        if (keyed) {
            const DDColorKey colorKey{key, key};
            mSurface->SetColorKey(DDCKEY_SRCBLT, &colorKey);
        }
    }
    UnlockSurface();
    return true;
}

// Drops the surface without losing the picture: if no bits, palette or texture record exist, the
// surface may be the last copy and is read back first.
void DDImage::DeleteSurface() {
    if (!mSurface) return;
    if (!mBits && !mColorTable && mTextureRecord == nullptr) GetBits();
    if (mLockCount > 0) {
        mSurface->Unlock(nullptr);
        mLockCount = 0;
    }
    mSurface.reset();
}

void DDImage::DeleteAllNonSurfaceData() {
    mBits.reset();
    NativeAlpha.reset();
    RLAdditive.reset();
    RLAlpha.reset();
    mColorTable.reset();
    mColorIndices.reset();
}

// Only the step from 0 to 1 locks the surface and fills mLockedSurfaceDesc; nested callers share
// that description. A failed lock leaves the count alone, so each true result needs exactly one
// UnlockSurface.
bool DDImage::LockSurface() {
    if (UsesD3D()) return false;
    if (mLockCount == 0) {
        mLockedSurfaceDesc = DDSurfaceDesc();
        if (GetSurface() == nullptr) return false;
        if (Failed(mSurface->Lock(nullptr, &mLockedSurfaceDesc, DDLOCK_WAIT))) return false;
    }
    ++mLockCount;
    return true;
}

bool DDImage::UnlockSurface() {
    if (UsesD3D() || mLockCount <= 0) return false;
    if (--mLockCount == 0 && mSurface) mSurface->Unlock(nullptr);
    return true;
}

// Adopts a surface made elsewhere and takes over its size. Setting mSurfaceSet protects it from
// the methods below that would drop it. A null surface returns DDERR_INVALIDPARAMS and leaves the
// size unchanged.
HResult DDImage::SetSurface(const DisplaySurfacePtr& surface) {
    mSurfaceSet = true;
    mSurface = surface;
    mNoLock = false;
    DDSurfaceDesc desc;
    const HResult result = surface ? surface->GetSurfaceDesc(&desc) : DDERR_INVALIDPARAMS;
    if (Succeeded(result)) {
        mWidth = static_cast<int32_t>(desc.width);
        mHeight = static_cast<int32_t>(desc.height);
    }
    return result;
}

// The key is set while the surface is made, so an existing surface stays as it is.
bool DDImage::ApplyColorKey() { return GenerateSurface(); }

void DDImage::SetVideoMemory(bool videoMemory) {
    if (videoMemory == mVideoMemory) return;
    mVideoMemory = videoMemory;
    // The pixels are fetched before the surface goes; the next GenerateSurface uses the new memory
    // type.
    GetBits();
    DeleteSurface();
}

// Prefers bits already in memory, then the base class if there is no surface, and only then reads
// the surface. Null means the surface may not be locked or memory ran out.
uint32_t* DDImage::GetBits() {
    if (mBits) return mBits.get();
    if (!mSurface) return MemoryImage::GetBits();
    if (mNoLock || mDDInterface == nullptr) return nullptr;
    if (!LockSurface()) return nullptr;
    auto bits = AllocateBits(mWidth, mHeight);
    if (!bits) {
        UnlockSurface();
        return nullptr;
    }
    const DDInterface& d = *mDDInterface;
    const DDSurfaceDesc& desc = mLockedSurfaceDesc;
    const bool sixteen = desc.pixelFormat.rgbBitCount == 16;
    DDColorKey key;
    // Pixels in the colour key were transparent when the surface was made, and stay so.
    const bool keyed = Succeeded(mSurface->GetColorKey(DDCKEY_SRCBLT, &key));
    const auto* row = static_cast<const uint8_t*>(desc.surface);
    for (int32_t y = 0; y < mHeight; ++y, row += desc.pitch) {
        uint32_t* out = bits.get() + static_cast<size_t>(y) * mWidth;
        for (int32_t x = 0; x < mWidth; ++x) {
            const uint32_t s = sixteen ? reinterpret_cast<const uint16_t*>(row)[x]
                                       : reinterpret_cast<const uint32_t*>(row)[x];
            // Reverses ToScreen, with the lost low bits left at zero: 0xFC00 in a 5-6-5 layout
            // returns as 0xFFF88000, not 0xFFFF8000.
            const uint32_t r = ((s >> d.mRedShift) << (8 - d.mRedBits)) & 0xFF;
            const uint32_t g = ((s >> d.mGreenShift) << (8 - d.mGreenBits)) & 0xFF;
            const uint32_t b = ((s >> d.mBlueShift) << (8 - d.mBlueBits)) & 0xFF;
            const uint32_t alpha = keyed && s >= key.low && s <= key.high ? 0u : 0xFF000000u;
            out[x] = alpha | r << 16 | g << 8 | b;
        }
    }
    UnlockSurface();
    mBits = std::move(bits);
    return mBits.get();
}

void DDImage::Create(int32_t width, int32_t height) {
    // Freed before MarkPixelsChanged, so the old picture is not written into an adopted surface.
    mBits.reset();
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    MarkPixelsChanged();
}

void DDImage::MarkPixelsChanged() {
    MemoryImage::MarkPixelsChanged();
    if (!mSurface) return;
    if (mSurfaceSet) {
        // An adopted surface is the screen or a cursor area and stays; memory drawing on it is
        // written back so that the surface keeps the picture.
        if (mBits && LockSurface()) {
            const DDInterface& d = *mDDInterface;
            const DDSurfaceDesc& desc = mLockedSurfaceDesc;
            auto* row = static_cast<uint8_t*>(desc.surface);
            const int32_t w = std::min<int32_t>(mWidth, static_cast<int32_t>(desc.width));
            const int32_t h = std::min<int32_t>(mHeight, static_cast<int32_t>(desc.height));
            for (int32_t y = 0; y < h; ++y, row += desc.pitch)
                for (int32_t x = 0; x < w; ++x) {
                    const uint32_t v = ToScreen(mBits[static_cast<size_t>(y) * mWidth + x], d, desc.pixelFormat);
                    if (desc.pixelFormat.rgbBitCount == 16)
                        reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
                    else
                        reinterpret_cast<uint32_t*>(row)[x] = v;
                }
            UnlockSurface();
            // With the bits gone, the next GetBits reads the surface again and also sees what was
            // drawn on it directly.
            mBits.reset();
        }
        return;
    }
    // A surface made here is now out of date. DeleteSurface would not do, since it can read the
    // old picture back into mBits.
    if (mLockCount > 0) {
        mSurface->Unlock(nullptr);
        mLockCount = 0;
    }
    mSurface.reset();
}

// While a surface exists, HasAlpha and HasTrans keep the values they had.
void DDImage::AnalyzeAlpha() {
    if (mSurface) return;
    MemoryImage::AnalyzeAlpha();
}

void DDImage::ApplyDeferredFlags() {
    MemoryImage::ApplyDeferredFlags();
    if (mWantDDSurface) GenerateSurface();
}

// Reduces the picture to one form. With 3D acceleration it goes back to memory and the base class
// decides what to free; otherwise a wanted surface takes over and the bits and palette can go.
void DDImage::FreePixelCopies() {
    if (mSurfaceSet) return;
    mPurgeBits = true;
    AnalyzeAlpha();
    if (mApp != nullptr && mApp->Is3DAccelerated()) {
        if (mSurface) {
            GetBits();
            DeleteSurface();
        }
        MemoryImage::FreePixelCopies();
        return;
    }
    if (mWantDDSurface && GenerateSurface()) {
        mBits.reset();
        mColorIndices.reset();
        mColorTable.reset();
    } else {
        MemoryImage::FreePixelCopies();
    }
}

void DDImage::DeleteNativeCaches() {
    if (mSurfaceSet) return;
    MemoryImage::DeleteNativeCaches();
    DeleteSurface();
}

void DDImage::DeleteCachesAndTexture() {
    if (mSurfaceSet) return;
    // The base class goes first, so DeleteSurface sees which copies are left and reads the surface
    // back if there are none.
    MemoryImage::DeleteCachesAndTexture();
    DeleteSurface();
}

bool DDImage::ConvertToPalette() {
    const bool converted = MemoryImage::ConvertToPalette();
    // The surface was made from the pixels before conversion, so it is dropped, but only on
    // success.
    if (converted) DeleteSurface();
    return converted;
}
