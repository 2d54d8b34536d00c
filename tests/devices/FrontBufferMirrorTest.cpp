// A windowed front buffer that a whole frame was copied into shows the frame at once and leaves
// its own copy for later: every lock and blit of the front and of the frame must see what they
// would with the copy made at once, whatever touches either surface next.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "devices/d3d/Direct3D.h"
#include "devices/d3d/Direct3DProfile.h"
#include "devices/display/DirectDraw.h"
#include "platform/DisplayPresenter.h"
#include "tests/support/DeviceTestSupport.h"

using namespace platform;

namespace {

constexpr int kW = 16, kH = 12;

uint32_t Pattern(uint32_t seed, int x, int y) { return (seed * 0x9E3779B9u) ^ static_cast<uint32_t>(x * 0x10101 + y * 0x3050700); }

std::vector<uint32_t> Pixels(DisplaySurface& s) {
    DDSurfaceDesc d;
    std::vector<uint32_t> out;
    EXPECT_EQ(s.Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x) {
            uint32_t p;
            std::memcpy(&p, static_cast<uint8_t*>(d.surface) + y * d.pitch + 4 * x, 4);
            out.push_back(p);
        }
    s.Unlock(nullptr);
    return out;
}

std::vector<uint32_t> PatternPixels(uint32_t seed) {
    std::vector<uint32_t> out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) out.push_back(Pattern(seed, x, y));
    return out;
}

void Paint(DisplaySurface& s, uint32_t seed, uint32_t flags = DDLOCK_WAIT) {
    DDSurfaceDesc d;
    ASSERT_EQ(s.Lock(nullptr, &d, flags), DD_OK);
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x) {
            const uint32_t p = Pattern(seed, static_cast<int>(x), static_cast<int>(y));
            std::memcpy(static_cast<uint8_t*>(d.surface) + y * d.pitch + 4 * x, &p, 4);
        }
    s.Unlock(nullptr);
}

struct Window {
    HeadlessPresenter presenter{kW, kH};
    std::shared_ptr<DirectDraw> dd = std::make_shared<DirectDraw>();
    DisplaySurfacePtr front;
    Window() {
        ResetDisplaySettings();
        EXPECT_EQ(dd->SetCooperativeLevel(&presenter, DDSCL_NORMAL), DD_OK);
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS;
        desc.caps = DDSCAPS_PRIMARYSURFACE;
        EXPECT_EQ(dd->CreateSurface(desc, &front), DD_OK);
    }
    DisplaySurfacePtr Plain(uint32_t caps = DDSCAPS_OFFSCREENPLAIN) {
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.width = kW;
        desc.height = kH;
        desc.caps = caps;
        DisplaySurfacePtr s;
        EXPECT_EQ(dd->CreateSurface(desc, &s), DD_OK);
        return s;
    }
    // What the window shows, with the top byte the presenter clears.
    std::vector<uint32_t> Shown() const {
        std::vector<uint32_t> out(presenter.Frame());
        return out;
    }
};

std::vector<uint32_t> Rgb(std::vector<uint32_t> pixels) {
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

}  // namespace

