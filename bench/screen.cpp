// What the game draws most, through `Graphics` onto the 1024 x 768 screen image, in 2D mode (the
// surface kernels) and in 3D mode (the software 3D device), against pixman doing the same on an
// x8r8g8b8 copy and, for copies, against memcpy of the same bytes. Images come from PNG files
// through the application, as the game loads them.
//   bench_screen [reps [case [2d|3d]]]
// One line per case: "<case> <mode>: ... ratio R" (ours against pixman, above 1 is faster), then
// "memcpy-ratio" for copies and "sse2-ratio" with the kernels limited to SSE2.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/memory/BlendKernels.h"
#include "raster/TriangleStrip.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/context/Graphics.h"
#include "graphics/context/Matrix3.h"
#include "graphics/imagefiles/ImageLib.h"
#include "framework/VornAppBase.h"
#include "platform/DebugOutput.h"
#include "devices/display/DirectDraw.h"
#include "devices/d3d/PaletteRows.h"
#include "devices/d3d/SpanRows.h"

#include "bench/BenchSupport.h"

namespace {

using bench::Interleave;
using bench::Median;
using bench::MedianRatio;

struct Display {
    platform::HeadlessPresenter presenter{1024, 768};  // outlives the application's display
    VornAppBase app;
    DDInterface* display = nullptr;  // owned by the application object
    bool ok = false;

