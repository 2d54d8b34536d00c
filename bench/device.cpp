// The software 3D device as the frame path: textured quads (bilinear, blended, with a white,
// alpha-only or coloured diffuse) against pixman's fast paths for the same maths, one-to-one
// texel copies against pixman's untransformed OVER, and a typical game screen (background,
// sprites, text of an image font, present) against pixman composing the same scene.
//   bench_device [reps [quads|screen [text]]]   (text: only the quad cases whose name holds it)
// One line per case with "ratio" (pixman's time / ours, above 1 is faster). Sides are timed in
// turns by the thread's processor time; figures are medians over the repetitions, ratios
// medians of per-repetition ratios.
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
#include "devices/d3d/PaletteRows.h"
#include "devices/d3d/SpanRows.h"
#include "devices/display/DirectDraw.h"
#include "framework/VornAppBase.h"
#include "graphics/context/Graphics.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/ImageFont.h"
#include "platform/DebugOutput.h"

#include "bench/BenchSupport.h"

using namespace platform;

namespace {

using Clock = bench::ThreadClock;
using bench::Interleave;
using bench::Median;
using bench::MedianRatio;
using bench::Premultiply;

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

    // An 8-bit texture of `indices` into `palette` (256 entries with alpha), as the game's
    // pictures of 256 colours or fewer become.
    DisplaySurfacePtr PaletteTexture(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette, int w,
                                     int h) {
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.width = static_cast<uint32_t>(w);
        desc.height = static_cast<uint32_t>(h);
        desc.caps = DDSCAPS_TEXTURE;
        desc.pixelFormat = {DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0};
        DisplaySurfacePtr t;
        dd->CreateSurface(desc, &t);
        std::shared_ptr<DisplayPalette> entries;
        dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, palette.data(), &entries);
        if (t) t->SetPalette(entries);
        DDSurfaceDesc lock;
        if (t && Succeeded(t->Lock(nullptr, &lock, DDLOCK_WAIT))) {
            for (int y = 0; y < h; ++y) std::memcpy(static_cast<uint8_t*>(lock.surface) + y * lock.pitch, indices.data() + y * w, w);
            t->Unlock(nullptr);
        }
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

enum class Diffuse { kWhite, kAlphaOnly, kColoured };

#if HAVE_PIXMAN
// pixman's solid mask for a diffuse colour 0xAARRGGBB: none for white, the alpha alone (its
// OVER 8888 x n path) for an alpha-only colour, and the colour premultiplied by its alpha as
// a component-alpha mask otherwise.
pixman_image_t* MaskFor(Diffuse diffuse, uint32_t argb) {
    if (diffuse == Diffuse::kWhite) return nullptr;
    const uint32_t a = argb >> 24;
    auto channel = [&](int shift) { return static_cast<uint16_t>(((argb >> shift) & 0xFF) * a / 255 * 257); };
    const pixman_color_t c{channel(16), channel(8), channel(0), static_cast<uint16_t>(a * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    if (diffuse == Diffuse::kColoured) pixman_image_set_component_alpha(mask, 1);
    return mask;
}
#endif

// `count` quads of one w x h texture; bilinear at fractional positions, or one texel per pixel
// at whole positions (the device's texel-copy path).
// With `palette`, the device reads an 8-bit texture of 256 of the texels' colours (alpha kept in
// 16 steps) and pixman the same colours as 32-bit texels.
std::string gOnly;  // run only the quad cases whose name holds this

void QuadCase(const char* name, std::vector<uint32_t> texels, int w, int h, int count, Diffuse diffuse, bool oneToOne,
              int reps, bool palette = false) {
    if (std::string(name).find(gOnly) == std::string::npos) return;
    DeviceRig rig;
    if (palette) {
        std::vector<uint32_t> entries(256);
        for (uint32_t e = 0; e < 256; ++e) {
            const uint32_t a = (e >> 4) * 17, c = (e & 15) * 17;
            entries[e] = a << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A);
        }
        std::vector<uint8_t> indices(texels.size());
        for (size_t i = 0; i < texels.size(); ++i) {
            indices[i] = static_cast<uint8_t>((texels[i] >> 28) << 4 | ((texels[i] >> 12) & 15));
            texels[i] = entries[indices[i]];
        }
        rig.device->SetTexture(0, rig.PaletteTexture(indices, entries, w, h));
    } else {
        rig.device->SetTexture(0, rig.Texture(texels, w, h));
    }
    const uint32_t color = diffuse == Diffuse::kWhite ? 0xFFFFFFFF : diffuse == Diffuse::kAlphaOnly ? 0xA0FFFFFF : 0xE0FFC0A0;
    const float fx = oneToOne ? 0.0f : 0.37f, fy = oneToOne ? 0.0f : 0.61f;
    auto X = [&](int i) { return (i * 37) % (1025 - w); };
    auto Y = [&](int i) { return (i * 53) % (769 - h); };
    auto ours = [&] {
        for (int i = 0; i < count; ++i)
            rig.Draw(static_cast<float>(X(i)) + fx - 0.5f, static_cast<float>(Y(i)) + fy - 0.5f, static_cast<float>(w),
                     static_cast<float>(h), color);
    };
    std::function<void()> theirs;
#if HAVE_PIXMAN
    std::vector<uint32_t> src = Premultiply(texels), dst(1024 * 768, 0xFF204060);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, src.data(), w * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, dst.data(), 1024 * 4);
    pixman_image_t* mask = MaskFor(diffuse, color);
    if (!oneToOne) {
        pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_transform_t t;
        pixman_transform_init_translate(&t, pixman_double_to_fixed(-fx), pixman_double_to_fixed(-fy));
        pixman_image_set_transform(s, &t);
    }
    theirs = [&] {
        for (int i = 0; i < count; ++i) pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, X(i), Y(i), w, h);
    };
#endif
    const bool wide = platform::d3d::WideSpanRows(), indexed = platform::d3d::IndexedVectors();
    auto oursSse2 = [&] {
        platform::d3d::UseWideSpanRows(false);
        platform::d3d::UseIndexedVectors(false);
        ours();
        platform::d3d::UseIndexedVectors(indexed);
        platform::d3d::UseWideSpanRows(wide);
    };
    const auto t = Interleave({ours, theirs, oursSse2}, reps, 0.05);
    const double px = static_cast<double>(w) * h * count;
    std::printf("%-58s device %8.1f Mpx/s", name, px / Median(t[0]) / 1e6);
    if (theirs)
        std::printf("  pixman %8.1f Mpx/s  ratio %.2f  sse2-ratio %.2f", px / Median(t[1]) / 1e6, MedianRatio(t[0], t[1]),
                    MedianRatio(t[2], t[1]));
    std::printf("\n");
#if HAVE_PIXMAN
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(s);
    pixman_image_unref(d);
#endif
}

