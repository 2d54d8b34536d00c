// Throughput of the surface kernels (drawing into a 32-bit screen surface) against pixman doing
// the nearest equivalent operation on the same pixels, and the cost of presenting a 1024 x 768
// frame through SDL's software path on the dummy video driver.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "devices/display/DirectDraw.h"
#include "framework/VornAppBase.h"
#include "graphics/context/Graphics.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "platform/DebugOutput.h"
#include "platform/EventPump.h"
#include "platform/PresenterWindow.h"
#include "platform/Window.h"

#include "bench/BenchSupport.h"

namespace {

using bench::MakeSprite;
using bench::Measure;
using bench::Median;
using bench::Premultiply;

enum class Case { kBlend, kAdditive, kTinted, kFaded, kStretched, kRotated };

struct Screen {
    VornAppBase app;
    platform::HeadlessPresenter presenter{1024, 768};
    DDInterface display{&app};
    Screen() {
        platform::SetDebugOutputHook([](const std::string&) {});
        platform::DisplaySettings settings;
        settings.modes.push_back({1024, 768});
        platform::SetDisplaySettings(settings);
        app.mWidth = 1024;
        app.mHeight = 768;
        app.mDDInterface = &display;
        if (display.Init(&presenter, true) != 0) std::printf("display: %s\n", display.mErrorString.c_str());
    }
    ~Screen() {
        display.ReleaseSurfaces();
        app.mDDInterface = nullptr;
    }
};

void Run(Screen& screen, Case which, const char* name, int size) {
    const int w = size, h = size;
    const bool stretched = which == Case::kStretched;
    const int sw = stretched ? std::max(1, w / 2) : w, sh = stretched ? std::max(1, h / 2) : h;
    std::vector<uint32_t> srcPixels = MakeSprite(sw, sh);
    MemoryImage src(nullptr);
    src.SetBits(srcPixels.data(), sw, sh, true);
    DDImage* target = screen.display.GetScreenImage();
    Graphics g(target);
    if (which == Case::kAdditive) g.SetDrawMode(kDrawModeAdditive);
    if (which == Case::kTinted) {
        g.SetTintImages(true);
        g.SetColor(RgbaColor(200, 150, 100, 200));
    }
    if (which == Case::kFaded) {
        g.SetTintImages(true);
        g.SetColor(RgbaColor(255, 255, 255, 128));
    }
    g.SetFastStretch(true);
    const double angle = 0.3;
    target->LockSurface();  // one lock for the run, as a frame holds it
    const std::function<void()> oursOp = [&] {
        if (stretched)
            g.DrawImageStretched(&src, 0, 0, w, h);
        else if (which == Case::kRotated)
            g.DrawImageRotatedAtFloat(&src, 100, 100, w / 2.0f, h / 2.0f, angle);
        else
            g.DrawImage(&src, 0, 0);
    };
    std::function<void()> theirsOp;

#if HAVE_PIXMAN
    uint32_t* pixels = static_cast<uint32_t*>(target->mLockedSurfaceDesc.surface);
    const int pitch = target->mLockedSurfaceDesc.pitch;
    std::vector<uint32_t> pSrc = Premultiply(srcPixels);
    pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, pSrc.data(), sw * 4);
    std::vector<uint32_t> copy(pixels, pixels + static_cast<size_t>(pitch / 4) * 768);
    pixman_image_t* pd = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, copy.data(), pitch);
    pixman_image_t* mask = nullptr;
    pixman_op_t op = which == Case::kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    int dx = 0, dy = 0;
    if (which == Case::kTinted) {
        // Per-channel mask: the source is multiplied by the tint premultiplied by its alpha,
        // as ours is (the destination keeps a weight per channel there, one weight here).
        const pixman_color_t tint = {157 * 257, 118 * 257, 78 * 257, 200 * 257};
        mask = pixman_image_create_solid_fill(&tint);
        pixman_image_set_component_alpha(mask, 1);
    }
    if (which == Case::kFaded) {
        const pixman_color_t half = {128 * 257, 128 * 257, 128 * 257, 128 * 257};
        mask = pixman_image_create_solid_fill(&half);
    }
    if (stretched) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(double(sw) / w), pixman_double_to_fixed(double(sh) / h));
        pixman_image_set_transform(ps, &t);
        pixman_image_set_filter(ps, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    if (which == Case::kRotated) {
        pixman_f_transform_t f;
        pixman_f_transform_init_identity(&f);
        pixman_f_transform_translate(&f, nullptr, -w / 2.0, -h / 2.0);
        pixman_f_transform_rotate(&f, nullptr, std::cos(angle), std::sin(angle));
        pixman_f_transform_translate(&f, nullptr, w / 2.0, h / 2.0);
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(ps, &t);
        pixman_image_set_filter(ps, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        dx = dy = 100;
    }
    theirsOp = [&] { pixman_image_composite32(op, ps, mask, pd, 0, 0, 0, 0, dx, dy, w, h); };
#endif
    // Short turns of ours and theirs, alternating, so that both see the same load of a shared
    // machine; medians of the turns.
    std::vector<double> ours, theirs, ratios;
    for (int turn = 0; turn < 9; ++turn) {
        ours.push_back(Measure(double(w) * h, oursOp, 0.03));
        if (!theirsOp) continue;
        theirs.push_back(Measure(double(w) * h, theirsOp, 0.03));
        ratios.push_back(ours.back() / theirs.back());
    }
#if HAVE_PIXMAN
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
#endif
    target->UnlockSurface();
    if (theirsOp)
        std::printf("%-10s %4dx%-4d %9.1f Mpx/s   pixman %9.1f Mpx/s   ratio %5.2f\n", name, size, size,
                    Median(ours), Median(theirs), Median(ratios));
    else
        std::printf("%-10s %4dx%-4d %9.1f Mpx/s   (pixman not linked)\n", name, size, size, Median(ours));
}

// Milliseconds per presented 1024 x 768 frame: a blit of the draw surface to the primary, which
// the layer shows in the window through SDL's software path.
void MeasurePresent() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto pump = platform::CreateEventPump(&error);
    platform::WindowOptions options;
    options.width = 1024;
    options.height = 768;
    auto window = pump ? platform::CreateAppWindow(options, &error) : nullptr;
    if (!window) {
        std::printf("present: no window (%s)\n", error.c_str());
        return;
    }
    auto presenter = platform::CreateWindowPresenter(*window);
    for (platform::ScreenFormat format : {platform::ScreenFormat::X8R8G8B8, platform::ScreenFormat::R5G6B5}) {
        platform::DisplaySettings settings;
        settings.desktopFormat = format;
        platform::SetDisplaySettings(settings);
        std::shared_ptr<platform::DirectDraw> dd;
        platform::LoadDirectDrawEntryPoints().createEx(&dd);
        dd->SetCooperativeLevel(presenter.get(), platform::DDSCL_NORMAL);
        platform::DDSurfaceDesc desc;
        desc.flags = platform::DDSD_CAPS;
        desc.caps = platform::DDSCAPS_PRIMARYSURFACE;
        platform::DisplaySurfacePtr primary, draw;
        dd->CreateSurface(desc, &primary);
        desc.flags = platform::DDSD_CAPS | platform::DDSD_WIDTH | platform::DDSD_HEIGHT;
        desc.width = 1024;
        desc.height = 768;
        desc.caps = platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_SYSTEMMEMORY;
        dd->CreateSurface(desc, &draw);
        const double frames = Measure(1e6, [&] { primary->Blt(nullptr, draw.get(), nullptr, platform::DDBLT_WAIT, nullptr); }, 0.25);
        std::printf("present 1024x768 %s: %.3f ms per frame\n",
                    format == platform::ScreenFormat::X8R8G8B8 ? "X8R8G8B8" : "R5G6B5", 1000.0 / frames);
        platform::WindowMessage m;
        while (pump->PollMessage(m)) {
        }
    }
}

}  // namespace

