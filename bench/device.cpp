// The software 3D device as the frame path: textured quads (bilinear, blended, with a white,
// alpha-only or coloured diffuse) against pixman's fast paths for the same maths, one-to-one
// texel copies against pixman's untransformed OVER, small pictures and glyph runs drawn through
// the drawing context as the game draws them, and a typical game screen (background, sprites,
// text of an image font, present) against pixman composing the same scene with its fastest
// glyph form.
//   bench_device [reps [all|quads|small|screen [text]]]   (text: only the quad or small cases whose name holds it)
// One line per case with "ratio" (pixman's time / ours, above 1 is faster) and the instruction
// set of each side. Sides are timed in turns by the thread's processor time; figures are
// medians over the repetitions, ratios medians of per-repetition ratios.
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
#include "bench/ScreenScene.h"

using namespace platform;

namespace {

using Clock = bench::ThreadClock;
using bench::Interleave;
using bench::Median;
using bench::MedianRatio;
using bench::Premultiply;
using bench::GameDisplay;
using bench::kGlyphW;
using bench::kLine;
using bench::kLines;
using bench::kTextColour;
using bench::SpriteX;
using bench::SpriteY;
#if HAVE_PIXMAN
using bench::PixmanScene;
#endif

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

// The instruction set our side draws with: the span rows' width and the palette lookups.
std::string OursIsa() {
    const char* rows = !platform::d3d::WideSpanRows() ? "SSE2" : platform::d3d::SpanRowsAvx512() ? "AVX2+AVX-512BW" : "AVX2";
    return std::string(rows) + (platform::d3d::IndexedVectors() ? "+VBMI" : "");
}

#if HAVE_PIXMAN
// pixman's solid mask for a diffuse colour 0xAARRGGBB: none for white, the alpha alone (its
// OVER 8888 x n path) for an alpha-only colour, and the colour premultiplied by its alpha as
// a component-alpha mask otherwise (used to tint the source into a scratch picture).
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
    // A coloured diffuse gives the same picture on pixman's side in two steps: the sampled
    // source times the colour (SRC through the component-alpha mask) into a scratch picture,
    // then that over the frame.
    std::vector<uint32_t> scratchBits;
    pixman_image_t* scratch = nullptr;
    if (diffuse == Diffuse::kColoured) {
        scratchBits.assign(static_cast<size_t>(w) * h, 0);
        scratch = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, scratchBits.data(), w * 4);
    }
    theirs = [&] {
        for (int i = 0; i < count; ++i) {
            if (scratch != nullptr) {
                pixman_image_composite32(PIXMAN_OP_SRC, s, mask, scratch, 0, 0, 0, 0, 0, 0, w, h);
                pixman_image_composite32(PIXMAN_OP_OVER, scratch, nullptr, d, 0, 0, 0, 0, X(i), Y(i), w, h);
            } else {
                pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, X(i), Y(i), w, h);
            }
        }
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
    std::printf("  isa ours %s (sse2-ratio: SSE2) pixman %s\n", OursIsa().c_str(), bench::PixmanIsa());
#if HAVE_PIXMAN
    if (scratch) pixman_image_unref(scratch);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(s);
    pixman_image_unref(d);
#endif
}

// ---- The typical screen ----


struct Split {
    double background = 0, sprites = 0, text = 0, present = 0;
    double Total() const { return background + sprites + text + present; }
};

// The typical screen: background, sprites, 792 glyphs, present.
void GameScreen(int reps, bool paletteGlyphs) {
    GameDisplay d(paletteGlyphs);
    if (!d.ok) return;
    Graphics g(&d.Screen());
    g.SetFont(d.font.get());
    long frame = 0;
    int sprites = 60;
    Split split;
    auto ours = [&] {
        const auto t0 = Clock::now();
        g.DrawImage(d.background.get(), 0, 0);
        const auto t1 = Clock::now();
        for (int i = 0; i < sprites; ++i) g.DrawImage(d.sprite.get(), SpriteX(i, frame, 64), SpriteY(i, 64));
        const auto t2 = Clock::now();
        g.SetColor(kTextColour);
        for (int line = 0; line < kLines; ++line) g.DrawString(kLine, 40, 60 + line * 20);
        const auto t3 = Clock::now();
        d.display->Redraw(nullptr);
        const auto t4 = Clock::now();
        split.background += std::chrono::duration<double>(t1 - t0).count();
        split.sprites += std::chrono::duration<double>(t2 - t1).count();
        split.text += std::chrono::duration<double>(t3 - t2).count();
        split.present += std::chrono::duration<double>(t4 - t3).count();
        ++frame;
    };
    std::function<void()> theirs;
#if HAVE_PIXMAN
    // The same scene: background copied, sprites and glyphs composited over, the frame copied
    // out as the present.
    PixmanScene p(d);
    theirs = [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, p.pb, nullptr, p.pf, 0, 0, 0, 0, 0, 0, 1024, 768);
        for (int i = 0; i < sprites; ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, p.ps, nullptr, p.pf, 0, 0, 0, 0, SpriteX(i, frame, 64),
                                     SpriteY(i, 64), 64, 64);
        p.Text();
        pixman_image_composite32(PIXMAN_OP_SRC, p.pf, nullptr, p.pw, 0, 0, 0, 0, 0, 0, 1024, 768);
    };
    std::printf("game screen, pixman's text: %s\n", p.TextForm());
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
        std::printf("  ms: background %.3f sprites %.3f text %.3f present %.3f  isa ours %s pixman %s\n",
                    Median(parts[0]) * 1e3, Median(parts[1]) * 1e3, Median(parts[2]) * 1e3, Median(parts[3]) * 1e3,
                    OursIsa().c_str(), bench::PixmanIsa());
    }
    g.SetFont(nullptr);
}

