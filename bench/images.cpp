// Throughput of the memory image blits, against pixman doing the nearest equivalent operation on
// the same pixels in the same run. Prints megapixels per second and our speed / pixman's.
// The two are timed in turns, several rounds each; the figures are the medians (the machine may
// be busy with other work), the ratio the median of the rounds' ratios.
//   bench_images [case [rounds [size]]]
//   case: opaque, alpha, translucent, additive, tinted, stretched, smooth or all; size: 64x64, 256x256 or 1024x768
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/context/Graphics.h"
#include "graphics/memory/BlendKernels.h"
#include "graphics/memory/MemoryImage.h"

#include "bench/BenchSupport.h"

namespace {

using bench::MakeOpaque;
using bench::MakeSprite;
using bench::Measure;
using bench::Median;
using bench::Premultiply;

#if HAVE_PIXMAN
pixman_image_t* Wrap(std::vector<uint32_t>& bits, int w, int h) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits.data(), w * 4);
}
#endif

struct Size {
    const char* name;
    int w, h;
};

enum class Case { kOpaque, kAlpha, kTranslucent, kAdditive, kTinted, kStretched, kSmooth };

void Run(Case which, const char* name, const Size& size, int rounds) {
    const int w = size.w, h = size.h;
    // Stretched cases draw a half-size source over the whole destination.
    // The smooth case draws a two-thirds-size source 1.5 times enlarged.
    const bool stretched = which == Case::kStretched, smooth = which == Case::kSmooth;
    const int sw = stretched ? std::max(1, w / 2) : smooth ? std::max(1, w * 2 / 3) : w;
    const int sh = stretched ? std::max(1, h / 2) : smooth ? std::max(1, h * 2 / 3) : h;
    std::vector<uint32_t> srcPixels = which == Case::kOpaque        ? MakeOpaque(sw, sh)
                                      : which == Case::kTranslucent ? bench::MakeTranslucent(sw, sh)
                                                                    : MakeSprite(sw, sh);
    std::vector<uint32_t> dstPixels = MakeOpaque(w, h);

    MemoryImage src(nullptr), dst(nullptr);
    src.SetBits(srcPixels.data(), sw, sh, true);
    dst.SetBits(dstPixels.data(), w, h, true);
    Graphics g(&dst);
    if (which == Case::kAdditive) g.SetDrawMode(kDrawModeAdditive);
    if (which == Case::kTinted) {
        g.SetTintImages(true);
        g.SetColor(RgbaColor(200, 150, 100, 200));
    }
    g.SetFastStretch(!smooth);
    auto ours = [&] {
        if (stretched || smooth)
            g.DrawImageStretched(&src, 0, 0, w, h);
        else
            g.DrawImage(&src, 0, 0);
    };
    std::function<void()> theirs;
#if HAVE_PIXMAN
    std::vector<uint32_t> pSrc = Premultiply(srcPixels), pDst = dstPixels;
    pixman_image_t* ps = Wrap(pSrc, sw, sh);
    pixman_image_t* pd = Wrap(pDst, w, h);
    pixman_image_t* mask = nullptr;
    pixman_op_t op = PIXMAN_OP_OVER;
    if (which == Case::kOpaque) op = PIXMAN_OP_SRC;
    if (which == Case::kAdditive) op = PIXMAN_OP_ADD;
    // The tint on pixman's side too: each channel of the source times the tint's, its alpha times
    // the tint's alpha, then over. pixman has no one operation for that (a component-alpha mask
    // would also weight the destination per channel, a different picture), so its fastest form
    // is two: the source times the premultiplied tint (a component-alpha solid mask, SRC) into
    // a scratch picture, then that over the destination.
    std::vector<uint32_t> tintedBits;
    pixman_image_t* tinted = nullptr;
    if (which == Case::kTinted) {
        const pixman_color_t tint = {200 * 200 / 255 * 257, 150 * 200 / 255 * 257, 100 * 200 / 255 * 257, 200 * 257};
        mask = pixman_image_create_solid_fill(&tint);
        pixman_image_set_component_alpha(mask, 1);
        tintedBits.assign(static_cast<size_t>(sw) * sh, 0);
        tinted = Wrap(tintedBits, sw, sh);
    }
    if (stretched || smooth) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(double(sw) / w),
                                    pixman_double_to_fixed(double(sh) / h));
        pixman_image_set_transform(ps, &t);
        pixman_image_set_filter(ps, smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    if (tinted != nullptr)
        theirs = [&] {
            pixman_image_composite32(PIXMAN_OP_SRC, ps, mask, tinted, 0, 0, 0, 0, 0, 0, sw, sh);
            pixman_image_composite32(PIXMAN_OP_OVER, tinted, nullptr, pd, 0, 0, 0, 0, 0, 0, w, h);
        };
    else
        theirs = [&] { pixman_image_composite32(op, ps, mask, pd, 0, 0, 0, 0, 0, 0, w, h); };
#endif
    // Ours with the best kernels, pixman, ours limited to SSE2, in turns.
    const blend::Isa best = blend::CurrentIsa();
    std::vector<double> oursRates, theirRates, ratios, sse2Ratios;
    for (int r = 0; r < rounds; ++r) {
        oursRates.push_back(Measure(double(w) * h, ours, 0.05));
        if (!theirs) continue;
        theirRates.push_back(Measure(double(w) * h, theirs, 0.05));
        ratios.push_back(oursRates.back() / theirRates.back());
        blend::UseIsa(blend::Isa::kSse2);
        sse2Ratios.push_back(Measure(double(w) * h, ours, 0.05) / theirRates.back());
        blend::UseIsa(best);
    }
#if HAVE_PIXMAN
    if (tinted) pixman_image_unref(tinted);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
#endif
    if (!ratios.empty())
        std::printf("%-11s %-10s %9.1f Mpx/s   pixman %9.1f Mpx/s   ratio %5.2f   sse2-ratio %5.2f   isa ours %s pixman %s\n",
                    name, size.name, Median(oursRates), Median(theirRates), Median(ratios), Median(sse2Ratios),
                    best == blend::Isa::kAvx2 ? "AVX2" : best == blend::Isa::kSse2 ? "SSE2" : "scalar", bench::PixmanIsa());
    else
        std::printf("%-10s %-10s %9.1f Mpx/s   (pixman not linked)\n", name, size.name,
                    Median(oursRates));
}

}  // namespace

