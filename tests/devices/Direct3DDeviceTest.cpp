/*
 * Draws small scenes with a Direct3D 7 style software device and compares the pixels, state values
 * or error codes that come back with exact expected ones. The fixture builds a display object, a
 * 16 x 16 target and a device with an open scene; a test sets states, draws, then locks the
 * surface to read it. Simple cases expect colours worked out by hand, while the last three draw
 * the same picture by two routes and compare the results. Display settings and the device profile
 * are shared outside the fixture, so they are reset around each test. Drawing needs an open scene
 * and an unlocked target.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devices/d3d/Direct3D.h"
#include "devices/d3d/Direct3DProfile.h"
#include "devices/d3d/PaletteRows.h"
#include "devices/display/DirectDraw.h"
#include "tests/support/DeviceTestSupport.h"

using namespace platform;

namespace {

using device_test::TL;

// Builds a vertex already in screen space: depth 0, reciprocal w of 1 so that texture coordinates
// need no perspective division, and a second colour of 0. Its layout goes with the vertex format
// code 0x1C4 passed to the draw calls below.
TL V(float x, float y, uint32_t c, float u = 0, float v = 0) { return {x, y, 0, 1, c, 0, u, v}; }

// Owns the objects a drawing test needs. A test may call Open again to change the screen format,
// which replaces the display object, the target and the device together.
class Direct3DDeviceTest : public ::testing::Test {
protected:
    // The resets come before Open, because the display object and device must be created under
    // default settings rather than those a previous test chose.
    void SetUp() override {
        ResetDisplaySettings();
        ResetDirect3DProfile();
        Open(ScreenFormat::X8R8G8B8);
    }
    // Runs after a failed assertion too, so a profile that reports Direct3D as unavailable does
    // not reach the next test.
    void TearDown() override {
        ResetDisplaySettings();
        ResetDirect3DProfile();
    }

    // Leaves a device that can be drawn with at once. A failing ASSERT here returns from Open
    // only, not from the test that called it. The settings go in before the DirectDraw object is
    // made, since the surface below names no pixel format and takes the desktop's.
    void Open(ScreenFormat format) {
        DisplaySettings settings;
        settings.desktopFormat = format;
        SetDisplaySettings(settings);
        dd = std::make_shared<DirectDraw>();
        ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.width = desc.height = 16;
        desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        ASSERT_EQ(dd->CreateSurface(desc, &target), DD_OK);
        std::shared_ptr<Direct3D> d3d;
        ASSERT_EQ(Direct3D::Create(dd, &d3d), D3D_OK);
        ASSERT_EQ(d3d->CreateDevice(target, &device), D3D_OK);
        // Quad's first triangle runs top left, bottom left, top right, which is counter-clockwise
        // on the screen. The device's starting state culls that winding, so half of each quad
        // would be missing without this.
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        // Black is the known background: an untouched pixel reads back as 0, which several tests
        // rely on.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
    }

    // Makes a 32-bit texture with alpha from w * h tightly packed texels. It uses EXPECT instead
    // of ASSERT because ASSERT can only be used in a function returning void.
    DisplaySurfacePtr Texture(int w, int h, const std::vector<uint32_t>& texels) {
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.width = static_cast<uint32_t>(w);
        desc.height = static_cast<uint32_t>(h);
        desc.caps = DDSCAPS_TEXTURE;
        desc.pixelFormat = {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        DisplaySurfacePtr t;
        EXPECT_EQ(dd->CreateSurface(desc, &t), DD_OK);
        DDSurfaceDesc lock;
        t->Lock(nullptr, &lock, DDLOCK_WAIT);
        // Rows are copied one at a time because the surface's pitch may be larger than 4 * w
        // bytes.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lock.surface) + y * lock.pitch, texels.data() + y * w, 4 * w);
        t->Unlock(nullptr);
        return t;
    }

    // Returns one pixel of the fixture's target in its own format. A 32-bit pixel loses its top
    // byte, which holds no colour in X8R8G8B8; a 16-bit one comes back whole, so red is 0xF800
    // there. It does not follow SetRenderTarget: a test that draws into another surface has to
    // read that surface itself.
    uint32_t Pixel(int x, int y) {
        DDSurfaceDesc desc;
        EXPECT_EQ(target->Lock(nullptr, &desc, DDLOCK_WAIT), DD_OK);
        // Starts at zero because a 16-bit target fills only two of the four bytes.
        uint32_t p = 0;
        const int bytes = static_cast<int>(desc.pixelFormat.rgbBitCount / 8);
        std::memcpy(&p, static_cast<uint8_t*>(desc.surface) + y * desc.pitch + x * bytes, bytes);
        // The lock has to be released before the next draw, which would otherwise fail with
        // DDERR_SURFACEBUSY.
        target->Unlock(nullptr);
        return bytes == 4 ? p & 0xFFFFFF : p;
    }

    // Draws an axis-aligned rectangle as a strip of two triangles that share the diagonal from
    // bottom left to top right. The default coordinates stretch the whole texture over it.
    void Quad(float x0, float y0, float x1, float y1, uint32_t c, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1) {
        const TL q[4] = {V(x0, y0, c, u0, v0), V(x0, y1, c, u0, v1), V(x1, y0, c, u1, v0), V(x1, y1, c, u1, v1)};
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, q, 4, 0), D3D_OK);
    }

    // Declared first so that it is destroyed last: the display object is given a plain pointer to
    // it.
    HeadlessPresenter window{64, 64};
    std::shared_ptr<DirectDraw> dd;
    DisplaySurfacePtr target;
    Direct3DDevicePtr device;
};

// Uses a second device on the same target, because Open has already changed the cull mode of the
// fixture's own.
TEST_F(Direct3DDeviceTest, StartsFromTheDirect3D7DefaultStates) {
    std::shared_ptr<Direct3D> d3d;
    ASSERT_EQ(Direct3D::Create(dd, &d3d), D3D_OK);
    Direct3DDevicePtr fresh;
    ASSERT_EQ(d3d->CreateDevice(target, &fresh), D3D_OK);
    struct Case {
        uint32_t state, value;
    } render[] = {{D3DRENDERSTATE_ALPHABLENDENABLE, 0}, {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
                  {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO}, {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
                  {D3DRENDERSTATE_LIGHTING, 1}, {D3DRENDERSTATE_ZENABLE, 0}};
    for (const Case& c : render) {
        uint32_t v = 0;
        fresh->GetRenderState(c.state, &v);
        EXPECT_EQ(v, c.value) << c.state;
    }
    // Stage 0 starts enabled and stage 1 disabled, so a single texture works without touching
    // later stages. The last entry checks that stage 1 starts with coordinate set 1, its own
    // number.
    struct StageCase {
        uint32_t stage, state, value;
    } stages[] = {{0, D3DTSS_COLOROP, D3DTOP_MODULATE},   {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                  {1, D3DTSS_COLOROP, D3DTOP_DISABLE},    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
                  {0, D3DTSS_COLORARG2, D3DTA_CURRENT},   {0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP},
                  {0, D3DTSS_MAGFILTER, D3DTFG_POINT},    {1, D3DTSS_TEXCOORDINDEX, 1}};
    for (const StageCase& c : stages) {
        uint32_t v = 0;
        fresh->GetTextureStageState(c.stage, c.state, &v);
        EXPECT_EQ(v, c.value) << c.stage << "/" << c.state;
    }
}

TEST_F(Direct3DDeviceTest, TopLeftRuleDrawsEverySharedEdgePixelOnce) {
    // Additive one + one: a pixel drawn twice would show 2.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    // Two triangles that form a four-sided shape and share the slanted edge from (2, 2) to (11,
    // 13). Fractional corners make the outer edges pass between pixel centres as well.
    const TL fan[6] = {V(2, 2, 0xFF010101), V(12.5f, 3, 0xFF010101), V(11, 13, 0xFF010101),
                       V(3.25f, 10.75f, 0xFF010101), V(2, 2, 0xFF010101), V(11, 13, 0xFF010101)};
    // Each triangle adds 0x010101 to black, so a pixel on the shared edge that both claimed would
    // read 0x020202 and break the limit below.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x1C4, fan, 6, 0), D3D_OK);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_LE(Pixel(x, y), 0x010101u) << x << "," << y;
    // A quad on integer corners covers exactly its pixels: left and top edges in, right and
    // bottom out.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    // Pixel centres lie on whole coordinates, so x from 4 to 8 gives columns 4 to 7 and y from 4
    // to 6 gives rows 4 and 5.
    Quad(4, 4, 8, 6, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(4, 4), 0xFFFFFFu);
    EXPECT_EQ(Pixel(7, 5), 0xFFFFFFu);
    EXPECT_NE(Pixel(8, 5), 0xFFFFFFu);
    EXPECT_NE(Pixel(7, 6), 0xFFFFFFu);
    EXPECT_NE(Pixel(3, 4), 0xFFFFFFu);
}

// Checks the half-pixel offset between the two grids: pixel centres are at whole numbers, texel
// centres at halves.
TEST_F(Direct3DDeviceTest, TexelCentresMapOntoPixelCentres) {
    std::vector<uint32_t> texels(16);
    // Red rises and blue falls with the index, so the 16 texels all differ and a shift by one
    // texel shows. Texel 5, for example, is 0x5000AF.
    for (int i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16);
    device->SetTexture(0, Texture(4, 4, texels));
    for (uint32_t filter : {D3DTFG_POINT, D3DTFG_LINEAR}) {
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        // The half-pixel shift puts pixel 2 at (2 - 1.5) / 4 = 0.125 of the width, which is 0.5 in
        // texels, the centre of texel 0. Linear filtering then gives its neighbours no weight, and
        // both filters must return the exact texel.
        Quad(1.5f, 2.5f, 5.5f, 6.5f, 0xFFFFFFFF);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(2 + x, 3 + y), texels[y * 4 + x] & 0xFFFFFF) << filter;
    }
    // Half a texel off, linear filtering averages neighbours; clamping repeats the edge texel.
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    std::vector<uint32_t> two = {0xFF000000, 0xFFC8C8C8};
    device->SetTexture(0, Texture(2, 1, two));
    // Without the shift, pixel 0 samples the left edge of texel 0, halfway to its missing
    // neighbour; clamping uses texel 0 again and gives black, where wrapping would mix in the
    // other texel. Pixel 1 falls midway between 0x00 and 0xC8, so it reads 0x64.
    Quad(0, 0, 2, 1, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(0, 0), 0u);
    EXPECT_EQ(Pixel(1, 0), 0x646464u);
    // A quarter texel: 3/4 of the nearer texel.
    Quad(-0.25f, 1, 1.75f, 2, 0xFFFFFFFF);
    // Pixel 1 is at 1.25 / 2 of the width, or 1.25 texels, which is three quarters of the way from
    // the first texel centre to the second: 0.75 * 200 = 150, or 0x96.
    EXPECT_EQ(Pixel(1, 1), 0x969696u);
}

// The three parts draw side by side, so their results do not mix, and the stage states set by one
// part carry over into the next.
TEST_F(Direct3DDeviceTest, ModulatesBlendsAndDisablesStagesWithoutTexture) {
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // No texture and the first argument a texture: the stage is off and the diffuse colour shows.
    Quad(0, 0, 4, 4, 0xFF2040C0);
    EXPECT_EQ(Pixel(1, 1), 0x2040C0u);
    // The diffuse colour times itself when both arguments are the diffuse colour.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    // 0x80 is 128 and 128 * 128 / 255 is just over 64, so 0x40 is expected.
    Quad(4, 0, 8, 4, 0xFF808080);
    EXPECT_EQ(Pixel(5, 1), 0x404040u);
    // Half alpha over red.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Stage alpha starts as the first argument alone. Multiplying it by the diffuse alpha is what
    // lets the 0x80 in the vertex colour reach the blend.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // The red is laid down while no texture is set, so the stage is still off and the diffuse
    // colour is written opaque.
    Quad(8, 0, 12, 4, 0xFFFF0000);
    device->SetTexture(0, Texture(1, 1, {0xFFFFFFFF}));
    Quad(8, 0, 12, 4, 0x800000FF);
    // Blue arrives at about half strength and red keeps about half, and both are expected at 0x7F,
    // just under 127.5. The test therefore pins the rounding too.
    EXPECT_EQ(Pixel(9, 1), 0x7F007Fu);
}

// Winding is judged on the screen, where y grows downwards. The two triangles lie apart, so each
// result can be read by itself.
TEST_F(Direct3DDeviceTest, CullsByWindingAndDrawsLineEnds) {
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    const TL clockwise[3] = {V(0, 0, 0xFFFFFFFF), V(8, 0, 0xFFFFFFFF), V(0, 8, 0xFFFFFFFF)};
    // Goes down first and then to the upper right, the opposite way round from the first triangle,
    // so its pixels must stay black.
    const TL counter[3] = {V(8, 8, 0xFF0000FF), V(8, 16, 0xFF0000FF), V(16, 8, 0xFF0000FF)};
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x1C4, clockwise, 3, 0);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x1C4, counter, 3, 0);
    EXPECT_EQ(Pixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(Pixel(9, 9), 0u);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    // The short last segment ends at 10.5, before column 11, so column 10 is the last green one.
    const TL line[3] = {V(0, 12, 0xFF00FF00), V(10, 12, 0xFF00FF00), V(10.5f, 12.5f, 0xFF00FF00)};
    device->DrawPrimitive(D3DPT_LINESTRIP, 0x1C4, line, 3, 0);
    EXPECT_EQ(Pixel(10, 12), 0x00FF00u);
    EXPECT_EQ(Pixel(0, 12), 0x00FF00u);
    EXPECT_EQ(Pixel(11, 12), 0u);
}

TEST_F(Direct3DDeviceTest, TransformsUntransformedVerticesIntoTheViewport) {
    // Position followed by a packed colour, the member order that D3DFVF_XYZ with D3DFVF_DIFFUSE
    // describes.
    struct XYZ {
        float x, y, z;
        uint32_t c;
    };
    // The identity maps -1..1 onto the whole 16 x 16 viewport, y upwards.
    const XYZ q[4] = {{-1, 1, 0, 0xFFFF0000}, {-1, 0, 0, 0xFFFF0000}, {0, 1, 0, 0xFFFF0000}, {0, 0, 0, 0xFFFF0000}};
    // x from -1 to 0 becomes 0 to 8 and y from 1 to 0 becomes 0 to 8. The quad therefore fills the
    // upper left quarter, with (7, 7) its last pixel and (8, 8) outside.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZ | D3DFVF_DIFFUSE, q, 4, 0), D3D_OK);
    EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(7, 7), 0xFF0000u);
    EXPECT_EQ(Pixel(8, 8), 0u);
}

TEST_F(Direct3DDeviceTest, DrawsInto16BitTargetsAndReportsFailures) {
    // Ends the scene on the old device before Open replaces it.
    device->EndScene();
    Open(ScreenFormat::R5G6B5);
    Quad(0, 0, 2, 2, 0xFFFF0000);
    // Full red takes the five top bits of a 5-6-5 pixel, which makes 0xF800.
    EXPECT_EQ(Pixel(0, 0), 0xF800u);
    device->EndScene();
    const TL q[3] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x1C4, q, 3, 0), D3DERR_SCENE_NOT_IN_SCENE);
    device->BeginScene();
    EXPECT_EQ(device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    // The primitive types run from 1 to 6, so 9 is outside them. The scene is open again here,
    // which keeps the missing-scene error from hiding this one.
    EXPECT_EQ(device->DrawPrimitive(9, 0x1C4, q, 3, 0), D3DERR_INVALIDPRIMITIVETYPE);
    // The last argument is the number of calls to let through first: with 1, the next draw
    // succeeds and the one after it returns the chosen error.
    FailDirect3DCall(Direct3DCall::DrawPrimitive, D3DERR_INVALIDVERTEXTYPE, 1);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x1C4, q, 3, 0), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x1C4, q, 3, 0), D3DERR_INVALIDVERTEXTYPE);
    // A locked target cannot be drawn into.
    DDSurfaceDesc desc;
    target->Lock(nullptr, &desc, DDLOCK_WAIT);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x1C4, q, 3, 0), DDERR_SURFACEBUSY);
    target->Unlock(nullptr);
}

// The profile is changed after SetUp has made the device, so this also checks that an existing
// device answers from the current profile.
TEST_F(Direct3DDeviceTest, ProfileSetsCapabilitiesFormatsAndIdentity) {
    Direct3DProfile profile;
    profile.maxTextureWidth = 0;
    profile.textureFormats = kTextureFormatR5G6B5;
    profile.alphaPalette = false;
    profile.description = "Test card";
    SetDirect3DProfile(profile);
    D3DDeviceDesc caps;
    ASSERT_EQ(device->GetCaps(&caps), D3D_OK);
    // A width limit of zero must be reported as it is, not replaced by a default.
    EXPECT_EQ(caps.maxTextureWidth, 0u);
    EXPECT_EQ(caps.textureCaps & D3DPTEXTURECAPS_ALPHAPALETTE, 0u);
    int formats = 0;
    // Returning true asks for the next format. The profile allows only the 16-bit one, so the
    // callback must run once.
    device->EnumTextureFormats([&](const DDPixelFormat& f) {
        ++formats;
        EXPECT_EQ(f.rgbBitCount, 16u);
        return true;
    });
    EXPECT_EQ(formats, 1);
    D3DAdapterIdentifier id;
    ASSERT_EQ(GetAdapterIdentifier(0, 2, &id), D3D_OK);
    EXPECT_STREQ(id.description, "Test card");
    EXPECT_GE(id.driverYear, 2024);
    // The second profile withdraws both the adapter identifier and Direct3D itself. The display
    // object made earlier stays, so Create fails because of the profile and not for want of a
    // display.
    profile.hasAdapterIdentifier = false;
    profile.available = false;
    SetDirect3DProfile(profile);
    EXPECT_TRUE(Failed(GetAdapterIdentifier(0, 2, &id)));
    std::shared_ptr<Direct3D> d3d;
    EXPECT_TRUE(Failed(Direct3D::Create(dd, &d3d)));
}

}  // namespace

// A screen-aligned quad drawn as one rectangle (rows of texel copies, kept bilinear row passes,
// batched row starts) gives the bits of the same quad drawn as its two triangles, span by
// span. Coordinates are binary fractions, so that both triangles have the rectangle's planes.
TEST_F(Direct3DDeviceTest, RectanglesDrawTheBitsOfTheirTwoTriangles) {
    const int w = 72, h = 40;
    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = w;
    desc.height = h;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    DisplaySurfacePtr frame;
    ASSERT_EQ(dd->CreateSurface(desc, &frame), DD_OK);
    // The larger frame leaves room for enlarged quads and for ones cut at its borders. The scene
    // opened by SetUp carries on with the new target.
    ASSERT_EQ(device->SetRenderTarget(frame, 0), D3D_OK);
    // A fixed seed makes the noise the same on each run, so a reported mismatch can be repeated.
    uint32_t seed = 5;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<uint32_t> texels(32 * 16);
    for (uint32_t& t : texels) {
        // The top two bits choose the kind of alpha: a quarter of the values give clear texels, a
        // quarter opaque ones, and the rest keep their own top byte, which is then at least 0x80.
        // Fully clear and fully opaque texels may take different routes from mixed ones.
        const uint32_t r = next(), pick = r >> 30;
        t = (pick == 0 ? 0u : pick == 1 ? 0xFF000000u : (r & 0xFF000000u)) | (next() & 0xFFFFFF);
    }
    device->SetTexture(0, Texture(32, 16, texels));
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    std::vector<uint32_t> background(static_cast<size_t>(w) * h);
    for (uint32_t& p : background) p = next();
    // Reads back the whole frame, top bytes included. With write set it first puts the background
    // back, so that each draw blends over the same pixels.
    auto frameBits = [&](bool write) {
        DDSurfaceDesc lock;
        EXPECT_EQ(frame->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
        std::vector<uint32_t> out(background.size());
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock.surface) + y * lock.pitch);
            if (write) std::memcpy(row, background.data() + y * w, 4 * w);
            std::memcpy(out.data() + y * w, row, 4 * w);
        }
        frame->Unlock(nullptr);
        return out;
    };
    const struct {
        // Screen corners, then texture corners. The first quad is 32 pixels wide for 32 texels and
        // starts at 4.5, so pixel 5 samples the centre of texel 0; starting at 4.75 instead puts
        // each sample between texels. The 8/3 case spreads 24 texels over 64 pixels.
        float x0, y0, x1, y1, u0, v0, u1, v1;
        const char* what;
    } quads[] = {
        {4.5f, 2.5f, 36.5f, 18.5f, 0, 0, 1, 1, "texel copy"},
        {-6.5f, -3.5f, 25.5f, 12.5f, 0, 0, 1, 1, "texel copy off the top left"},
        {50.5f, 30.5f, 82.5f, 46.5f, 0, 0, 1, 1, "texel copy off the bottom right"},
        {4.75f, 2.25f, 36.75f, 18.25f, 0, 0, 1, 1, "one to one between texels"},
        {0.5f, 0.5f, 64.5f, 32.5f, 0, 0, 1, 1, "enlarged twice"},
        {3.5f, 1.5f, 67.5f, 33.5f, 0.25f, 0, 1, 0.5f, "enlarged by 8/3 from a part"},
        {-8.5f, 4.5f, 55.5f, 36.5f, 0, 0, 1, 1, "enlarged off the left"},
        {6.5f, 3.5f, 38.5f, 19.5f, 1, 0, 0, 1, "mirrored"},
        {10.5f, 5.5f, 26.5f, 13.5f, 0, 0, 1, 1, "reduced"},
    };
    // Blending off, over, and adding.
    for (int blend : {0, 1, 2}) {
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend != 0 ? 1 : 0);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, blend == 2 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
        // Opaque white leaves texels unchanged, white at 0xA0 scales only their alpha, and the
        // last colour scales the colour channels as well.
        for (uint32_t c : {0xFFFFFFFFu, 0xA0FFFFFFu, 0xE0FFC0A0u})
            for (const auto& q : quads) {
                // The first four vertices are the rectangle. The fifth repeats the fourth, so the
                // extra triangle has no area and adds no pixels.
                const TL v[5] = {V(q.x0, q.y0, c, q.u0, q.v0), V(q.x0, q.y1, c, q.u0, q.v1), V(q.x1, q.y0, c, q.u1, q.v0),
                                 V(q.x1, q.y1, c, q.u1, q.v1), V(q.x1, q.y1, c, q.u1, q.v1)};
                frameBits(true);
                ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, v, 4, 0), D3D_OK);
                const std::vector<uint32_t> rectangle = frameBits(false);
                frameBits(true);
                // The repeated last vertex makes the strip no rectangle: two triangles and an empty one.
                ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, v, 5, 0), D3D_OK);
                const std::vector<uint32_t> triangles = frameBits(false);
                // The same rectangle as a list of two triangles sharing a diagonal, as a
                // picture's quad is sent.
                frameBits(true);
                // These triangles share the diagonal from top left to bottom right, while the
                // strip is split along the other one. Equal bits show that the choice of diagonal
                // does not matter.
                const TL list[6] = {v[0], v[2], v[3], v[3], v[1], v[0]};
                ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0x1C4, list, 6, 0), D3D_OK);
                EXPECT_EQ(frameBits(false), triangles) << q.what << " as a triangle list";
                // Equal frames prove nothing if no draw changed them, so the quad must leave a
                // mark on the background.
                EXPECT_NE(rectangle, background) << q.what;
                // Compared pixel by pixel so that a failure names the first differing position
                // instead of printing whole frames.
                for (size_t i = 0; i < rectangle.size(); ++i)
                    ASSERT_EQ(rectangle[i], triangles[i]) << q.what << ", blend " << blend << ", colour " << std::hex
                                                          << c << std::dec << ", pixel " << i % w << "," << i / w;
            }
    }
}

// A quad of one colour with no texture set, in the states the renderer uses for untextured
// drawing (the colour modulated by itself, the alpha by a texture that is not there), draws
// the bits of the same quad reading a white texture through the per-pixel path.
TEST_F(Direct3DDeviceTest, OneColourWithoutTextureDrawsTheBitsOfAWhiteTexture) {
    std::vector<uint32_t> background(16 * 16);
    uint32_t seed = 9;
    for (uint32_t& p : background) p = seed = seed * 1664525u + 1013904223u;
    // Refills the target with the same noise before each draw, as blending depends on what is
    // already there.
    auto paint = [&] {
        DDSurfaceDesc lock;
        ASSERT_EQ(target->Lock(nullptr, &lock, DDLOCK_WAIT), D3D_OK);
        for (int y = 0; y < 16; ++y)
            std::memcpy(static_cast<uint8_t*>(lock.surface) + y * lock.pitch, background.data() + y * 16, 64);
        target->Unlock(nullptr);
    };
    // Built on Pixel, so the comparison covers the colour channels and leaves out the unused top
    // byte.
    auto frame = [&] {
        std::vector<uint32_t> out;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) out.push_back(Pixel(x, y));
        return out;
    };
    // With the stage's starting modulate operation this squares the colour, so 0x80 becomes 0x40
    // whether or not a texture is set.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    // A single white texel gives the same value at any coordinate, and multiplying by its alpha
    // keeps the vertex alpha.
    const DisplaySurfacePtr white = Texture(1, 1, {0xFFFFFFFF});
    // The vertex alphas below include 0, 1, 0xFE and 0xFF, the ends where rounding or a shortcut
    // for clear and opaque drawing would show a difference.
    for (uint32_t dest : {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE})
        for (uint32_t blend : {0u, 1u})
            for (uint32_t colour : {0xFF808080u, 0x80FF4020u, 0x00FFFFFFu, 0x01FFFFFFu, 0xFEC0C0C0u}) {
                device->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest);
                device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend);
                device->SetTexture(0, nullptr);
                paint();
                // Covers columns 2 to 13 and rows 3 to 11. The border of noise left around it
                // would reveal a draw that goes past its edges.
                Quad(1.5f, 2.5f, 13.5f, 11.5f, colour);
                const std::vector<uint32_t> fast = frame();
                device->SetTexture(0, white);
                paint();
                Quad(1.5f, 2.5f, 13.5f, 11.5f, colour);
                EXPECT_EQ(fast, frame()) << "colour " << std::hex << colour << ", destination blend " << dest
                                         << ", blending " << blend;
            }
}

// A palette texture draws the bits of a 32-bit texture holding its colours, whichever way its
// texels reach the loops: spans widening their own rows, or the draw's texture widened once
// (slanted quads, and quads covering much of it).
TEST_F(Direct3DDeviceTest, PaletteTexturesDrawTheBitsOfTheirColours) {
    const int w = 80, h = 60, tw = 24, th = 20;
    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = w;
    desc.height = h;
    desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
    DisplaySurfacePtr frame;
    ASSERT_EQ(dd->CreateSurface(desc, &frame), DD_OK);
    ASSERT_EQ(device->SetRenderTarget(frame, 0), D3D_OK);
    uint32_t seed = 11;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<uint32_t> entries(256), colours(static_cast<size_t>(tw) * th);
    for (uint32_t& e : entries) {
        const uint32_t pick = next() >> 30;
        e = (pick == 0 ? 0u : pick == 1 ? 0xFF000000u : (next() & 0xFF000000u)) | (next() & 0xFFFFFF);
    }
    std::vector<uint8_t> indices(colours.size());
    // Stores the random index and looks up its colour in one step, so colours holds exactly what
    // the palette should give for each texel.
    for (size_t i = 0; i < indices.size(); ++i) colours[i] = entries[indices[i] = static_cast<uint8_t>(next() >> 24)];
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.width = tw;
    desc.height = th;
    desc.caps = DDSCAPS_TEXTURE;
    // The colour masks are zero because an index has no channels of its own; the colours come from
    // the palette.
    desc.pixelFormat = {DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0};
    DisplaySurfacePtr indexed;
    ASSERT_EQ(dd->CreateSurface(desc, &indexed), DD_OK);
    std::shared_ptr<DisplayPalette> palette;
    // The alpha flag makes the top byte of each entry count as alpha. Without it the clear and
    // half-clear entries could not match the 32-bit texture.
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries.data(), &palette), DD_OK);
    indexed->SetPalette(palette);
    DDSurfaceDesc lock;
    ASSERT_EQ(indexed->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
    // One byte a texel, so a row is tw bytes long, but the surface's pitch still sets the distance
    // between rows.
    for (int y = 0; y < th; ++y) std::memcpy(static_cast<uint8_t*>(lock.surface) + y * lock.pitch, indices.data() + y * tw, tw);
    indexed->Unlock(nullptr);
    const DisplaySurfacePtr wide = Texture(tw, th, colours);

    std::vector<uint32_t> background(static_cast<size_t>(w) * h);
    for (uint32_t& p : background) p = next();
    auto frameBits = [&](bool write) {
        DDSurfaceDesc l;
        EXPECT_EQ(frame->Lock(nullptr, &l, DDLOCK_WAIT), DD_OK);
        std::vector<uint32_t> out(background.size());
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(l.surface) + y * l.pitch);
            if (write) std::memcpy(row, background.data() + y * w, 4 * w);
            std::memcpy(out.data() + y * w, row, 4 * w);
        }
        frame->Unlock(nullptr);
        return out;
    };
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    // The vertex colours are 0 here and are filled in for each draw. The copy past the edge rows
    // spans 1.5 texture heights in 30 rows: 5 above the texture, its own 20, and 5 below.
    const struct {
        TL v[4];
        const char* what;
    } quads[] = {
        {{V(4.5f, 3.5f, 0, 0, 0), V(4.5f, 23.5f, 0, 0, 1), V(28.5f, 3.5f, 0, 1, 0), V(28.5f, 23.5f, 0, 1, 1)}, "texel copy"},
        {{V(2.3f, 1.7f, 0, 0, 0), V(2.3f, 41.7f, 0, 0, 1), V(50.3f, 1.7f, 0, 1, 0), V(50.3f, 41.7f, 0, 1, 1)}, "enlarged"},
        {{V(10.5f, 8.5f, 0, 0.1f, 0.2f), V(10.5f, 18.5f, 0, 0.1f, 0.4f), V(20.5f, 8.5f, 0, 0.3f, 0.2f),
          V(20.5f, 18.5f, 0, 0.3f, 0.4f)},
         "a small part"},
        {{V(40.0f, 2.0f, 0, 0, 0), V(22.0f, 30.0f, 0, 0, 1), V(70.0f, 20.0f, 0, 1, 0), V(52.0f, 48.0f, 0, 1, 1)}, "turned"},
        {{V(-6.5f, 30.5f, 0, 0, 0), V(-6.5f, 70.5f, 0, 0, 1), V(30.5f, 30.5f, 0, 1, 0), V(30.5f, 70.5f, 0, 1, 1)},
         "off the bottom left"},
        // One texel a pixel over more rows than the texture has: the rows above and below it
        // repeat its edge rows, the others are drawn in one call.
        {{V(40.5f, 20.5f, 0, 0, -0.25f), V(40.5f, 50.5f, 0, 0, 1.25f), V(64.5f, 20.5f, 0, 1, -0.25f),
          V(64.5f, 50.5f, 0, 1, 1.25f)},
         "texel copy past the edge rows"},
        {{V(50.5f, -4.5f, 0, 0, 0), V(50.5f, 15.5f, 0, 0, 1), V(74.5f, -4.5f, 0, 1, 0), V(74.5f, 15.5f, 0, 1, 1)},
         "texel copy off the top"},
    };
    // Remembers whether vector lookups were on at the start, so that the switch can be put back at
    // the end.
    const bool vectors = d3d::IndexedVectors();
    for (bool lookups : {true, false})
        for (const auto& [blend, dest] : {std::pair{0u, D3DBLEND_INVSRCALPHA}, std::pair{1u, D3DBLEND_INVSRCALPHA},
                                          std::pair{1u, D3DBLEND_ONE}})
            for (uint32_t c : {0xFFFFFFFFu, 0xA0FFFFFFu, 0xE0FFC0A0u})
                for (const auto& q : quads) {
                    // Lookups are turned on only if they were on to begin with. Where they were
                    // off, both passes use the plain route.
                    d3d::UseIndexedVectors(lookups && vectors);
                    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend);
                    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest);
                    TL v[4];
                    for (int i = 0; i < 4; ++i) v[i] = q.v[i], v[i].diffuse = c;
                    std::vector<uint32_t> drawn[2];
                    // The same vertices are drawn over the same background twice, first with the
                    // palette texture and then with its 32-bit twin.
                    for (int k = 0; k < 2; ++k) {
                        device->SetTexture(0, k == 0 ? indexed : wide);
                        frameBits(true);
                        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, v, 4, 0), D3D_OK);
                        drawn[k] = frameBits(false);
                    }
                    EXPECT_NE(drawn[1], background) << q.what;
                    EXPECT_EQ(drawn[0], drawn[1]) << q.what << ", blending " << blend << ", destination " << dest
                                                  << ", colour " << std::hex << c << ", vector lookups " << lookups;
                }
    // The switch lies outside the fixture, so TearDown does not restore it.
    d3d::UseIndexedVectors(vectors);
}