// Optional arguments: a case name and a size, to run (or profile) one case alone.
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    const int onlySize = argc > 2 ? std::atoi(argv[2]) : 0;
    {
        Screen screen;
        const std::pair<Case, const char*> cases[] = {{Case::kBlend, "blend"},
                                                      {Case::kAdditive, "additive"},
                                                      {Case::kTinted, "tinted"},
                                                      {Case::kFaded, "faded"},
                                                      {Case::kStretched, "stretched"},
                                                      {Case::kRotated, "rotated"}};
        if (only.empty())
            std::printf(
                "Sprite with transparent corners, soft edge and a translucent ring drawn onto the 32-bit\n"
                "screen; pixman draws the same premultiplied pixels onto an x8r8g8b8 copy:\n"
                "  blend      straight alpha over            pixman OVER a8r8g8b8\n"
                "  additive   additive mode                  pixman ADD\n"
                "  tinted     colour (200,150,100,200)       pixman OVER, solid component-alpha mask\n"
                "  faded      colour (255,255,255,128)       pixman OVER, solid mask of alpha 128\n"
                "  stretched  half-size source, 2x nearest   pixman OVER, scale transform, NEAREST\n"
                "  rotated    0.3 rad about the centre       pixman OVER, affine transform, BILINEAR\n"
                "Mpx/s counts the size x size pixels of one drawing; medians of 9 alternating turns.\n");
        for (const auto& [which, name] : cases)
            for (int size : {64, 256, 512})
                if ((only.empty() || only == name) && (onlySize == 0 || onlySize == size))
                    Run(screen, which, name, size);
    }
    if (only.empty() || only == "present") MeasurePresent();
    return 0;
}
