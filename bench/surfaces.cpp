// Throughput of the surface kernels (drawing into a 32-bit screen surface) against pixman doing
// the nearest equivalent operation on the same pixels, and the cost of presenting a 1024 x 768
// frame through either of SDL's window surface paths.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devices/display/DirectDraw.h"
#include "framework/VornAppBase.h"
#include "graphics/context/Graphics.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/BlendKernels.h"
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

// Each value selects the source picture, the drawing mode and the matching pixman set-up in Run;
// main pairs it with the name used on the command line.
enum class Case { kBlend, kTranslucent, kAdditive, kTinted, kFaded, kStretched, kRotated };

// Member order matters: display is built from the address of app and is given the presenter in
// Init, so both are declared before it and outlive it on destruction.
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
        // This body runs before any member is destroyed, so the surfaces go while the presenter
        // and app still exist. The pointer is then cleared because app is destroyed last, after
        // the display it pointed to.
        display.ReleaseSurfaces();
        app.mDDInterface = nullptr;
    }
};

// Sets up one drawing twice, as oursOp on the locked screen surface and as theirsOp on a private
// copy of it, then times the two in turns and prints one line. The source pixels start with
// straight alpha; only pixman's copy is premultiplied.
void Run(Screen& screen, Case which, const char* name, int size) {
    const int w = size, h = size;
    const bool stretched = which == Case::kStretched;
    // The stretched case draws from a half-size source, so 64 x 64 on the screen reads 32 x 32
    // pixels. The lower bound of 1 keeps a size of 1 from giving an empty source.
    const int sw = stretched ? std::max(1, w / 2) : w, sh = stretched ? std::max(1, h / 2) : h;
    std::vector<uint32_t> srcPixels = which == Case::kTranslucent ? bench::MakeTranslucent(sw, sh) : MakeSprite(sw, sh);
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
    // The case is tested once per drawing, not per pixel, so the choice adds next to nothing to
    // the time measured.
    const std::function<void()> oursOp = [&] {
        if (stretched)
            g.DrawImageStretched(&src, 0, 0, w, h);
        else if (which == Case::kRotated)
            g.DrawImageRotatedAtFloat(&src, 100, 100, w / 2.0f, h / 2.0f, angle);
        else
            g.DrawImage(&src, 0, 0);
    };
    // Stays empty when pixman is not built in; the timing loop and the final print test it to
    // leave out the comparison.
    std::function<void()> theirsOp;

#if HAVE_PIXMAN
    // The address and pitch come from the lock taken above, so they are read while it is still
    // held.
    uint32_t* pixels = static_cast<uint32_t*>(target->mLockedSurfaceDesc.surface);
    const int pitch = target->mLockedSurfaceDesc.pitch;
    // pixman does not copy the bits it is given: pSrc, copy and tintedBits must stay in place and
    // unresized for as long as their images are in use.
    std::vector<uint32_t> pSrc = Premultiply(srcPixels);
    pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, pSrc.data(), sw * 4);
    // The pitch is in bytes, hence the division by 4: a pitch of 4096 gives 1024 pixels a row.
    // Keeping the surface's own pitch gives both sides the same row layout, while pixman's drawing
    // never touches our surface.
    std::vector<uint32_t> copy(pixels, pixels + static_cast<size_t>(pitch / 4) * 768);
    pixman_image_t* pd = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, copy.data(), pitch);
    pixman_image_t* mask = nullptr;
    pixman_op_t op = which == Case::kAdditive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    int dx = 0, dy = 0;
    // The tint on pixman's side gives the same picture in two steps (one component-alpha OVER
    // would weight the destination per channel, another picture): the source times the
    // premultiplied tint into a scratch picture (SRC, component-alpha solid mask), then over.
    std::vector<uint32_t> tintedBits;
    pixman_image_t* tinted = nullptr;
    if (which == Case::kTinted) {
        // The tint (200,150,100,200) premultiplied: 200 x 200 / 255 is about 157, 150 gives 118
        // and 100 gives 78. The factor 257 widens 8 bits to pixman's 16, as 255 x 257 = 65535.
        const pixman_color_t tint = {157 * 257, 118 * 257, 78 * 257, 200 * 257};
        mask = pixman_image_create_solid_fill(&tint);
        // With component alpha each channel of the source is multiplied by the same channel of the
        // mask; without it only the mask's alpha would count and the colour of the tint would be
        // lost.
        pixman_image_set_component_alpha(mask, 1);
        tintedBits.assign(static_cast<size_t>(sw) * sh, 0);
        tinted = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, tintedBits.data(), sw * 4);
    }
    if (which == Case::kFaded) {
        // Without component alpha only the mask's alpha is used, here 128 / 255 or about half,
        // which scales colour and alpha of the premultiplied source alike.
        const pixman_color_t half = {128 * 257, 128 * 257, 128 * 257, 128 * 257};
        mask = pixman_image_create_solid_fill(&half);
    }
    if (stretched) {
        pixman_transform_t t;
        // pixman's transforms lead from destination to source, so doubling the picture needs a
        // scale of sw / w = 0.5: destination column 10 reads near source column 5.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(double(sw) / w), pixman_double_to_fixed(double(sh) / h));
        pixman_image_set_transform(ps, &t);
        pixman_image_set_filter(ps, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    if (which == Case::kRotated) {
        pixman_f_transform_t f;
        pixman_f_transform_init_identity(&f);
        // The steps apply in the order written: the centre moves to the origin, the turn happens
        // there, and the centre moves back. At size 64 the point (32,32) goes to (0,0), stays
        // there under the rotation and returns to (32,32).
        pixman_f_transform_translate(&f, nullptr, -w / 2.0, -h / 2.0);
        pixman_f_transform_rotate(&f, nullptr, std::cos(angle), std::sin(angle));
        pixman_f_transform_translate(&f, nullptr, w / 2.0, h / 2.0);
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(ps, &t);
        pixman_image_set_filter(ps, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // The same offset that oursOp passes to the rotated drawing; the other cases draw at 0, 0.
        dx = dy = 100;
    }
    if (tinted != nullptr)
        theirsOp = [&] {
            // The scratch picture is rewritten by SRC on every call, so nothing of the previous
            // drawing carries over and both steps are part of the time measured.
            pixman_image_composite32(PIXMAN_OP_SRC, ps, mask, tinted, 0, 0, 0, 0, 0, 0, sw, sh);
            pixman_image_composite32(PIXMAN_OP_OVER, tinted, nullptr, pd, 0, 0, 0, 0, dx, dy, w, h);
        };
    else
        theirsOp = [&] { pixman_image_composite32(op, ps, mask, pd, 0, 0, 0, 0, dx, dy, w, h); };
#endif
    // Short turns of ours and theirs, alternating, so that both see the same load of a shared
    // machine; medians of the turns.
    const blend::Isa best = blend::CurrentIsa();
    // The ratios are taken within each turn and their median printed, rather than dividing the two
    // medians, so a slow spell that hits one turn distorts only that turn's ratio. Above 1 means
    // ours is faster: 500 against 400 Mpx/s gives 1.25.
    std::vector<double> ours, theirs, ratios, sse2Ratios;
    for (int turn = 0; turn < 9; ++turn) {
        // The work counted is the destination's pixels, 65536 for size 256, also in the stretched
        // case, whose source holds only a quarter of them.
        ours.push_back(Measure(double(w) * h, oursOp, 0.03));
        if (!theirsOp) continue;
        theirs.push_back(Measure(double(w) * h, theirsOp, 0.03));
        ratios.push_back(ours.back() / theirs.back());
        // Our drawing is timed again with the SSE2 kernels against the same turn's pixman figure.
        // The earlier choice must be restored afterwards, or the next turn's main figure would be
        // measured on SSE2 too.
        blend::UseIsa(blend::Isa::kSse2);
        sse2Ratios.push_back(Measure(double(w) * h, oursOp, 0.03) / theirs.back());
        blend::UseIsa(best);
    }
#if HAVE_PIXMAN
    // The images are released while the vectors behind them still exist. theirsOp still refers to
    // them, so from here on it may be tested for being set but not called.
    if (tinted) pixman_image_unref(tinted);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
#endif
    target->UnlockSurface();
    if (theirsOp)
        std::printf("%-11s %4dx%-4d %9.1f Mpx/s   pixman %9.1f Mpx/s   ratio %5.2f   sse2-ratio %5.2f   isa ours %s pixman %s\n",
                    name, size, size, Median(ours), Median(theirs), Median(ratios), Median(sse2Ratios),
                    best == blend::Isa::kAvx2 ? "AVX2" : best == blend::Isa::kSse2 ? "SSE2" : "scalar", bench::PixmanIsa());
    else
        std::printf("%-10s %4dx%-4d %9.1f Mpx/s   (pixman not linked)\n", name, size, size, Median(ours));
}

// Resident memory of this process in MB (0 where the kernel does not tell).
double ResidentMegabytes() {
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        // The line reads like "VmRSS:   20480 kB": atof skips the blanks and stops at the unit,
        // and 20480 becomes 20 MB.
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atof(line + 6);
        std::fclose(f);
    }
    return kb / 1024;
}

// Presents 1024 x 768 frames (a blit of the draw surface to the primary, which the layer
// shows in the window) in this process: the time to the first frame shown, the memory held
// then, and the milliseconds per frame after.
void PresentChild(const char* label) {
    using Clock = std::chrono::steady_clock;
    // The clock starts before the event pump and window are created, so the first-frame time
    // includes their start-up.
    const auto start = Clock::now();
    std::string error;
    auto pump = platform::CreateEventPump(&error);
    platform::WindowOptions options;
    options.width = 1024;
    options.height = 768;
    // The window is attempted only once there is a pump, so the one error string and the one test
    // below cover a failure of either.
    auto window = pump ? platform::CreateAppWindow(options, &error) : nullptr;
    if (!window) {
        std::printf("present %s: no window (%s)\n", label, error.c_str());
        return;
    }
    auto presenter = platform::CreateWindowPresenter(*window);
    platform::DisplaySettings settings;
    settings.desktopFormat = platform::ScreenFormat::X8R8G8B8;
    platform::SetDisplaySettings(settings);
    std::shared_ptr<platform::DirectDraw> dd;
    platform::LoadDirectDrawEntryPoints().createEx(&dd);
    dd->SetCooperativeLevel(presenter.get(), platform::DDSCL_NORMAL);
    platform::DDSurfaceDesc desc;
    desc.flags = platform::DDSD_CAPS;
    desc.caps = platform::DDSCAPS_PRIMARYSURFACE;
    platform::DisplaySurfacePtr primary, draw;
    dd->CreateSurface(desc, &primary);
    // The flags say which fields of the description count. The primary needed only its caps; the
    // draw surface also states its width and height.
    desc.flags = platform::DDSD_CAPS | platform::DDSD_WIDTH | platform::DDSD_HEIGHT;
    desc.width = 1024;
    desc.height = 768;
    desc.caps = platform::DDSCAPS_OFFSCREENPLAIN | platform::DDSCAPS_SYSTEMMEMORY;
    dd->CreateSurface(desc, &draw);
    // Null rectangles mean the whole of both surfaces, and the wait flag makes the blit hold on
    // while a surface is busy instead of returning at once.
    auto present = [&] { primary->Blt(nullptr, draw.get(), nullptr, platform::DDBLT_WAIT, nullptr); };
    // This first call stays outside the timed loop, so one-time costs fall on the first-frame
    // figure and not on the per-frame median.
    present();
    const double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double rss = ResidentMegabytes();
    std::vector<double> ms;
    // Measure gives millions of units per second, so counting a frame as 1e6 units makes it frames
    // per second: 500 of them become 1000 / 500 = 2 ms.
    for (int r = 0; r < 7; ++r) ms.push_back(1000.0 / Measure(1e6, present, 0.05));
    std::printf("present 1024x768 %-12s %7.3f ms per frame  first frame %6.1f ms  resident %6.1f MB\n", label,
                Median(ms), firstMs, rss);
    platform::WindowMessage m;
    while (pump->PollMessage(m)) {
    }
}

// The window's own present of a 1024 x 768 frame at one to one (a window of the frame's size)
// and scaled, letterboxed, into a full-screen window on the desktop, timed in turns in this
// process: the scaled present against the one-to-one present.
void ScaledPresentChild() {
    std::string error;
    auto pump = platform::CreateEventPump(&error);
    platform::WindowOptions options;
    options.width = 1024;
    options.height = 768;
    auto window = pump ? platform::CreateAppWindow(options, &error) : nullptr;
    // The same options serve both windows, so the flag is set only after the first, frame-sized
    // one has been created.
    options.fullScreen = true;
    auto full = window ? platform::CreateAppWindow(options, &error) : nullptr;
    if (!window || !full) {
        std::printf("present scaled: no windows (%s)\n", error.c_str());
        return;
    }
    platform::WindowMessage m;
    // Empties the queue of messages left by creating the two windows before the timing begins.
    while (pump->PollMessage(m)) {
    }
    const std::vector<uint32_t> frame = bench::MakeOpaque(1024, 768);
    // The last argument of Present is the row length in bytes, 1024 x 4 = 4096.
    const auto t = bench::Interleave({[&] { window->Present(frame.data(), 1024, 768, 4096); },
                                      [&] { full->Present(frame.data(), 1024, 768, 4096); }},
                                     9, 0.05);
    int dw = 0, dh = 0;
    const platform::ScreenRect work = platform::GetWorkArea();
    dw = work.width, dh = work.height;
    std::printf("present 1024x768 one to one %7.3f ms, scaled into a full-screen window on a %dx%d desktop %7.3f ms: "
                "ratio %.2f (scaled / one to one; goal 2.00 or less)\n",
                Median(t[0]) * 1e3, dw, dh, Median(t[1]) * 1e3, bench::MedianRatio(t[0], t[1]));
    while (pump->PollMessage(m)) {
    }
}

// The present both ways, each in a fresh process so that start-up and memory are its own:
// SDL's window surface through a GPU texture, and the plain window surface. Without an X
// display the dummy driver (no GPU path at all) stands in.
void MeasurePresent(const char* self) {
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    if (!x11) std::printf("present: no X display, dummy video driver (run under an X server to compare paths)\n");
    double ms[2] = {0, 0};
    // path is both the value given to SDL's acceleration variable and the index into ms: 0 for the
    // plain surface, 1 for the texture.
    for (int path = 0; path < 2; ++path) {
        // Gives a line such as SDL_FRAMEBUFFER_ACCELERATION=1 'bench' present-child texture.
        // Variables set in front of the command reach only the child, so this process keeps its
        // own environment.
        const std::string command = std::string(x11 ? "" : "SDL_VIDEODRIVER=dummy ") +
                                    "SDL_FRAMEBUFFER_ACCELERATION=" + std::to_string(path) + " '" + self +
                                    "' present-child " + (path == 1 ? "texture" : "surface");
        std::fflush(stdout);
        FILE* child = popen(command.c_str(), "r");
        if (child == nullptr) continue;
        char line[512];
        while (std::fgets(line, sizeof line, child)) {
            std::fputs(line, stdout);
            // Relies on the wording PresentChild prints. Cutting the line at " ms per frame"
            // leaves the number last, so the text after the final space, say 1.234, is the time; a
            // change to that format must be made here too.
            if (const char* at = std::strstr(line, " ms per frame")) {
                const std::string head(line, static_cast<size_t>(at - line));
                ms[path] = std::atof(head.substr(head.find_last_of(' ') + 1).c_str());
            }
        }
        pclose(child);
    }
    // An entry is still 0 if its child did not start or printed no timing, and then there is no
    // ratio to give.
    if (ms[0] > 0 && ms[1] > 0)
        std::printf("present 1024x768 surface against texture: ratio %.2f (texture ms / surface ms)\n", ms[1] / ms[0]);
    const std::string command = std::string(x11 ? "" : "SDL_VIDEODRIVER=dummy ") + "'" + self + "' present-scaled-child";
    std::fflush(stdout);
    if (FILE* child = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, child)) std::fputs(line, stdout);
        pclose(child);
    }
}

}  // namespace