    explicit Display(bool threeD) {
        platform::SetDebugOutputHook([](const std::string&) {});
        platform::DisplaySettings settings;
        settings.modes.push_back({1024, 768});
        platform::SetDisplaySettings(settings);
        app.mWidth = 1024;
        app.mHeight = 768;
        app.mAuto3D = threeD;
        display = new DDInterface(&app);
        app.mDDInterface = display;
        ok = display->Init(&presenter, true) == 0 && display->mIs3D == threeD;
        if (!ok) std::printf("display (%s) did not start: %s\n", threeD ? "3d" : "2d", display->mErrorString.c_str());
    }
};

// A PNG of the pixels in the temporary folder, loaded back through the application.
std::unique_ptr<DDImage> LoadAsGame(VornAppBase& app, const std::vector<uint32_t>& pixels, int w, int h,
                                    const std::string& name) {
    ImageLib::Image file;
    file.Create(w, h);
    std::memcpy(file.GetBits(), pixels.data(), pixels.size() * 4);
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/vorn-bench-" +
                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + name + ".png";
    ImageLib::WritePNG(path, file);
    std::unique_ptr<DDImage> image(app.GetImage(path, false));
    std::remove(path.c_str());
    return image;
}

enum class Kind { kOpaque, kSprite, kTranslucent, kSmooth, kFullScreen, kMatrix, kMatrixBilinear };

struct Case {
    Kind kind;
    const char* name;
    int w, h;
};

const char* IsaName(blend::Isa isa) {
    return isa == blend::Isa::kAvx2 ? "AVX2" : isa == blend::Isa::kSse2 ? "SSE2" : "scalar";
}

void Run(Display& d, const Case& c, bool threeD, int reps) {
    const bool opaque = c.kind == Kind::kOpaque || c.kind == Kind::kFullScreen;
    const std::vector<uint32_t> pixels = opaque ? bench::MakeOpaque(c.w, c.h)
                                         : c.kind == Kind::kTranslucent ? bench::MakeTranslucent(c.w, c.h)
                                                                         : bench::MakeSprite(c.w, c.h);
    auto image = LoadAsGame(d.app, pixels, c.w, c.h, c.name);
    if (!image) {
        std::printf("%s: image did not load\n", c.name);
        return;
    }
    DDImage* screen = d.display->GetScreenImage();
    Graphics g(screen);
    const bool smooth = c.kind == Kind::kSmooth;
    const bool matrix = c.kind == Kind::kMatrix || c.kind == Kind::kMatrixBilinear;
    const bool bilinear = c.kind == Kind::kMatrixBilinear;
    g.SetBilinear(bilinear);
    const int dw = smooth ? c.w * 3 / 2 : c.w, dh = smooth ? c.h * 3 / 2 : c.h;
    const int x = c.kind == Kind::kFullScreen ? 0 : 200, y = c.kind == Kind::kFullScreen ? 0 : 100;
    const int centre = matrix ? 128 : 0;
    // The matrix case: the picture turned by 0.3 radians and enlarged 1.5 times about its centre,
    // placed with its centre at (x, y) + 128, sampled as the game's 2D mode samples (nearest texel), or
    // bilinearly as a context set to filter does.
    constexpr double kAngle = 0.3, kScale = 1.5;
    Matrix3 turn;
    turn.Scale(static_cast<float>(kScale), static_cast<float>(kScale));
    turn.Rotate(static_cast<float>(kAngle));
    auto ours = [&] {
        if (smooth)
            g.DrawImageStretched(image.get(), x, y, dw, dh);
        else if (matrix)
            g.DrawImageMatrix(image.get(), turn, static_cast<float>(x + centre), static_cast<float>(y + centre));
        else
            g.DrawImage(image.get(), x, y);
    };
    if (!threeD) screen->LockSurface();  // one lock for the run, as a frame holds it

    std::function<void()> theirs, copy;
    std::vector<uint32_t> frame(1024 * 768, 0xFF204060), srcCopy = pixels;
#if HAVE_PIXMAN
    std::vector<uint32_t> premultiplied = bench::Premultiply(pixels);
    pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, c.w, c.h, premultiplied.data(), c.w * 4);
    pixman_image_t* pd = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, frame.data(), 1024 * 4);
    if (smooth) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(2.0 / 3.0), pixman_double_to_fixed(2.0 / 3.0));
        pixman_image_set_transform(ps, &t);
        pixman_image_set_filter(ps, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    int ax = x, ay = y, aw = dw, ah = dh;
    if (matrix) {
        // Destination to source: about the destination centre, turned back and reduced, to the
        // picture's centre; the area drawn is the turned picture's bounding box.
        const double half = std::ceil(std::hypot(c.w, c.h) * kScale / 2) + 1;
        ax = x + centre - static_cast<int>(half), ay = y + centre - static_cast<int>(half);
        aw = ah = 2 * static_cast<int>(half);
        pixman_f_transform_t f;
        pixman_f_transform_init_translate(&f, -(x + centre - ax) + 0.0, -(y + centre - ay) + 0.0);
        pixman_f_transform_rotate(&f, nullptr, std::cos(-kAngle), std::sin(-kAngle));
        pixman_f_transform_scale(&f, nullptr, 1 / kScale, 1 / kScale);
        pixman_f_transform_translate(&f, nullptr, c.w / 2.0, c.h / 2.0);
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(ps, &t);
        pixman_image_set_filter(ps, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    const pixman_op_t op = opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    theirs = [&] { pixman_image_composite32(op, ps, nullptr, pd, 0, 0, 0, 0, ax, ay, aw, ah); };
#endif
    if (opaque)
        copy = [&] {
            for (int row = 0; row < c.h; ++row)
                std::memcpy(frame.data() + static_cast<size_t>(y + row) * 1024 + x, srcCopy.data() + static_cast<size_t>(row) * c.w,
                            static_cast<size_t>(c.w) * 4);
        };
    // Ours with the best kernels, pixman, memcpy, ours limited to SSE2.
    const blend::Isa best = blend::CurrentIsa();
    const bool wide = platform::d3d::WideSpanRows(), indexed = platform::d3d::IndexedVectors();
    auto oursSse2 = [&] {
        blend::UseIsa(blend::Isa::kSse2);
        platform::d3d::UseWideSpanRows(false);
        platform::d3d::UseIndexedVectors(false);
        ours();
        platform::d3d::UseIndexedVectors(indexed);
        platform::d3d::UseWideSpanRows(wide);
        blend::UseIsa(best);
    };
    const auto s = Interleave({ours, theirs, copy, oursSse2}, reps, 0.04);
    const double px = static_cast<double>(dw) * dh;
    std::printf("%-20s %s: ours %8.1f Mpx/s", c.name, threeD ? "3d" : "2d", px / Median(s[0]) / 1e6);
    if (theirs) std::printf("  pixman %8.1f Mpx/s", px / Median(s[1]) / 1e6);
    if (copy) std::printf("  memcpy %8.1f Mpx/s", px / Median(s[2]) / 1e6);
    if (theirs) std::printf("  ratio %.2f", MedianRatio(s[0], s[1]));
    if (copy) std::printf("  memcpy-ratio %.2f", MedianRatio(s[0], s[2]));
    if (theirs) std::printf("  sse2-ratio %.2f", MedianRatio(s[3], s[1]));
    std::printf("  isa ours %s (sse2-ratio: SSE2) pixman %s\n", IsaName(best), bench::PixmanIsa());
#if HAVE_PIXMAN
    pixman_image_unref(ps);
    pixman_image_unref(pd);
#endif
    if (!threeD) screen->UnlockSurface();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    InitSpanFunctionTable();  // the 2D rasterizer's span loops, as the game sets them up
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::string only = argc > 2 ? argv[2] : "";
    const std::string mode = argc > 3 ? argv[3] : "";
    std::printf("ours: 2D kernels %s, 3D device span rows %s, palette lookups %s (the best the processor has); ",
                IsaName(blend::CurrentIsa()),
                !platform::d3d::WideSpanRows() ? "SSE2" : platform::d3d::SpanRowsAvx512() ? "AVX2 (narrow rectangles AVX-512BW)" : "AVX2",
                platform::d3d::IndexedVectors() ? "AVX-512 VBMI" : "one entry at a time");
    bench::PrintPixmanIsa();
    std::printf("Medians of %d interleaved repetitions of %s; ratios are medians of per-repetition ratios.\n", reps,
                bench::ThreadClock::Name());
    const Case cases[] = {
        {Kind::kOpaque, "opaque-256", 256, 256},
        {Kind::kOpaque, "opaque-16", 16, 16},  // mostly the cost of a call
        {Kind::kSprite, "sprite-256", 256, 256},
        {Kind::kTranslucent, "translucent-256", 256, 256},
        {Kind::kSmooth, "smooth-stretch-1.5x", 256, 256},
        {Kind::kFullScreen, "fullscreen-copy", 1024, 768},
        {Kind::kMatrix, "matrix-turned-1.5x", 128, 128},  // DrawImageMatrix, nearest as in 2D
        {Kind::kMatrixBilinear, "matrix-bilinear-1.5x", 128, 128},
        {Kind::kMatrix, "matrix-turned-32", 32, 32},  // a particle's size
    };
    for (bool threeD : {false, true}) {
        if (!mode.empty() && mode != (threeD ? "3d" : "2d")) continue;
        Display d(threeD);
        if (!d.ok) continue;
        for (const Case& c : cases)
            if (only.empty() || only == c.name) Run(d, c, threeD, reps);
    }
    return 0;
}