// ---- The typical screen ----

constexpr int kGlyphW = 11, kGlyphH = 16, kGlyphs = 26;

// A strip of 26 glyphs drawn with antialiased strokes (each letter its own set of bars, bowls
// and diagonals): mostly transparent, opaque cores, translucent edges, as a font's glyphs are.
std::vector<uint32_t> MakeGlyphStrip() {
    std::vector<uint32_t> p(static_cast<size_t>(kGlyphW) * kGlyphs * kGlyphH, 0);
    for (int g = 0; g < kGlyphs; ++g) {
        struct Seg { double x0, y0, x1, y1; };
        std::vector<Seg> segs;
        if (g % 2 == 0) segs.push_back({2, 3, 2, 13});                    // stem
        if (g % 3 == 0) segs.push_back({2, 3, 8, 3});                     // top bar
        if (g % 3 == 1) segs.push_back({2, 13, 8, 13});                   // base
        if (g % 4 == 1) segs.push_back({2, 13, 8, 3});                    // diagonal
        if (g % 5 == 2) segs.push_back({8, 3, 8, 13});                    // right stem
        if (g % 2 == 1) segs.push_back({2, 8, 8, 8});                     // middle
        for (int y = 0; y < kGlyphH; ++y)
            for (int x = 0; x < kGlyphW; ++x) {
                double best = 1e9;
                for (const Seg& s : segs) {
                    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len2 = dx * dx + dy * dy;
                    double t = len2 > 0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / len2 : 0;
                    t = std::clamp(t, 0.0, 1.0);
                    best = std::min(best, std::hypot(x - s.x0 - t * dx, y - s.y0 - t * dy));
                }
                if (g % 3 == 2) best = std::min(best, std::fabs(std::hypot(x - 5.0, y - 10.0) - 3.0));  // bowl
                const double cover = std::clamp(1.6 - best, 0.0, 1.0);
                p[static_cast<size_t>(y) * kGlyphW * kGlyphs + g * kGlyphW + x] =
                    static_cast<uint32_t>(cover * 255 + 0.5) << 24 | 0xFFFFFF;
            }
    }
    return p;
}