// Optional arguments: a case name and a size, to run (or profile) one case alone.
int main(int argc, char** argv) {
    // A child's stdout is a pipe, which would otherwise be fully buffered; line buffering passes
    // each line on as it is finished. It has to be set before anything is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string only = argc > 1 ? argv[1] : "";
    // The child modes are handled before a Screen is built, so the headless display adds nothing
    // to their time or memory.
    if (only == "present-scaled-child") {
        ScaledPresentChild();
        return 0;
    }
    if (only == "present-child") {
        PresentChild(argc > 2 ? argv[2] : "default");
        return 0;
    }
    // Zero stands for every size, and atoi also gives it for text that is not a number. A size
    // outside the three in the loop below matches no case.
    const int onlySize = argc > 2 ? std::atoi(argv[2]) : 0;
    {
        // The inner scope destroys the screen and its surfaces before MeasurePresent starts its
        // child processes.
        Screen screen;
        const std::pair<Case, const char*> cases[] = {{Case::kBlend, "blend"},
                                                      {Case::kTranslucent, "translucent"},
                                                      {Case::kAdditive, "additive"},
                                                      {Case::kTinted, "tinted"},
                                                      {Case::kFaded, "faded"},
                                                      {Case::kStretched, "stretched"},
                                                      {Case::kRotated, "rotated"}};
        const blend::Isa isa = blend::CurrentIsa();
        std::printf("ours: surface kernels %s; ", isa == blend::Isa::kAvx2 ? "AVX2" : isa == blend::Isa::kSse2 ? "SSE2" : "scalar");
        bench::PrintPixmanIsa();
        if (only.empty())
            std::printf(
                "Sprite with transparent corners, soft edge and a translucent ring drawn onto the 32-bit\n"
                "screen; pixman draws the same premultiplied pixels onto an x8r8g8b8 copy:\n"
                "  blend      straight alpha over            pixman OVER a8r8g8b8\n"
                "  translucent every pixel translucent      pixman OVER a8r8g8b8\n"
                "  additive   additive mode                  pixman ADD\n"
                "  tinted     colour (200,150,100,200)       pixman SRC x component-alpha tint to a scratch, OVER\n"
                "  faded      colour (255,255,255,128)       pixman OVER, solid mask of alpha 128\n"
                "  stretched  half-size source, 2x nearest   pixman OVER, scale transform, NEAREST\n"
                "  rotated    0.3 rad about the centre       pixman OVER, affine transform, BILINEAR\n"
                "Mpx/s counts the size x size pixels of one drawing; medians of 9 alternating turns.\n");
        // only is a std::string, so the comparison is by text and not by pointer. The argument
        // "present" matches no name here and leads straight on to the present measurements.
        for (const auto& [which, name] : cases)
            for (int size : {64, 256, 512})
                if ((only.empty() || only == name) && (onlySize == 0 || onlySize == size))
                    Run(screen, which, name, size);
    }
    if (only.empty() || only == "present") MeasurePresent(argv[0]);
    return 0;
}
