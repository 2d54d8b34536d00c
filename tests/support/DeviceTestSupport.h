#pragma once
// What the 3D device tests share: the transformed and lit vertex they draw with, a render
// target of the 3D device's kind, and the states the renderer sets for pictures.
#include <gtest/gtest.h>

#include <cstdint>

#include "devices/d3d/Direct3D.h"
#include "devices/display/DirectDraw.h"

namespace device_test {

// A vertex in screen space with its colours and texture coordinates.
struct TL {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

// An off-screen surface of w x h that a 3D device can draw into.
inline platform::DisplaySurfacePtr CreateRenderTarget(platform::DirectDraw& dd, int w, int h) {
    platform::DDSurfaceDesc desc;
    desc.flags = platform::DDSD_CAPS | platform::DDSD_WIDTH | platform::DDSD_HEIGHT;
    desc.width = static_cast<uint32_t>(w);
    desc.height = static_cast<uint32_t>(h);
    desc.caps = platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_3DDEVICE;
    platform::DisplaySurfacePtr target;
    EXPECT_EQ(dd.CreateSurface(desc, &target), platform::DD_OK);
    return target;
}

// The renderer's states for pictures: no culling, alpha blending, linear filtering with
// clamped coordinates, and the texture modulated by the diffuse colour.
inline void SetPictureStates(platform::Direct3DDevice& device) {
    using namespace platform;
    device.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device.SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    device.SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    device.SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device.SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

}  // namespace device_test