std::string TempPath(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/vorn-bench-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + name;
}

// A PNG of the pixels loaded back through the application, as the game loads its pictures.
std::unique_ptr<DDImage> LoadAsGame(VornAppBase& app, const std::vector<uint32_t>& pixels, int w, int h) {
    ImageLib::Image file;
    file.Create(w, h);
    std::memcpy(file.GetBits(), pixels.data(), pixels.size() * 4);
    const std::string path = TempPath("image.png");
    ImageLib::WritePNG(path, file);
    std::unique_ptr<DDImage> image(app.GetImage(path, false));
    std::remove(path.c_str());
    return image;
}

struct Split {
    double background = 0, sprites = 0, text = 0, present = 0;
    double Total() const { return background + sprites + text + present; }
};

constexpr int kLines = 24;
const char16_t* const kLine = u"the quick brown fox jumps over lazy dogs";

// With `paletteGlyphs` the font's picture is kept as palette indices, as the game's font loader
// keeps every layer picture it reads; otherwise its glyphs are 32-bit textures.
void GameScreen(int reps, bool paletteGlyphs) {
    HeadlessPresenter window(1024, 768);  // outlives the application's display
    VornAppBase app;
    app.mWidth = 1024;
    app.mHeight = 768;
    app.mAuto3D = true;
    auto* display = new DDInterface(&app);  // the application object deletes it
    app.mDDInterface = display;
    if (display->Init(&window, true) != 0 || !display->mIs3D) {
        std::printf("game screen: 3D did not start: %s\n", display->mErrorString.c_str());
        return;
    }
    const std::vector<uint32_t> backgroundPixels = bench::MakeOpaque(1024, 768), spritePixels = bench::MakeSprite(64, 64);
    const std::vector<uint32_t> glyphPixels = MakeGlyphStrip();
    auto background = LoadAsGame(app, backgroundPixels, 1024, 768);
    auto sprite = LoadAsGame(app, spritePixels, 64, 64);
    auto glyphs = LoadAsGame(app, glyphPixels, kGlyphW * kGlyphs, kGlyphH);
    std::string widths = "4 13\n";
    for (int g = 0; g < kGlyphs; ++g) widths += std::string(1, static_cast<char>('a' + g)) + " " + std::to_string(kGlyphW) + "\n";
    const std::string widthPath = TempPath("widths.txt");
    if (FILE* f = std::fopen(widthPath.c_str(), "w")) {
        std::fputs(widths.c_str(), f);
        std::fclose(f);
    }
    if (glyphs && paletteGlyphs) glyphs->ConvertToPalette();
    ImageFont font(glyphs.get(), widthPath);
    std::remove(widthPath.c_str());
    if (!background || !sprite || !glyphs || !font.IsLoaded()) {
        std::printf("game screen: images or font did not load\n");
        return;
    }
    DDImage& screen = *display->GetScreenImage();
    Graphics g(&screen);
    g.SetFont(&font);
    const RgbaColor textColour(255, 240, 200);
    long frame = 0;
    int sprites = 60;
    Split split;
    auto ours = [&] {
        const auto t0 = Clock::now();
        g.DrawImage(background.get(), 0, 0);
        const auto t1 = Clock::now();
        for (int i = 0; i < sprites; ++i) g.DrawImage(sprite.get(), static_cast<int>((i * 97 + frame) % 960), (i * 61) % 704);
        const auto t2 = Clock::now();
        g.SetColor(textColour);
        for (int line = 0; line < kLines; ++line) g.DrawString(kLine, 40, 60 + line * 20);
        const auto t3 = Clock::now();
        display->Redraw(nullptr);
        const auto t4 = Clock::now();
        split.background += std::chrono::duration<double>(t1 - t0).count();
        split.sprites += std::chrono::duration<double>(t2 - t1).count();
        split.text += std::chrono::duration<double>(t3 - t2).count();
        split.present += std::chrono::duration<double>(t4 - t3).count();
        ++frame;
    };
    std::function<void()> theirs;
#if HAVE_PIXMAN
    // The same scene: background copied, sprites and glyphs (tinted, a component-alpha solid
    // mask) composited over, the frame copied out as the present.
    std::vector<uint32_t> pBackground = backgroundPixels, pSprite = Premultiply(spritePixels),
                          pGlyphs = Premultiply(glyphPixels), frameBits(1024 * 768), shown(1024 * 768);
    pixman_image_t* pb = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, pBackground.data(), 1024 * 4);
    pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, pSprite.data(), 64 * 4);
    pixman_image_t* pg = pixman_image_create_bits(PIXMAN_a8r8g8b8, kGlyphW * kGlyphs, kGlyphH, pGlyphs.data(),
                                                  kGlyphW * kGlyphs * 4);
    pixman_image_t* pf = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, frameBits.data(), 1024 * 4);
    pixman_image_t* pw = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, shown.data(), 1024 * 4);
    const pixman_color_t tint{255 * 257, 240 * 257, 200 * 257, 0xFFFF};
    pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
    pixman_image_set_component_alpha(mask, 1);
    const std::u16string line = kLine;
    theirs = [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, pb, nullptr, pf, 0, 0, 0, 0, 0, 0, 1024, 768);
        for (int i = 0; i < sprites; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, ps, nullptr, pf, 0, 0, 0, 0, static_cast<int>((i * 97 + frame) % 960),
                                     (i * 61) % 704, 64, 64);
        for (int l = 0; l < kLines; ++l)
            for (size_t c = 0; c < line.size(); ++c)
                if (line[c] != u' ')
                    pixman_image_composite32(PIXMAN_OP_OVER, pg, mask, pf, (line[c] - u'a') * kGlyphW, 0, 0, 0,
                                             40 + static_cast<int>(c) * kGlyphW, 60 + l * 20 - 13, kGlyphW, kGlyphH);
        pixman_image_composite32(PIXMAN_OP_SRC, pf, nullptr, pw, 0, 0, 0, 0, 0, 0, 1024, 768);
    };