int main(int argc, char** argv) {
    const Size sizes[] = {{"64x64", 64, 64}, {"256x256", 256, 256}, {"1024x768", 1024, 768}};
    // Each case, and what pixman does for it: all on the same pixels, the destination opaque,
    // pixman's source the premultiplied form of ours.
    const struct {
        Case which;
        const char* name;
        const char* pixman;
    } cases[] = {
        {Case::kOpaque, "opaque", "SRC a8r8g8b8 (a copy)"},
        {Case::kAlpha, "alpha", "OVER a8r8g8b8, premultiplied outside the loop"},
        {Case::kTranslucent, "translucent", "OVER a8r8g8b8 of a sprite whose every pixel is translucent"},
        {Case::kAdditive, "additive", "ADD a8r8g8b8, premultiplied outside the loop"},
        {Case::kTinted, "tinted", "SRC with a component-alpha mask of the tint into a scratch picture, then OVER"},
        {Case::kStretched, "stretched", "OVER a8r8g8b8, nearest filter, scaled 2x (fast stretch)"},
        {Case::kSmooth, "smooth", "OVER a8r8g8b8, bilinear filter, scaled 1.5x (the default stretch)"},
    };
    const char* only = argc > 1 ? argv[1] : nullptr;
    if (only != nullptr && std::strcmp(only, "all") == 0) only = nullptr;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const char* onlySize = argc > 3 ? argv[3] : nullptr;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const blend::Isa isa = blend::CurrentIsa();
    std::printf("ours: memory image kernels %s; ", isa == blend::Isa::kAvx2 ? "AVX2" : isa == blend::Isa::kSse2 ? "SSE2" : "scalar");
    bench::PrintPixmanIsa();
    std::printf("Medians of %d rounds. Our blits of a straight-alpha sprite (opaque disc, soft edge,\n"
                "translucent ring, transparent corners) onto an opaque frame, against pixman:\n",
                rounds);
    for (const auto& c : cases) std::printf("  %-10s %s\n", c.name, c.pixman);
    for (const auto& c : cases) {
        if (only != nullptr && std::strcmp(only, c.name) != 0) continue;
        for (const Size& size : sizes)
            if (onlySize == nullptr || std::strcmp(onlySize, size.name) == 0)
                Run(c.which, c.name, size, rounds);
    }
    return 0;
}