// After a whole-frame copy into the front (the frame holds seed 1, the front held seed 9), each
// next step leaves both surfaces as the copy made at once would.
TEST(FrontBufferMirror, LocksAndBlitsSeeTheCopyMadeAtOnce) {
    struct Case {
        const char* name;
        // The step, given the front, the frame and a third surface holding seed 3.
        std::function<void(Window&, DisplaySurface& frame, DisplaySurface& other)> step;
        uint32_t frameAfter;  // seed the frame holds after the step
    };
    const DDRect corner{2, 3, 7, 9};
    const Case cases[] = {
        {"nothing", [](Window&, DisplaySurface&, DisplaySurface&) {}, 1},
        {"the frame redrawn through a lock", [](Window&, DisplaySurface& f, DisplaySurface&) { Paint(f, 2); }, 2},
        {"the frame overwritten whole through a lock that drops it",
         [](Window&, DisplaySurface& f, DisplaySurface&) { Paint(f, 2, DDLOCK_WAIT | DDLOCK_DISCARDCONTENTS); }, 2},
        {"another surface blitted into the frame",
         [](Window&, DisplaySurface& f, DisplaySurface& o) { EXPECT_EQ(f.Blt(nullptr, &o, nullptr, DDBLT_WAIT, nullptr), DD_OK); },
         3},
        {"the frame read only", [](Window&, DisplaySurface& f, DisplaySurface&) { Pixels(f); }, 1},
        {"the front blitted into another surface",
         [](Window& w, DisplaySurface&, DisplaySurface& o) {
             EXPECT_EQ(o.Blt(nullptr, w.front.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
             EXPECT_EQ(Pixels(o), PatternPixels(1));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        auto frame = w.Plain(), other = w.Plain();
        Paint(*w.front, 9);
        Paint(*frame, 1);
        Paint(*other, 3);
        ASSERT_EQ(w.front->Blt(nullptr, frame.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        EXPECT_EQ(w.Shown(), Rgb(PatternPixels(1))) << "shown at once";
        c.step(w, *frame, *other);
        EXPECT_EQ(Pixels(*w.front), PatternPixels(1));
        EXPECT_EQ(Pixels(*frame), PatternPixels(c.frameAfter));
        // The next frame is copied and shown again.
        Paint(*frame, 4);
        ASSERT_EQ(w.front->Blt(nullptr, frame.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        EXPECT_EQ(w.Shown(), Rgb(PatternPixels(4)));
        EXPECT_EQ(Pixels(*w.front), PatternPixels(4));
    }
    {
        // The copy is really left pending: a frame dropped whole trades buffers with the front
        // instead of being copied, so the frame then writes into what was the front's buffer.
        Window w;
        auto frame = w.Plain();
        DDSurfaceDesc d;
        ASSERT_EQ(w.front->Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
        void* frontBuffer = d.surface;
        w.front->Unlock(nullptr);
        Paint(*frame, 1);
        ASSERT_EQ(w.front->Blt(nullptr, frame.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        ASSERT_EQ(frame->Lock(nullptr, &d, DDLOCK_WAIT | DDLOCK_DISCARDCONTENTS), DD_OK);
        EXPECT_EQ(d.surface, frontBuffer);
        frame->Unlock(nullptr);
    }
    // A part of a surface blitted into the front keeps the rest of the frame.
    Window w;
    auto frame = w.Plain(), other = w.Plain();
    Paint(*frame, 1);
    Paint(*other, 3);
    ASSERT_EQ(w.front->Blt(nullptr, frame.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(w.front->Blt(&corner, other.get(), &corner, DDBLT_WAIT, nullptr), DD_OK);
    const std::vector<uint32_t> front = Pixels(*w.front);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= corner.left && x < corner.right && y >= corner.top && y < corner.bottom;
            EXPECT_EQ(front[y * kW + x], Pattern(inside ? 3 : 1, x, y)) << x << "," << y;
        }
    EXPECT_EQ(w.Shown(), Rgb(front));
}

// Either surface may go first; a frame copied into the front from another thread is shown by
// the presenting thread from the frame's pixels.
TEST(FrontBufferMirror, SurfacesGoingAwayAndPresentsFromOtherThreads) {
    {
        Window w;
        auto frame = w.Plain();
        Paint(*frame, 1);
        ASSERT_EQ(w.front->Blt(nullptr, frame.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        frame.reset();
        EXPECT_EQ(Pixels(*w.front), PatternPixels(1)) << "the frame gone, the front keeps it";
    }
    {
        Window w;
        auto frame = w.Plain();
        Paint(*frame, 1);
        ASSERT_EQ(w.front->Blt(nullptr, frame.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        w.front.reset();
        Paint(*frame, 2);
        EXPECT_EQ(Pixels(*frame), PatternPixels(2)) << "the front gone, the frame is its own";
    }
    {
        // Two frames in turn: the second copy replaces the first without a copy of the first.
        Window w;
        auto a = w.Plain(), b = w.Plain();
        Paint(*a, 1);
        Paint(*b, 2);
        ASSERT_EQ(w.front->Blt(nullptr, a.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        ASSERT_EQ(w.front->Blt(nullptr, b.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        Paint(*a, 5);
        Paint(*b, 6);
        EXPECT_EQ(Pixels(*w.front), PatternPixels(2));
    }
    {
        Window w;
        auto frame = w.Plain();
        Paint(*frame, 1);
        const int shown = w.presenter.PresentCount();
        std::thread other([&] { EXPECT_EQ(w.front->Blt(nullptr, frame.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK); });
        other.join();
        EXPECT_EQ(w.presenter.PresentCount(), shown);
        w.dd->PresentIfDirty();
        EXPECT_EQ(w.presenter.PresentCount(), shown + 1);
        EXPECT_EQ(w.Shown(), Rgb(PatternPixels(1)));
        EXPECT_EQ(Pixels(*w.front), PatternPixels(1));
    }
}

namespace {

using device_test::TL;

constexpr uint32_t kFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

struct Device {
    DisplaySurfacePtr target;
    Direct3DDevicePtr device;
    DisplaySurfacePtr texture;
    Device(Window& w, const DisplaySurfacePtr& surface) : target(surface) {
        std::shared_ptr<Direct3D> d3d;
        EXPECT_EQ(Direct3D::Create(w.dd, &d3d), D3D_OK);
        EXPECT_EQ(d3d->CreateDevice(target, &device), D3D_OK);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.width = 8;
        desc.height = 8;
        desc.caps = DDSCAPS_TEXTURE;
        desc.pixelFormat = {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        EXPECT_EQ(w.dd->CreateSurface(desc, &texture), DD_OK);
        DDSurfaceDesc lock;
        EXPECT_EQ(texture->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
        // Some texels clear, some translucent, some opaque: an unblended draw stores them all.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint32_t alpha = (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 0x80 : 0xFF;
                const uint32_t p = alpha << 24 | static_cast<uint32_t>(x * 0x1F0000 + y * 0x1F00 + 0x40);
                std::memcpy(static_cast<uint8_t*>(lock.surface) + y * lock.pitch + 4 * x, &p, 4);
            }
        texture->Unlock(nullptr);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
    }
    void Blend(bool on) {
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, on ? D3DBLEND_SRCALPHA : D3DBLEND_ONE);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, on ? D3DBLEND_INVSRCALPHA : D3DBLEND_ZERO);
    }
    HResult Quad(float x0, float y0, float x1, float y1, uint32_t colour = 0xFFFFFFFF) {
        const TL q[4] = {{x0, y0, 0, 1, colour, 0, 0, 0},
                         {x0, y1, 0, 1, colour, 0, 0, 1},
                         {x1, y0, 0, 1, colour, 0, 1, 0},
                         {x1, y1, 0, 1, colour, 0, 1, 1}};
        return device->DrawPrimitive(D3DPT_TRIANGLESTRIP, kFormat, q, 4, 0);
    }
};

}  // namespace

// The device lets its target drop what it held only when a draw stores every pixel of it: each
// draw below leaves the frame as on a target that no front mirrors, and the front as it was.
TEST(FrontBufferMirror, DrawsThatCoverTheTargetDropItsPixelsOthersKeepThem) {
    struct Case {
        const char* name;
        std::function<void(Device&)> draw;
    };
    const float r = kW - 0.5f, b = kH - 0.5f;
    const Case cases[] = {
        {"unblended quad over the target", [&](Device& d) { d.Blend(false), d.Quad(-0.5f, -0.5f, r, b); }},
        {"unblended quad past every edge", [&](Device& d) { d.Blend(false), d.Quad(-3, -2.25f, kW + 4, kH + 1); }},
        {"unblended quad drawn right to left", [&](Device& d) { d.Blend(false), d.Quad(r, -0.5f, -0.5f, b); }},
        {"unblended, translucent colour", [&](Device& d) { d.Blend(false), d.Quad(-0.5f, -0.5f, r, b, 0x80FF8040); }},
        {"unblended quad short of the last column", [&](Device& d) { d.Blend(false), d.Quad(-0.5f, -0.5f, r - 1, b); }},
        {"unblended quad short of the last row", [&](Device& d) { d.Blend(false), d.Quad(-0.5f, -0.5f, r, b - 0.01f); }},
        {"unblended quad from the second column", [&](Device& d) { d.Blend(false), d.Quad(0.01f, -0.5f, r, b); }},
        {"blended quad over the target", [&](Device& d) { d.Blend(true), d.Quad(-0.5f, -0.5f, r, b); }},
        {"unblended quad culled",
         [&](Device& d) {
             d.Blend(false);
             d.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
             d.Quad(-0.5f, -0.5f, r, b);
             d.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
             d.Quad(-0.5f, -0.5f, r, b);
         }},
        {"clear of the whole target", [&](Device& d) { d.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1, 0); }},
        {"clear of a rectangle",
         [&](Device& d) {
             const D3DRect rect{0, 0, kW, kH - 1};
             d.device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF336699, 1, 0);
         }},
        {"announced whole, drawn in two halves",
         [&](Device& d) {
             d.Blend(false);
             d.device->WillOverwrite(0, 0, kW, kH);
             d.Quad(-0.5f, -0.5f, r, 5.5f);
             d.Quad(-0.5f, 5.5f, r, b);
         }},
        {"announced short of the edge",
         [&](Device& d) {
             d.Blend(false);
             d.device->WillOverwrite(0, 0, kW, kH - 1);
             d.Quad(-0.5f, -0.5f, r, b - 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference: the same draw on a target no front mirrors.
        Window plain;
        Device reference(plain, plain.Plain(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE));
        Paint(*reference.target, 1);
        c.draw(reference);
        reference.device->EndScene();

        Window w;
        Device mirrored(w, w.Plain(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE));
        Paint(*w.front, 9);  // what the front's own buffer held: a dropped target would show it
        Paint(*mirrored.target, 1);
        ASSERT_EQ(w.front->Blt(nullptr, mirrored.target.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        c.draw(mirrored);
        mirrored.device->EndScene();
        EXPECT_EQ(Pixels(*mirrored.target), Pixels(*reference.target));
        EXPECT_EQ(Pixels(*w.front), PatternPixels(1));
    }
}
