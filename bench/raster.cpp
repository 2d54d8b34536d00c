// Throughput of the software triangle rasterizer against pixman on the same data.
// Prints, per case, the pixels each side visits, its megapixels per second on them, and the
// ratio of pixman's time to ours for the same picture (an affine bilinear OVER composite); a
// ratio above 1 is faster.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <functional>
#include <vector>

#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "raster/TriangleStrip.h"

#include "bench/BenchSupport.h"

namespace {

class Texture : public RasterTexture {
public:
    Texture(int w, int h) : width(w), height(h), texels(static_cast<size_t>(w * h)) {
        // A sprite: an opaque disc with a soft rim and transparent corners, coloured by place.
        const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, radius = std::min(w, h) / 2.0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double d = std::hypot(x - cx, y - cy) / radius;
                const double a = d < 0.9 ? 1.0 : d > 1.0 ? 0.0 : (1.0 - d) * 10.0;
                const uint32_t alpha = static_cast<uint32_t>(a * 255.0);
                texels[static_cast<size_t>(y * w + x)] =
                    alpha << 24 | static_cast<uint32_t>(x * 255 / w) << 16 | static_cast<uint32_t>(y * 255 / h) << 8 | 0x60;
            }
        }
    }
    void AnalyzeAlpha() override {}
    uint32_t* GetBits() override { return texels.data(); }
    int32_t GetTextureWidth() const override { return width; }
    int32_t GetTextureHeight() const override { return height; }
    bool GetHasTransparency() const override { return true; }
    bool GetHasPartialAlpha() const override { return true; }

    int width, height;
    std::vector<uint32_t> texels;
};

constexpr int kDestWidth = 1024, kDestHeight = 768;
constexpr double kAngle = 0.35;  // radians

// The image's corners rotated about the destination centre, as an image draws through a
// matrix; `cells` > 1 splits it into a grid drawn as one strip per row of cells.
std::vector<std::vector<TriVertex>> RotatedStrips(int w, int h, int cells) {
    const double c = std::cos(kAngle), s = std::sin(kAngle);
    auto vertex = [&](int i, int j) {
        const double px = -w / 2.0 + w * i / static_cast<double>(cells);
        const double py = -h / 2.0 + h * j / static_cast<double>(cells);
        TriVertex v;
        v.x = static_cast<float>(c * px - s * py + kDestWidth / 2.0 - 0.5);
        v.y = static_cast<float>(s * px + c * py + kDestHeight / 2.0 - 0.5);
        v.u = static_cast<float>(i) / static_cast<float>(cells);
        v.v = static_cast<float>(j) / static_cast<float>(cells);
        v.color = 0xffffffff;
        return v;
    };
    std::vector<std::vector<TriVertex>> strips;
    for (int j = 0; j < cells; ++j) {
        std::vector<TriVertex> strip;
        for (int i = 0; i <= cells; ++i) {
            strip.push_back(vertex(i, j));
            strip.push_back(vertex(i, j + 1));
        }
        strips.push_back(strip);
    }
    return strips;
}

// One side of a comparison: the drawing, and the pixels it really visits.
struct Side {
    std::function<void()> draw;
    double pixels = 0;
    std::vector<uint32_t> dest;
    std::function<void()> release;
};

#if HAVE_PIXMAN
// pixman's affine bilinear OVER of the premultiplied image over its bounding box, the area
// pixman walks.
void PixmanSide(Texture& texture, pixman_format_code_t destFormat, Side& side, std::vector<uint32_t>& premultiplied) {
    premultiplied = bench::Premultiply(texture.texels);
    side.dest.assign(static_cast<size_t>(kDestWidth * kDestHeight), 0xff204060);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, texture.width, texture.height,
                                                   premultiplied.data(), texture.width * 4);
    pixman_image_t* dst = pixman_image_create_bits(destFormat, kDestWidth, kDestHeight, side.dest.data(), kDestWidth * 4);
    // Destination to source: rotate back about the destination centre onto the image centre.
    const double c = std::cos(kAngle), s = std::sin(kAngle);
    const double ox = kDestWidth / 2.0, oy = kDestHeight / 2.0;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(c);
    t.matrix[0][1] = pixman_double_to_fixed(s);
    t.matrix[0][2] = pixman_double_to_fixed(-c * ox - s * oy + texture.width / 2.0);
    t.matrix[1][0] = pixman_double_to_fixed(-s);
    t.matrix[1][1] = pixman_double_to_fixed(c);
    t.matrix[1][2] = pixman_double_to_fixed(s * ox - c * oy + texture.height / 2.0);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    // The rotated image's bounding box in the destination.
    const double hw = texture.width / 2.0, hh = texture.height / 2.0;
    const double ex = std::abs(c) * hw + std::abs(s) * hh, ey = std::abs(s) * hw + std::abs(c) * hh;
    const int x0 = std::max(0, static_cast<int>(ox - ex) - 1), y0 = std::max(0, static_cast<int>(oy - ey) - 1);
    const int x1 = std::min(kDestWidth, static_cast<int>(ox + ex) + 2);
    const int y1 = std::min(kDestHeight, static_cast<int>(oy + ey) + 2);
    side.pixels = static_cast<double>(x1 - x0) * (y1 - y0);
    side.draw = [=] {
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
    };
    side.release = [=] {
        pixman_image_unref(src);
        pixman_image_unref(dst);
    };
}
#endif

