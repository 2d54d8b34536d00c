// The renderer's device and frame state.
#include "graphics/d3d/D3DInterface.h"

#include <algorithm>
#include <cstring>

#include "devices/display/DirectXErrorName.h"
#include "graphics/GraphicsHost.h"
#include "graphics/d3d/TexturePieceSet.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"
#include "platform/SettingsStore.h"

using namespace platform;

// One copy serves the whole process. The mErrorString member of D3DInterface is a reference to
// gD3D.lastError, so clearing the member also clears what CheckD3DResult recorded.
D3DGlobals gD3D;

DDPixelFormat MakeTexturePixelFormat(int32_t type) {
    switch (type) {
        case kTextureA8R8G8B8: return {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        case kTextureA4R4G4B4: return {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
        case kTextureR5G6B5: return {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0};
        case kTexturePalette8: return {DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0};
        default: return {};
    }
}

// Each result is a single bit, which lets InitDevice OR the results into supportedTextureTypes; an
// unknown format adds nothing.
int32_t ClassifyPixelFormat(const DDPixelFormat& format) {
    for (int32_t type : {kTextureA8R8G8B8, kTextureA4R4G4B4, kTextureR5G6B5, kTexturePalette8})
        if (format == MakeTexturePixelFormat(type)) return type;
    return 0;
}

bool CheckD3DResult(HResult result, const char* call) {
    if (Succeeded(result)) return false;
    gD3D.lastError = std::string(call) + ": " + GetDirectXErrorName(result);
    if (gGraphicsHost != nullptr)
        gGraphicsHost->WriteMachineSetting("Test3D\\RuntimeError", platform::kSettingString, gD3D.lastError.data(),
                                           static_cast<uint32_t>(gD3D.lastError.size()));
    return true;
}

namespace {

// The copy has a fixed size, so the caller's array must hold as many floats as r.m. A null pointer
// gives a default-constructed matrix.
D3DMatrix MatrixFrom(const float* m) {
    D3DMatrix r;
    if (m != nullptr) std::memcpy(r.m, m, sizeof r.m);
    return r;
}

}  // namespace

// The limits are shared, so making a new renderer puts them back to 64 by 64 and square for the
// whole process until InitDevice reads the device's own.
D3DInterface::D3DInterface() {
    gD3D.minTextureWidth = gD3D.minTextureHeight = 64;
    gD3D.maxTextureWidth = gD3D.maxTextureHeight = 64;
    gD3D.maxTextureAspect = 1;
}

// Images still in mImageSet must be alive here, because RemoveAllImages writes to each of them.
D3DInterface::~D3DInterface() { RemoveAllImages(); }

bool D3DInterface::InitFromDisplay(DDInterface* display) {
    mErrorString.clear();
    mDDInterface = display;
    mDD7 = display->mDD7;
    mHWnd = display->mHWnd;
    mWidth = display->mWidth;
    mHeight = display->mHeight;
    // The display's draw surface is the render target (one interface serves every version).
    if (!display->mDrawSurface) {
        // No call has failed at this point; the code is supplied by hand so that a missing surface
        // is recorded like any failed call. InitDevice does the same for a missing mDD7.
        CheckD3DResult(DDERR_INVALIDOBJECT, "Query DrawSurface");
        return false;
    }
    mDrawSurface = display->mDrawSurface;
    mIsWindowed = display->mIsWindowed;
    return InitDevice();
}

bool D3DInterface::InitDevice() {
    if (CheckD3DResult(mDD7 ? Direct3D::Create(mDD7, &mD3D) : DDERR_INVALIDOBJECT, "QueryInterface IID_IDirect3D7"))
        return false;
    if (CheckD3DResult(mD3D->CreateDevice(mDrawSurface, &mD3DDevice), "CreateDevice IID_IDirect3DHALDevice"))
        return false;
    D3DDeviceDesc caps;
    if (CheckD3DResult(mD3DDevice->GetCaps(&caps), "")) return false;
    if (caps.maxTextureWidth == 0) {
        gD3D.minTextureWidth = gD3D.minTextureHeight = 64;
        gD3D.maxTextureWidth = gD3D.maxTextureHeight = 64;
        gD3D.maxTextureAspect = 1;
    } else {
        // A reported minimum of 0 becomes 1, and a maximum above 1024 is cut: a device offering
        // 4096 is used up to 1024.
        gD3D.minTextureWidth = static_cast<int32_t>(std::max<uint32_t>(caps.minTextureWidth, 1));
        gD3D.minTextureHeight = static_cast<int32_t>(std::max<uint32_t>(caps.minTextureHeight, 1));
        gD3D.maxTextureWidth = static_cast<int32_t>(std::min<uint32_t>(caps.maxTextureWidth, 1024));
        gD3D.maxTextureHeight = static_cast<int32_t>(std::min<uint32_t>(caps.maxTextureHeight, 1024));
        // A ratio of 0 is taken as no limit, since 65536 is more than a texture of at most 1024 by
        // 1024 can reach.
        gD3D.maxTextureAspect =
            caps.maxTextureAspectRatio == 0 ? 65536 : static_cast<int32_t>(std::min<uint32_t>(caps.maxTextureAspectRatio, 65536));
    }
    // Cleared first because the callback ORs bits in; types from an earlier device would otherwise
    // remain.
    gD3D.supportedTextureTypes = 0;
    mD3DDevice->EnumTextureFormats([](const DDPixelFormat& format) {
        gD3D.supportedTextureTypes |= ClassifyPixelFormat(format);
        return true;
    });
    // Without this capability a palette can't carry alpha, so palette textures are ruled out even
    // when the device listed the format.
    if (!(caps.textureCaps & D3DPTEXTURECAPS_ALPHAPALETTE)) gD3D.supportedTextureTypes &= ~kTexturePalette8;
    SetupViewport();
    mD3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    return true;
}

void D3DInterface::SetupViewport() {
    int width = mWidth, height = mHeight;
    if (mHWnd != nullptr) mHWnd->GetClientSize(width, height);
    mD3DViewport = D3DViewport();
    // A negative size is raised to 0 before the cast, which would turn it into a huge unsigned
    // value.
    mD3DViewport.width = static_cast<uint32_t>(std::max(width, 0));
    mD3DViewport.height = static_cast<uint32_t>(std::max(height, 0));
    mD3DViewport.minZ = -100.0f;
    mD3DViewport.maxZ = 100.0f;
    if (mD3DDevice) mD3DDevice->SetViewport(mD3DViewport);
}

// Opens the scene on the first draw after a Flush. Later calls return true at once and leave the
// states alone, so what SetDrawMode or SetTransforms3D set stays in force until the scene ends.
// False means nothing may be drawn: the window is minimised, there is no device, or the target was
// refused.
bool D3DInterface::PreDraw() {
    const GraphicsHost* app = mDDInterface != nullptr && mDDInterface->mApp != nullptr ? mDDInterface->mApp : gGraphicsHost;
    if (app != nullptr && app->IsWindowMinimised()) return false;
    if (!mD3DDevice) return false;
    if (mSceneBegun) return true;
    // mSceneBegun is still false on this path, so the next draw tries the target again.
    if (Failed(mD3DDevice->SetRenderTarget(mDrawSurface, 0))) {
        gD3D.renderTargetFailed = true;
        return false;
    }
    gD3D.renderTargetFailed = false;
    Direct3DDevice& d = *mD3DDevice;
    d.BeginScene();
    // From here on the states every scene starts from are set: normal alpha blending, texture
    // times vertex colour, and no depth test. Operations that change them must do so after
    // PreDraw, or opening the scene undoes the change.
    d.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    d.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    d.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d.SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
    d.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    d.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    d.SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_POINT);
    d.SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    d.SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    d.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d.SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Stage 1 has its arguments and filters prepared but is switched off, so single-texture draws
    // ignore it. ResetStageOne returns it to this state.
    d.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    d.SetTextureStageState(1, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    d.SetTextureStageState(1, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    d.SetTextureStageState(1, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    d.SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    d.SetTextureStageState(1, D3DTSS_MIPFILTER, D3DTFP_POINT);
    d.SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
    d.SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
    d.SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    d.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    d.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    mSceneBegun = true;
    return true;
}

// Ending a scene also clears gD3D.lastError. With no open scene the call returns first and the
// error stays.
void D3DInterface::Flush() {
    if (!mSceneBegun) return;
    if (mD3DDevice) mD3DDevice->EndScene();
    mSceneBegun = false;
    mErrorString.clear();
}

void D3DInterface::SetDrawMode(int32_t drawMode) {
    // Each row holds colour argument 1 of stage 0, the source factor and the destination factor.
    // Double multiply adds source times destination twice, so a source of 0.5 leaves the
    // destination unchanged and 1.0 doubles it.
    static const uint32_t kModes[6][3] = {
        {D3DTA_TEXTURE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},  // normal
        {D3DTA_TEXTURE, D3DBLEND_SRCALPHA, D3DBLEND_ONE},          // additive
        {D3DTA_TEXTURE, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},         // multiply
        {D3DTA_TEXTURE, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},    // double multiply
        {D3DTA_DIFFUSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},  // normal, vertex colour only
        {D3DTA_DIFFUSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE},          // additive, vertex colour only
    };
    // A mode outside 0 to 5 leaves the previous mode in force.
    if (drawMode < 0 || drawMode > 5 || !mD3DDevice) return;
    mD3DDevice->SetTextureStageState(0, D3DTSS_COLORARG1, kModes[drawMode][0]);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_SRCBLEND, kModes[drawMode][1]);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_DESTBLEND, kModes[drawMode][2]);
}

// Keeps the current matrices for RestoreTransforms3D. There is one saved set, so a second call
// before the restore would overwrite it.
bool D3DInterface::SetTransforms3D(const float* world, const float* view, const float* projection) {
    if (!mD3DDevice) return false;
    mD3DDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    mD3DDevice->GetTransform(D3DTRANSFORMSTATE_WORLD, &mSavedWorld);
    mD3DDevice->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &mSavedProjection);
    mD3DDevice->GetTransform(D3DTRANSFORMSTATE_VIEW, &mSavedView);
    mD3DDevice->SetTransform(D3DTRANSFORMSTATE_WORLD, MatrixFrom(world));
    mD3DDevice->SetTransform(D3DTRANSFORMSTATE_PROJECTION, MatrixFrom(projection));
    mD3DDevice->SetTransform(D3DTRANSFORMSTATE_VIEW, MatrixFrom(view));
    return true;
}

// Must follow a successful SetTransforms3D, whose saved matrices it puts back. Depth testing
// returns to the off state that PreDraw sets.
void D3DInterface::RestoreTransforms3D() {
    if (!mD3DDevice) return;
    mD3DDevice->SetTransform(D3DTRANSFORMSTATE_WORLD, mSavedWorld);
    mD3DDevice->SetTransform(D3DTRANSFORMSTATE_PROJECTION, mSavedProjection);
    mD3DDevice->SetTransform(D3DTRANSFORMSTATE_VIEW, mSavedView);
    mD3DDevice->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
}

bool D3DInterface::HasTransform() const { return !mTransformStack.empty(); }

// Drops this object's references. InitDevice needs mDrawSurface, so the device has to be rebuilt
// through InitFromDisplay.
void D3DInterface::ReleaseDevice() {
    mD3DDevice.reset();
    mD3D.reset();
    mDrawSurface.reset();
}

// Needs a live device. Unbinding the texture as well keeps stage 1 from holding on to the second
// image's texture.
void D3DInterface::ResetStageOne() {
    mD3DDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    mD3DDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    CheckD3DResult(mD3DDevice->SetTexture(1, nullptr), "SetTexture2 0");
}

// Texture records.

bool D3DInterface::CreateImageTexture(MemoryImage* image) {
    // The first call for an image creates its record and registers it; each call then lets
    // CheckCurrent bring the record up to date. False means there is nothing to draw with.
    if (image == nullptr || !mD3DDevice || !mDD7) return false;
    bool made = false;
    if (image->mTextureRecord == nullptr) {
        image->mTextureRecord = new TexturePieceSet();
        made = true;
        if (mDDInterface != nullptr) {
            CritSectGuard guard(mDDInterface->mCritSect);
            mImageSet.insert(image);
        } else {
            mImageSet.insert(image);
        }
    }
    // Read before CheckCurrent, so the decision below rests on the flag as it was on entry.
    const bool purge = image->mPurgeBits;
    image->mTextureRecord->CheckCurrent(image, *mDD7, mD3DDevice.get());
    // The copies are freed after CheckCurrent has had the pixels, and just on the call that made
    // the record.
    if (made && purge) image->FreePixelCopies();
    return image->mTextureRecord->mTextureType != kTextureNone;
}

// mImageSet holds bare pointers, so an image with a record has to pass through here before it is
// destroyed; RemoveAllImages would otherwise touch freed memory.
void D3DInterface::RemoveImage(MemoryImage* image) {
    if (image == nullptr || image->mTextureRecord == nullptr) return;
    delete image->mTextureRecord;
    image->mTextureRecord = nullptr;
    if (mDDInterface != nullptr) {
        CritSectGuard guard(mDDInterface->mCritSect);
        mImageSet.erase(image);
    } else {
        mImageSet.erase(image);
    }
}

void D3DInterface::RemoveAllImages() {
    // The order matters: the open scene ends while the device exists, then the records go, and the
    // device is released last.
    Flush();
    for (MemoryImage* image : mImageSet) {
        delete image->mTextureRecord;
        image->mTextureRecord = nullptr;
    }
    mImageSet.clear();
    ReleaseDevice();
}
