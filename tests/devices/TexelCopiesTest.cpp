// Quads that copy texels one a pixel, drawn by the device's texel-copy path and by its general
// path from the same frame: the pixels must be the same, bit for bit, in every state either path
// can meet (and where the copy path steps aside, the general path still draws them).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/d3d/Direct3D.h"
#include "devices/d3d/Direct3DProfile.h"
#include "devices/d3d/PaletteRows.h"
#include "devices/d3d/SpanRows.h"
#include "devices/d3d/TexelCopies.h"
#include "devices/display/DirectDraw.h"
#include "tests/support/DeviceTestSupport.h"

using namespace platform;

namespace {

using device_test::TL;

// Draws the same quads twice over one random background, with the texel copies switched on and
// then off, and requires equal pixels. The fixture opens a device on a small frame and builds
// textures from a seeded generator. AddQuad turns a picture's place and its part of the texture
// into four strip vertices, Draw lays the background, runs the drawing and reads the frame back,
// and ExpectSameBothWays compares two such results. A test sets its texture, blend and stage
// states on the device beforehand, since Draw itself changes just the copy switch.
constexpr int kW = 72, kH = 40;

// gtest makes a new fixture for each test, so the generator starts from the same seed and a
// failure repeats with the same texels. The path switches and the profile are global and outlive
// the fixture, which is why TearDown restores them.
class TexelCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDisplaySettings();
        ResetDirect3DProfile();
        dd = std::make_shared<DirectDraw>();
        ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
        frame = device_test::CreateRenderTarget(*dd, kW, kH);
        ASSERT_NE(frame, nullptr);
        std::shared_ptr<Direct3D> d3d;
        ASSERT_EQ(Direct3D::Create(dd, &d3d), D3D_OK);
        ASSERT_EQ(d3d->CreateDevice(frame, &device), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device_test::SetPictureStates(*device);
        for (uint32_t& p : background) p = Next();
    }
    void TearDown() override {
        // A comparison ends with the copies off and the kernel loop ends on its narrowest choice,
        // so without these calls a later test would start with paths disabled. TearDown also runs
        // after a failed ASSERT.
        d3d::UseTexelCopies(true);
        d3d::UseIndexedVectors(true);
        d3d::UseSpanRowsAvx512(true);
        d3d::UseWideSpanRows(true);
        ResetDisplaySettings();
        ResetDirect3DProfile();
    }

    uint32_t Next() { return seed = seed * 1664525u + 1013904223u; }
    // Texels of every kind: clear, opaque, translucent.
    uint32_t Texel() {
        // The top two bits pick the kind: 0 gives alpha 0, 1 gives 255, and 2 or 3 keep the high
        // byte of r, which then lies between 0x80 and 0xFF. The colour comes from a second number,
        // so a clear texel still has one that would show if its alpha were ignored.
        const uint32_t r = Next(), pick = r >> 30;
        return (pick == 0 ? 0u : pick == 1 ? 0xFF000000u : (r & 0xFF000000u)) | (Next() & 0xFFFFFF);
    }

