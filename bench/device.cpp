// The software 3D device as the frame path: textured quads (bilinear, blended, modulated by a
// colour) against pixman's affine bilinear OVER of the same data, and a typical game screen
// drawn through the Direct3D path and presented headless.
//   bench_device [rounds [quads|screen]]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/d3d/Direct3D.h"
#include "devices/display/DirectDraw.h"
#include "framework/VornAppBase.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"

#include "bench/BenchSupport.h"

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;
using bench::MakeOpaque;
using bench::MakeSprite;
using bench::Median;
using bench::Premultiply;

// Seconds per call of `op`, measured over about 0.1 s.
double SecondsPerCall(const std::function<void()>& op) {
    op();
    long calls = 0;
    const auto start = Clock::now();
    double seconds = 0;
    do {
        op();
        ++calls;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.1);
    return seconds / calls;
}

struct Quad {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

struct DeviceRig {
    HeadlessPresenter window{1024, 768};
    std::shared_ptr<DirectDraw> dd = std::make_shared<DirectDraw>();
    DisplaySurfacePtr target;
    Direct3DDevicePtr device;

    DeviceRig() {
        dd->SetCooperativeLevel(&window, DDSCL_NORMAL);
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.width = 1024;
        desc.height = 768;
        desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        dd->CreateSurface(desc, &target);
        std::shared_ptr<Direct3D> d3d;
        Direct3D::Create(dd, &d3d);
        d3d->CreateDevice(target, &device);
        device->BeginScene();
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }

    DisplaySurfacePtr Texture(const std::vector<uint32_t>& texels, int w, int h) {
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.width = static_cast<uint32_t>(w);
        desc.height = static_cast<uint32_t>(h);
        desc.caps = DDSCAPS_TEXTURE;
        desc.pixelFormat = {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        DisplaySurfacePtr t;
        dd->CreateSurface(desc, &t);
        DDSurfaceDesc lock;
        t->Lock(nullptr, &lock, DDLOCK_WAIT);
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lock.surface) + y * lock.pitch, texels.data() + y * w, 4 * w);
        t->Unlock(nullptr);
        return t;
    }

    void Draw(float x, float y, float w, float h, uint32_t color) {
        const Quad q[4] = {{x, y, 0, 1, color, 0, 0, 0},
                           {x, y + h, 0, 1, color, 0, 0, 1},
                           {x + w, y, 0, 1, color, 0, 1, 0},
                           {x + w, y + h, 0, 1, color, 0, 1, 1}};
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, q, 4, 0);
    }
};

// Quads of one texture at fractional positions, device against pixman.
void QuadCase(const char* name, int w, int h, int count, int rounds) {
    DeviceRig rig;
    const std::vector<uint32_t> texels = MakeSprite(w, h);
    rig.device->SetTexture(0, rig.Texture(texels, w, h));
    const uint32_t color = 0xE0FFC0A0;
    auto device = [&] {
        for (int i = 0; i < count; ++i)
            rig.Draw(static_cast<float>((i * 37) % (1025 - w)) + 0.37f - 0.5f,
                     static_cast<float>((i * 53) % (769 - h)) + 0.61f - 0.5f, static_cast<float>(w),
                     static_cast<float>(h), color);
    };
    std::vector<double> ours, ratios;
#if HAVE_PIXMAN
    std::vector<uint32_t> src = Premultiply(texels), dst(1024 * 768, 0xFF204060);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, src.data(), w * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, dst.data(), 1024 * 4);
    const pixman_color_t tint{0xA0A0 * 0xE0 / 0xFF, 0xC0C0 * 0xE0 / 0xFF, 0xFFFF * 0xE0 / 0xFF, 0xE0E0};
    pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_transform_t t;
    pixman_transform_init_translate(&t, pixman_double_to_fixed(-0.37), pixman_double_to_fixed(-0.61));
    pixman_image_set_transform(s, &t);
    auto theirs = [&] {
        for (int i = 0; i < count; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, (i * 37) % (1025 - w),
                                     (i * 53) % (769 - h), w, h);
    };
#endif
    std::vector<double> pix;
    for (int r = 0; r < rounds; ++r) {
        const double a = SecondsPerCall(device);
        ours.push_back(static_cast<double>(w) * h * count / a / 1e6);
#if HAVE_PIXMAN
        const double b = SecondsPerCall(theirs);
        pix.push_back(static_cast<double>(w) * h * count / b / 1e6);
        ratios.push_back(b / a);
#endif
    }
#if HAVE_PIXMAN
    std::printf("%-28s device %8.1f Mpx/s   pixman %8.1f Mpx/s   ratio %.2f\n", name, Median(ours), Median(pix),
                Median(ratios));
    pixman_image_unref(mask);
    pixman_image_unref(s);
    pixman_image_unref(d);
#else
    std::printf("%-28s device %8.1f Mpx/s   (no pixman)\n", name, Median(ours));
#endif
}

// The game screen: an opaque background, 60 blended sprites, 20 lines of text-sized quads,
// through the screen image's Direct3D path, then presented.
void GameScreen(int rounds) {
    VornAppBase app;
    app.mWidth = 1024;
    app.mHeight = 768;
    app.mAuto3D = true;
    HeadlessPresenter window(1024, 768);
    DDInterface display(&app);
    app.mDDInterface = &display;
    if (display.Init(&window, true) != 0 || !display.mIs3D) {
        std::printf("game screen: 3D did not start: %s\n", display.mErrorString.c_str());
        return;
    }
    auto image = [&](const std::vector<uint32_t>& bits, int w, int h) {
        auto m = std::make_unique<MemoryImage>(&app);
        m->SetBits(bits.data(), w, h, true);
        m->mTextureFlags = 8;  // as images loaded from files
        return m;
    };
    auto background = image(MakeOpaque(1024, 768), 1024, 768);
    auto sprite = image(MakeSprite(64, 64), 64, 64);
    auto glyphs = image(MakeSprite(256, 64), 256, 64);
    DDImage& screen = *display.GetScreenImage();
    long frame = 0;
    auto draw = [&] {
        screen.Blit(background.get(), 0, 0, IntRect(0, 0, 1024, 768), gWhiteColor, 0);
        for (int i = 0; i < 60; ++i)
            screen.Blit(sprite.get(), (i * 97 + frame) % 960, (i * 61) % 704, IntRect(0, 0, 64, 64), gWhiteColor, 0);
        for (int line = 0; line < 20; ++line)
            for (int c = 0; c < 40; ++c)
                screen.Blit(glyphs.get(), 40 + c * 12, 60 + line * 20, IntRect((c * 12) % 244, (c * 16) % 48, 12, 16),
                            RgbaColor(255, 240, 200), 0);
        display.Redraw(nullptr);
        ++frame;
    };
    std::vector<double> fps;
    for (int r = 0; r < rounds; ++r) fps.push_back(1.0 / SecondsPerCall(draw));
    std::printf("%-28s %8.0f frames/s (goal 500)\n", "game screen 1024x768", Median(fps));
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string which = argc > 2 ? argv[2] : "all";
    if (which != "screen") {
        QuadCase("sprites 64x64 (x200)", 64, 64, 200, rounds);
        QuadCase("background 1024x768", 1024, 768, 1, rounds);
    }
    if (which != "quads") GameScreen(rounds);
    return 0;
}
