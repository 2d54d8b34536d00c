#include "graphics/display/ScreenLayerCache.h"

#include <cstring>

#include "devices/d3d/Direct3DProfile.h"
#include "graphics/context/Graphics.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/TexturePieceSet.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/display/ImageKinds.h"
#include "graphics/memory/MemoryImage.h"

using namespace platform;

namespace {

// The render target of a screen drawn through Direct3D, or null.
D3DInterface* RendererOf(Image* target) {
    DDImage* screen = SurfaceImageOf(target);
    if (screen == nullptr || !screen->UsesD3D() || screen->mDDInterface == nullptr) return nullptr;
    D3DInterface* renderer = screen->mDDInterface->mD3DInterface.get();
    if (renderer == nullptr || !renderer->mDrawSurface || !renderer->mD3DDevice) return nullptr;
    if (renderer->mDrawSurface->Width() != target->GetWidth() || renderer->mDrawSurface->Height() != target->GetHeight())
        return nullptr;
    return renderer;
}

void Add(std::vector<uint64_t>& out, const void* pointer) { out.push_back(reinterpret_cast<uintptr_t>(pointer)); }

// What the drawn pixels depend on besides the operations: the screen, the device and its
// settings, and each picture's texels as its textures hold them. False where a picture has no
// current textures (it was never drawn, or it changed since).
bool StampsOf(Image* target, const std::vector<MemoryImage*>& sources, std::vector<uint64_t>& out) {
    out.clear();
    D3DInterface* renderer = RendererOf(target);
    if (renderer == nullptr) return false;
    Add(out, target);
    Add(out, renderer);
    Add(out, renderer->mD3DDevice.get());
    Add(out, renderer->mDrawSurface.get());
    DDSurfaceDesc desc;
    if (Failed(renderer->mDrawSurface->GetSurfaceDesc(&desc))) return false;
    out.push_back(uint64_t(uint32_t(desc.pitch)) << 32 | desc.pixelFormat.rgbBitCount);
    out.push_back(uint64_t{desc.pixelFormat.redMask} << 32 | desc.pixelFormat.blueMask);
    const Direct3DProfile profile = GetDirect3DProfile();
    out.push_back(uint64_t{profile.textureFormats} << 8 | uint64_t{profile.alphaPalette} << 1 |
                  uint64_t{profile.skipTransparentTexels});
    for (MemoryImage* picture : sources) {
        const TexturePieceSet* set = picture->mTextureRecord;
        if (set == nullptr || set->mTextureType == kTextureNone || set->mBitsChangedCount != picture->mBitsChangedCount ||
            set->mImageFlags != picture->mTextureFlags || set->mWidth != picture->mWidth ||
            set->mHeight != picture->mHeight)
            return false;
        Add(out, picture);
        Add(out, set);
        out.push_back(uint64_t(uint32_t(set->mBitsChangedCount)) << 32 | uint32_t(set->mTextureType));
        out.push_back(set->mPalette ? set->mPalette->ContentStamp() : 0);
        for (const TexturePiece& piece : set->mPieces) {
            if (!piece.texture) return false;
            out.push_back(piece.texture->ContentStamp());
            const auto& palette = piece.texture->GetPalette();
            out.push_back(palette ? palette->ContentStamp() : 0);
        }
    }
    return true;
}

// Copies the whole render target out (`out` false: in) through a lock; false if it cannot.
bool CopyTarget(DisplaySurface& surface, std::vector<uint8_t>& pixels, bool out) {
    DDSurfaceDesc desc;
    if (Failed(surface.Lock(nullptr, &desc, out ? DDLOCK_READONLY | DDLOCK_WAIT : DDLOCK_WAIT))) return false;
    const size_t size = static_cast<size_t>(desc.pitch) * desc.height;
    bool copied = true;
    if (out) {
        pixels.assign(static_cast<const uint8_t*>(desc.surface), static_cast<const uint8_t*>(desc.surface) + size);
    } else if (pixels.size() == size) {
        std::memcpy(desc.surface, pixels.data(), size);
    } else {
        copied = false;
    }
    surface.Unlock(nullptr);
    return copied;
}

}  // namespace

void ScreenLayerCache::Forget() {
    mKept = false;
    mOperations.clear();
    mStamps.clear();
    std::vector<uint8_t>().swap(mPixels);
}

bool ScreenLayerCache::KeptLayerStillHolds(Graphics& g) const {
    if (!mKept || !mRecorder.Complete() || !mRecorder.StartsOpaque() || mRecorder.Operations() != mOperations)
        return false;
    std::vector<uint64_t> stamps;
    return StampsOf(g.mDestImage, mRecorder.Sources(), stamps) && stamps == mStamps;
}

void ScreenLayerCache::Draw(Graphics& g, const std::function<void(Graphics&)>& draw) {
    if (!GetDirect3DProfile().keepScreenLayers || RendererOf(g.mDestImage) == nullptr) {
        // What is kept stays: it is still checked against the drawing before it is used.
        ++mDraws;
        draw(g);
        return;
    }
    // The drawing is made once onto the recorder, in the same state, to see what it would draw.
    mRecorder.Restart(g.mDestImage->GetWidth(), g.mDestImage->GetHeight());
    Graphics recording(g);
    recording.mDestImage = &mRecorder;
    draw(recording);
    D3DInterface* renderer = RendererOf(g.mDestImage);
    if (KeptLayerStillHolds(g) && CopyTarget(*renderer->mDrawSurface, mPixels, false)) {
        ++mCopies;
        Image* target = g.mDestImage;
        g.CopyStateFrom(recording);
        g.mDestImage = target;
        return;
    }
    mKept = false;  // the buffer stays for the next pixels to keep
    ++mDraws;
    draw(g);
    Keep(g);
}

void ScreenLayerCache::Keep(Graphics& g) {
    if (!mRecorder.Complete() || !mRecorder.StartsOpaque()) return;
    if (!StampsOf(g.mDestImage, mRecorder.Sources(), mStamps)) return;
    D3DInterface* renderer = RendererOf(g.mDestImage);
    // The device draws as each operation comes; its scene stays open for what follows.
    if (!CopyTarget(*renderer->mDrawSurface, mPixels, true)) return;
    mOperations = mRecorder.Operations();
    mKept = true;
}