    DisplaySurfacePtr Texture(int w, int h, bool palette) {
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.width = static_cast<uint32_t>(w);
        desc.height = static_cast<uint32_t>(h);
        desc.caps = DDSCAPS_TEXTURE;
        desc.pixelFormat = palette ? DDPixelFormat{DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0}
                                   : DDPixelFormat{DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        DisplaySurfacePtr t;
        EXPECT_EQ(dd->CreateSurface(desc, &t), DD_OK);
        if (palette) {
            std::vector<uint32_t> entries(256);
            for (uint32_t& e : entries) e = Texel();
            entries[0] = 0xFF3060C0u;  // the first texel (a one-pixel draw's) always shows
            std::shared_ptr<DisplayPalette> p;
            EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries.data(), &p), DD_OK);
            t->SetPalette(p);
        }
        DDSurfaceDesc lock;
        EXPECT_EQ(t->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* at = static_cast<uint8_t*>(lock.surface) + y * lock.pitch;
                const bool first = x == 0 && y == 0;
                if (palette) {
                    at[x] = first ? 0 : static_cast<uint8_t>(Next() >> 24);
                } else {
                    const uint32_t texel = first ? 0xFF3060C0u : Texel();
                    std::memcpy(at + 4 * x, &texel, 4);
                }
            }
        t->Unlock(nullptr);
        return t;
    }

    // The frame after drawing `quads` from the background, through the copy path or not.
    std::vector<uint32_t> Draw(const std::vector<TL>& vertices, bool copies) {
        // The lambda selects the overload below, so this is no recursion. Four vertices go as one
        // strip and longer lists as a batch of quads (24 vertices make 6), which puts both entry
        // points of the device under comparison.
        return Draw(
            [&] {
                const uint32_t quads = static_cast<uint32_t>(vertices.size() / 4);
                if (quads == 1)
                    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, vertices.data(), 4, 0), D3D_OK);
                else
                    EXPECT_EQ(device->DrawQuadStrips(0x1C4, vertices.data(), quads, 0), D3D_OK);
            },
            copies);
    }
    // The first lock is released before the drawing, which needs the surface unlocked. Rows are
    // copied one at a time because the surface's pitch need not equal 4 * kW; the result is
    // packed. The copy switch stays as `copies` set it.
    std::vector<uint32_t> Draw(const std::function<void()>& draw, bool copies) {
        d3d::UseTexelCopies(copies);
        DDSurfaceDesc lock;
        EXPECT_EQ(frame->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
        for (int y = 0; y < kH; ++y)
            std::memcpy(static_cast<uint8_t*>(lock.surface) + y * lock.pitch, background.data() + y * kW, 4 * kW);
        frame->Unlock(nullptr);
        draw();
        std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
        EXPECT_EQ(frame->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
        for (int y = 0; y < kH; ++y)
            std::memcpy(out.data() + y * kW, static_cast<uint8_t*>(lock.surface) + y * lock.pitch, 4 * kW);
        frame->Unlock(nullptr);
        return out;
    }

    void ExpectSameBothWays(const std::vector<TL>& vertices, const std::string& what) {
        const std::vector<uint32_t> copied = Draw(vertices, true), general = Draw(vertices, false);
        // Two paths that both drew nothing would agree, so the general result must also differ
        // from the background. A quad wholly off the frame therefore can't be passed here alone.
        EXPECT_NE(general, background) << what;
        for (size_t i = 0; i < general.size(); ++i)
            ASSERT_EQ(copied[i], general[i]) << what << ", pixel " << i % kW << "," << i / kW;
    }

    HeadlessPresenter window{64, 64};
    std::shared_ptr<DirectDraw> dd;
    DisplaySurfacePtr frame;
    Direct3DDevicePtr device;
    uint32_t seed = 7;
    std::vector<uint32_t> background = std::vector<uint32_t>(static_cast<size_t>(kW) * kH);
};

// A quad of w x h texels at (u, v) of a tw x th texture drawn with its top-left pixel at (x, y):
// corners half a pixel up and left, as the renderer places pictures.
void AddQuad(std::vector<TL>& out, float x, float y, int u, int v, int w, int h, int tw, int th, uint32_t c) {
    // Pixel centres lie on whole coordinates, so a quad at x = 5 that is 32 wide runs from 4.5 to
    // 36.5 and covers pixels 5 to 36, each centre on the middle of a texel. In a texture 32 wide,
    // a part at u = 5 that is 11 wide gets the coordinates 0.15625 and 0.5, both exact in a float.
    const float l = x - 0.5f, t = y - 0.5f, r = l + static_cast<float>(w), b = t + static_cast<float>(h);
    const float u0 = static_cast<float>(u) / static_cast<float>(tw), v0 = static_cast<float>(v) / static_cast<float>(th);
    const float u1 = static_cast<float>(u + w) / static_cast<float>(tw), v1 = static_cast<float>(v + h) / static_cast<float>(th);
    out.push_back({l, t, 0, 1, c, 0, u0, v0});
    out.push_back({l, b, 0, 1, c, 0, u0, v1});
    out.push_back({r, t, 0, 1, c, 0, u1, v0});
    out.push_back({r, b, 0, 1, c, 0, u1, v1});
}

}  // namespace