// Ours: the strips; its pixels are those its triangles cover, counted by drawing an opaque
// image of the same size once.
void RasterSide(Texture& texture, uint32_t format, int cells, Side& side) {
    const auto strips = RotatedStrips(texture.width, texture.height, cells);
    const IntRect clip(0, 0, kDestWidth, kDestHeight);
    Texture solid(texture.width, texture.height);
    for (uint32_t& t : solid.texels) t |= 0xFF000000u;
    std::vector<uint32_t> covered(static_cast<size_t>(kDestWidth * kDestHeight), 0);
    for (const auto& strip : strips)
        RasterizeTriangleStrip(clip, gWhiteColor, strip.data(), static_cast<int32_t>(strip.size()), &solid,
                               covered.data(), kDestWidth * 4, format, true, false);
    side.pixels = static_cast<double>(std::count_if(covered.begin(), covered.end(), [](uint32_t p) { return p != 0; }));
    side.dest.assign(static_cast<size_t>(kDestWidth * kDestHeight), 0xff204060);
    uint32_t* dest = side.dest.data();
    Texture* tex = &texture;
    side.draw = [=] {
        for (const auto& strip : strips)
            RasterizeTriangleStrip(clip, gWhiteColor, strip.data(), static_cast<int32_t>(strip.size()), tex, dest,
                                   kDestWidth * 4, format, true, false);
    };
}

}  // namespace

// An optional argument runs only the cases whose name contains it, and optionally only one
// image width (e.g. "strip 64") and the number of repetitions.
int main(int argc, char** argv) {
    InitSpanFunctionTable();
    const std::string only = argc > 1 ? argv[1] : "";
    const int onlyWidth = argc > 2 ? std::atoi(argv[2]) : 0;
    const int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ours: triangle rasterizer span loops; ");
    bench::PrintPixmanIsa();
    std::printf("Medians of %d interleaved repetitions; px: the pixels each side visits for one drawing.\n", reps);
    const int sizes[][2] = {{64, 64}, {256, 256}, {1024, 768}};
    struct Case {
        const char* name;
        uint32_t format;
        int cells;
    };
    const Case cases[] = {
        {"rotated bilinear draw, 0x8888 dest", 0x8888, 1},
        {"rotated bilinear draw, 0x888 dest", 0x888, 1},
        {"bilinear triangle strip 8x8 cells, 0x8888", 0x8888, 8},
        {"bilinear triangle strip 8x8 cells, 0x888", 0x888, 8},
    };
    for (const Case& c : cases) {
        if (std::string(c.name).find(only) == std::string::npos) continue;
        for (const auto& size : sizes) {
            if (onlyWidth && size[0] != onlyWidth) continue;
            Texture texture(size[0], size[1]);
            Side ours, theirs;
            RasterSide(texture, c.format, c.cells, ours);
#if HAVE_PIXMAN
            std::vector<uint32_t> premultiplied;
            PixmanSide(texture, c.format == 0x8888 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, theirs, premultiplied);
#endif
            // The sides in turns; ratio: the median over repetitions of pixman's time / ours.
            const auto t = bench::Interleave({ours.draw, theirs.draw}, reps, 0.04);
            std::printf("%-44s %4dx%-4d ours %7.0f px %8.1f Mpx/s", c.name, size[0], size[1], ours.pixels,
                        ours.pixels / bench::Median(t[0]) / 1e6);
            if (theirs.draw)
                std::printf("  pixman %7.0f px %8.1f Mpx/s  ratio %.2f", theirs.pixels,
                            theirs.pixels / bench::Median(t[1]) / 1e6, bench::MedianRatio(t[0], t[1]));
            std::printf("\n");
            if (theirs.release) theirs.release();
        }
    }
    return 0;
}