#endif
    for (int count : {30, 60, 120, 240}) {
        sprites = count;
        ours();  // the first frame makes the textures
        if (theirs) theirs();
        std::vector<double> oursSeconds, theirSeconds, ratios, parts[4];
        for (int r = 0; r < reps; ++r) {
            split = Split{};
            long frames = 0;
            const auto start = Clock::now();
            do {
                ours();
                ++frames;
            } while (std::chrono::duration<double>(Clock::now() - start).count() < 0.1);
            const double perFrame = split.Total() / frames;
            oursSeconds.push_back(perFrame);
            const double shares[4] = {split.background, split.sprites, split.text, split.present};
            for (int k = 0; k < 4; ++k) parts[k].push_back(shares[k] / frames);
            if (theirs) {
                theirSeconds.push_back(bench::SecondsPerCall(theirs, 0.1));
                ratios.push_back(theirSeconds.back() / perFrame);
            }
        }
        std::printf("game screen %3d sprites, %d %s glyphs: %6.0f frames/s", count, kLines * 33,
                    paletteGlyphs ? "palette" : "32-bit", 1.0 / Median(oursSeconds));
        if (theirs) std::printf("  pixman %6.0f frames/s  ratio %.2f", 1.0 / Median(theirSeconds), Median(ratios));
        std::printf("  ms: background %.3f sprites %.3f text %.3f present %.3f\n", Median(parts[0]) * 1e3,
                    Median(parts[1]) * 1e3, Median(parts[2]) * 1e3, Median(parts[3]) * 1e3);
    }
