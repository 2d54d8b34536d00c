#pragma once
// Process-wide capabilities of the 3D device and failures injected into its calls, so that
// tests reach every branch of the code above it. The program keeps the defaults.
#include <cstdint>
#include <string>

#include "devices/display/DirectDrawTypes.h"

namespace platform {

enum class Direct3DCall {
    Create,  // the 3D interface of a display object
    CreateDevice,
    GetCaps,
    EnumTextureFormats,
    GetAdapterIdentifier,
    SetRenderTarget,
    BeginScene,
    EndScene,
    Clear,
    SetTexture,
    DrawPrimitive,
};

// Texture format bits of the profile.
inline constexpr uint32_t kTextureFormatA8R8G8B8 = 1;
inline constexpr uint32_t kTextureFormatA4R4G4B4 = 2;
inline constexpr uint32_t kTextureFormatR5G6B5 = 4;
inline constexpr uint32_t kTextureFormatPalette8 = 8;

struct Direct3DProfile {
    bool available = true;           // Direct3D::Create succeeds
    bool hasAdapterIdentifier = true;  // the newer identity interface exists
    uint32_t minTextureWidth = 1, minTextureHeight = 1;
    uint32_t maxTextureWidth = 2048, maxTextureHeight = 2048;
    uint32_t maxTextureAspect = 0;  // 0: any
    uint32_t textureFormats = kTextureFormatA8R8G8B8 | kTextureFormatA4R4G4B4 |
                              kTextureFormatR5G6B5 | kTextureFormatPalette8;
    bool alphaPalette = true;  // palette entries' alpha is used
    // Blended textured spans leave out the pixels whose texels all have alpha 0 (which would
    // leave them unchanged); tests switch it off to draw every pixel for comparison.
    bool skipTransparentTexels = true;
    // A screen layer that draws the same as last time is copied in from the pixels it left
    // then; tests switch it off to draw every layer for comparison.
    bool keepScreenLayers = true;
    // Empty: the device's own description.
    std::string description;
};

Direct3DProfile GetDirect3DProfile();
void SetDirect3DProfile(const Direct3DProfile& profile);
// Changes whenever the profile is set or reset: a reader that keeps a copy (the device, draw
// after draw) takes it again only when this has changed.
uint64_t Direct3DProfileGeneration();
// Makes the call fail with `result` after `skip` more successful calls of it (once).
void FailDirect3DCall(Direct3DCall call, HResult result, int skip = 0);
// Default profile and no pending failures.
void ResetDirect3DProfile();
// Next pending failure of the call, or DD_OK (the device's own use).
HResult TakeDirect3DFailure(Direct3DCall call);
// True while a failure asked for is waiting for its call.
bool GetDirect3DFailuresPending();

// The software device's own identity.
const char* SoftwareDeviceDescription();

}  // namespace platform