// Small pictures (16 x 16 and 32 x 32 sprites, 32-bit and palette) drawn one call each through
// the drawing context onto the 3D screen, as the game draws icons, against pixman compositing
// each one over; and the typical screen's text alone, 792 glyphs in 24 runs, against pixman's
// fastest glyph form.
void SmallDraws(int reps) {
    for (bool palette : {false, true}) {
        GameDisplay d(palette);
        if (!d.ok) return;
        if (palette)
            for (auto& s : d.small) s->ConvertToPalette();
        Graphics g(&d.Screen());
        g.SetFont(d.font.get());
        g.DrawImage(d.background.get(), 0, 0);
#if HAVE_PIXMAN
        PixmanScene p(d);
#endif
        constexpr int kCount = 256;
        for (int k = 0; k < 2 && std::string("small pictures").find(gOnly) != std::string::npos; ++k) {
            const int size = k == 0 ? 16 : 32;
            DDImage* picture = d.small[k].get();
            long frame = 0;
            auto ours = [&] {
                for (int i = 0; i < kCount; ++i) g.DrawImage(picture, SpriteX(i, frame, size), SpriteY(i, size));
                d.display->mD3DInterface->Flush();
                ++frame;
            };
            std::function<void()> theirs;
#if HAVE_PIXMAN
            theirs = [&] {
                for (int i = 0; i < kCount; ++i)
                    pixman_image_composite32(PIXMAN_OP_OVER, p.psmall[k], nullptr, p.pf, 0, 0, 0, 0,
                                             SpriteX(i, frame, size), SpriteY(i, size), size, size);
            };
#endif
            const auto t = Interleave({ours, theirs}, reps, 0.05);
            std::printf("small pictures %2dx%-2d %-7s x%d: %7.0f ns a picture", size, size, palette ? "palette" : "32-bit",
                        kCount, Median(t[0]) / kCount * 1e9);
            if (theirs)
                std::printf("  pixman %7.0f ns  ratio %.2f", Median(t[1]) / kCount * 1e9, MedianRatio(t[0], t[1]));
            std::printf("  isa ours %s pixman %s\n", OursIsa().c_str(), bench::PixmanIsa());
        }
        if (std::string("glyph runs").find(gOnly) == std::string::npos) continue;
        auto ours = [&] {
            g.SetColor(kTextColour);
            for (int line = 0; line < kLines; ++line) g.DrawString(kLine, 40, 60 + line * 20);
            d.display->mD3DInterface->Flush();
        };
        std::function<void()> theirs;
#if HAVE_PIXMAN
        theirs = [&] { p.Text(); };
#endif
        const auto t = Interleave({ours, theirs}, reps, 0.05);
        std::printf("glyph runs, %d %s glyphs: %7.3f ms", kLines * 33, palette ? "palette" : "32-bit",
                    Median(t[0]) * 1e3);
        if (theirs)
            std::printf("  pixman %7.3f ms (%s)  ratio %.2f", Median(t[1]) * 1e3, p.TextForm(), MedianRatio(t[0], t[1]));
        std::printf("  isa ours %s pixman %s\n", OursIsa().c_str(), bench::PixmanIsa());
        g.SetFont(nullptr);
    }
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
                !platform::d3d::WideSpanRows() ? "SSE2" : platform::d3d::SpanRowsAvx512() ? "AVX2 (narrow rectangles AVX-512BW)" : "AVX2",
                platform::d3d::IndexedVectors() ? "AVX-512 VBMI" : "one entry at a time");
    bench::PrintPixmanIsa();
    std::printf("Timed by %s.\n", bench::ThreadClock::Name());
    if (which == "all" || which == "quads") {
        const auto sprite128 = bench::MakeSprite(128, 128), clear128 = bench::MakeTranslucent(128, 128);
        const auto sprite256 = bench::MakeSprite(256, 256), clear256 = bench::MakeTranslucent(256, 256);
        const struct {
            Diffuse diffuse;
            const char* label;
        } diffuses[] = {{Diffuse::kWhite, "white, pixman OVER"},
                        {Diffuse::kAlphaOnly, "alpha A0, pixman OVER solid mask"},
                        {Diffuse::kColoured, "E0FFC0A0, pixman SRC x CA tint, OVER"}};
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
    if (which == "all" || which == "small") SmallDraws(reps);
    if (which == "all" || which == "screen") {
        GameScreen(reps, true);
        GameScreen(reps, false);
    }
    return 0;
}