#if HAVE_PIXMAN
    pixman_image_unref(mask);
    pixman_image_unref(pb);
    pixman_image_unref(ps);
    pixman_image_unref(pg);
    pixman_image_unref(pf);
    pixman_image_unref(pw);
#endif
    g.SetFont(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // Line-buffered, so that nothing is lost when the output goes to a file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    platform::SetDebugOutputHook([](const std::string&) {});
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string which = argc > 2 ? argv[2] : "all";
    gOnly = argc > 3 ? argv[3] : "";
    std::printf("ours: software 3D device, span rows %s, palette lookups %s (the best the processor has); ",
                platform::d3d::WideSpanRows() ? "AVX2" : "SSE2",
                platform::d3d::IndexedVectors() ? "AVX-512 VBMI" : "one entry at a time");
    bench::PrintPixmanIsa();
    std::printf("Timed by %s.\n", bench::ThreadClock::Name());
    if (which != "screen") {
        const auto sprite128 = bench::MakeSprite(128, 128), clear128 = bench::MakeTranslucent(128, 128);
        const auto sprite256 = bench::MakeSprite(256, 256), clear256 = bench::MakeTranslucent(256, 256);
        const struct {
            Diffuse diffuse;
            const char* label;
        } diffuses[] = {{Diffuse::kWhite, "white, pixman OVER"},
                        {Diffuse::kAlphaOnly, "alpha A0, pixman OVER solid mask"},
                        {Diffuse::kColoured, "E0FFC0A0, pixman OVER CA mask"}};
        for (const auto& d : diffuses) {
            QuadCase((std::string("bilinear 128 sprite x40, ") + d.label).c_str(), sprite128, 128, 128, 40, d.diffuse,
                     false, reps);
            QuadCase((std::string("bilinear 128 translucent x40, ") + d.label).c_str(), clear128, 128, 128, 40,
                     d.diffuse, false, reps);
        }
        QuadCase("texel copy 256 sprite x8, white", sprite256, 256, 256, 8, Diffuse::kWhite, true, reps);
        QuadCase("texel copy 256 translucent x8, white", clear256, 256, 256, 8, Diffuse::kWhite, true, reps);
        QuadCase("texel copy 256 translucent x8, alpha A0", clear256, 256, 256, 8, Diffuse::kAlphaOnly, true, reps);
        QuadCase("palette bilinear 128 sprite x40, white", sprite128, 128, 128, 40, Diffuse::kWhite, false, reps, true);
        QuadCase("palette texel copy 256 sprite x8, white", sprite256, 256, 256, 8, Diffuse::kWhite, true, reps, true);
        QuadCase("background 1024x768 bilinear, coloured", bench::MakeOpaque(1024, 768), 1024, 768, 1,
                 Diffuse::kColoured, false, reps);
    }
    if (which != "quads") {
        GameScreen(reps, true);
        GameScreen(reps, false);
    }
    return 0;
}