TEST_F(TexelCopiesTest, DrawTheGeneralPathsPixelsInEveryState) {
    // Clipping has to move the start in the texture as well as shorten the rows: at x = -7 the
    // first visible column is texel 7, while at x = 50 the frame has room for 22 of the 32
    // columns.
    const struct {
        float x, y;
        int u, v, w, h;
        const char* what;
    } places[] = {
        {5, 3, 0, 0, 32, 16, "whole texture inside"},
        {-7, -4, 0, 0, 32, 16, "off the top left"},
        {50, 30, 0, 0, 32, 16, "off the bottom right"},
        {9, 12, 5, 3, 11, 9, "part of the texture"},
        {70, 39, 0, 0, 1, 1, "one pixel in the corner"},
        {100, 3, 0, 0, 32, 16, "wholly outside"},
        {5.25f, 3, 0, 0, 32, 16, "between pixels (general path)"},
    };
    // The vertex colours below give these operations something to do: opaque white leaves a
    // modulated texel as it is, 0xA0FFFFFF scales its alpha alone, and 0xE0FFC0A0 scales green and
    // blue too.
    const struct {
        uint32_t colorOp, alphaOp;
    } stages[] = {{D3DTOP_MODULATE, D3DTOP_MODULATE}, {D3DTOP_SELECTARG1, D3DTOP_MODULATE}, {D3DTOP_MODULATE, D3DTOP_SELECTARG1}};
    for (bool palette : {false, true})
        for (int tw : {32, 48}) {  // 48: not a power of two (general path)
            const DisplaySurfacePtr texture = Texture(tw, 16, palette);
            ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
            for (int blend : {0, 1, 2}) {  // off, over, adding (general path)
                device->SetRenderState(D3DRENDERSTATE_SRCBLEND, blend == 0 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
                device->SetRenderState(D3DRENDERSTATE_DESTBLEND,
                                       blend == 0 ? D3DBLEND_ZERO : blend == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
                for (const auto& s : stages) {
                    device->SetTextureStageState(0, D3DTSS_COLOROP, s.colorOp);
                    device->SetTextureStageState(0, D3DTSS_ALPHAOP, s.alphaOp);
                    for (uint32_t c : {0xFFFFFFFFu, 0xA0FFFFFFu, 0xE0FFC0A0u})
                        for (int kernels : {0, 1, 2}) {  // the widest the processor has, AVX2, SSE2
                            // 0 leaves the switches on, 1 turns AVX-512 off, and 2 turns off
                            // indexed vectors and wide rows as well. Both drawings of a comparison
                            // run with the same choice, so path is compared with path and not
                            // kernel with kernel.
                            const bool vectors = kernels != 2;
                            d3d::UseIndexedVectors(vectors);
                            d3d::UseWideSpanRows(vectors);
                            d3d::UseSpanRowsAvx512(kernels == 0);
                            for (const auto& p : places) {
                                // Alone, this quad would leave the background untouched and fail
                                // the check that something was drawn. The runs below include it
                                // beside quads that do show.
                                if (std::string(p.what) == "wholly outside") continue;
                                std::vector<TL> quad;
                                AddQuad(quad, p.x, p.y, p.u, p.v, p.w, p.h, tw, 16, c);
                                ExpectSameBothWays(quad, std::string(p.what) + (palette ? ", palette" : ", 32-bit") +
                                                             ", width " + std::to_string(tw) + ", blend " +
                                                             std::to_string(blend) + ", colour " + std::to_string(c) +
                                                             ", kernels " + std::to_string(kernels));
                            }
                            // Runs of parts in one call (as a line of glyphs comes), off the frame
                            // too; with one quad between pixels the whole run takes the general path.
                            std::vector<TL> run, mixed;
                            for (const auto& p : places) {
                                // The round trip through int keeps whole positions and turns 5.25
                                // into 5, so `run` gets six quads and `mixed` seven. Several of
                                // them overlap, so with blending the order of drawing within a
                                // batch matters too.
                                if (p.x == static_cast<float>(static_cast<int>(p.x)))
                                    AddQuad(run, p.x, p.y, p.u, p.v, p.w, p.h, tw, 16, c);
                                AddQuad(mixed, p.x, p.y, p.u, p.v, p.w, p.h, tw, 16, c);
                            }
                            ExpectSameBothWays(run, std::string("a run of parts") + (palette ? ", palette" : ""));
                            ExpectSameBothWays(mixed, std::string("a mixed run") + (palette ? ", palette" : ""));
                        }
                }
            }
        }
}

TEST_F(TexelCopiesTest, ClipToTheViewportAndKeepTheFrameOfAWholeScreenCopy) {
    const DisplaySurfacePtr texture = Texture(128, 64, false);
    ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The viewport covers pixels 6 to 55 and 4 to 33. The quad covers 2 to 71 and 1 to 38, inside
    // the frame but past the viewport on four sides, so the viewport alone clips it; the first
    // pixel left, (6, 4), reads texel (4, 3).
    D3DViewport viewport;
    viewport.x = 6;
    viewport.y = 4;
    viewport.width = 50;
    viewport.height = 30;
    ASSERT_EQ(device->SetViewport(viewport), D3D_OK);
    std::vector<TL> quad;
    AddQuad(quad, 2, 1, 0, 0, 70, 38, 128, 64, 0xFFFFFFFF);
    ExpectSameBothWays(quad, "clipped by the viewport");
    viewport.x = viewport.y = 0;
    viewport.width = kW;
    viewport.height = kH;
    ASSERT_EQ(device->SetViewport(viewport), D3D_OK);
    // Blending off over the whole frame: the target drops what it held, both ways alike.
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
    quad.clear();
    // Covers exactly the 72 x 40 frame and reads texel columns 3 to 74 and rows 2 to 41, inside
    // the 128 x 64 texture. The viewport had to be widened first, or it would still clip the quad.
    AddQuad(quad, 0, 0, 3, 2, kW, kH, 128, 64, 0xFFFFFFFF);
    ExpectSameBothWays(quad, "the whole frame");
}

// Rectangles handed to the device as rectangles: drawn by the copies where they can be, by
// their quads otherwise (outside the texture, empty, a texture of another size), always as
// their quads are drawn by the general path.
TEST_F(TexelCopiesTest, TexelRectanglesDrawWhatTheirQuadsDraw) {
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // The last three lists hold what the copies can't serve: 24 + 16 = 40 runs past 32 columns, a
    // width of 0 covers no pixel, and a stated width of 64 doesn't match the real 32. Each list
    // still has a rectangle that shows, as the check against the background requires.
    const struct {
        std::vector<D3DTexelRect> rects;
        int textureWidth;  // as the caller says it is
        const char* what;
    } cases[] = {
        {{{5, 3, 0, 0, 32, 16}}, 32, "the whole texture"},
        {{{-7, -4, 2, 1, 20, 12}, {60, 30, 0, 0, 32, 16}}, 32, "clipped on both sides"},
        {{{9, 12, 5, 3, 11, 9}, {10, 2, 20, 0, 3, 5}, {70, 39, 0, 0, 1, 1}}, 32, "a run of parts"},
        {{{4, 4, 24, 0, 16, 8}}, 32, "past the texture's right edge (its quad clamps)"},
        {{{4, 4, 0, 0, 8, 8}, {20, 4, 0, 0, 0, 8}}, 32, "one of them empty"},
        {{{4, 4, 0, 0, 8, 8}}, 64, "a texture said to be wider than it is"},
    };
    for (bool palette : {false, true}) {
        const DisplaySurfacePtr texture = Texture(32, 16, palette);
        ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
        for (const auto& c : cases)
            for (uint32_t colour : {0xFFFFFFFFu, 0xE0FFC0A0u}) {
                auto draw = [&] {
                    EXPECT_EQ(device->DrawTexelRects(c.rects.data(), static_cast<uint32_t>(c.rects.size()), colour,
                                                     c.textureWidth, 16, 0),
                              D3D_OK);
                };
                // The lambda takes the place of the vertex list, so the same DrawTexelRects call
                // runs twice and the copy switch is the one difference.
                const std::vector<uint32_t> copied = Draw(draw, true), general = Draw(draw, false);
                EXPECT_NE(general, background) << c.what;
                for (size_t i = 0; i < general.size(); ++i)
                    ASSERT_EQ(copied[i], general[i]) << c.what << (palette ? ", palette" : ", 32-bit") << ", pixel "
                                                     << i % kW << "," << i / kW;
            }
    }
    // Wrong arguments are refused both ways.
    EXPECT_EQ(device->DrawTexelRects(nullptr, 1, 0xFFFFFFFF, 32, 16, 0), DDERR_INVALIDPARAMS);
    d3d::UseTexelCopies(false);
    EXPECT_EQ(device->DrawTexelRects(nullptr, 1, 0xFFFFFFFF, 32, 16, 0), DDERR_INVALIDPARAMS);
}
