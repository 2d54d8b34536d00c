#pragma once
// The typical game screen's pieces for the device benchmark: a glyph strip and its image font,
// the pictures loaded as the game loads them onto the application's 3D screen, and pixman's side
// of the same scene (its pictures premultiplied, and the glyphs in pixman's fastest form that
// gives the same pixels). Included by one benchmark program only.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchSupport.h"
#include "framework/VornAppBase.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/text/ImageFont.h"
#include "platform/DisplayPresenter.h"

namespace bench {

constexpr int kGlyphW = 11, kGlyphH = 16, kGlyphs = 26;

// A strip of 26 glyphs drawn with antialiased strokes (each letter its own set of bars, bowls
// and diagonals): mostly transparent, opaque cores, translucent edges, as a font's glyphs are.
inline std::vector<uint32_t> MakeGlyphStrip() {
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

inline std::string TempPath(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/vorn-bench-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + name;
}

// A PNG of the pixels loaded back through the application, as the game loads its pictures.
inline std::unique_ptr<DDImage> LoadAsGame(VornAppBase& app, const std::vector<uint32_t>& pixels, int w, int h) {
    ImageLib::Image file;
    file.Create(w, h);
    std::memcpy(file.GetBits(), pixels.data(), pixels.size() * 4);
    const std::string path = TempPath("image.png");
    ImageLib::WritePNG(path, file);
    std::unique_ptr<DDImage> image(app.GetImage(path, false));
    std::remove(path.c_str());
    return image;
}

// The application's 1024 x 768 screen in 3D mode with the benchmark's pictures loaded as the game
// loads them: a background, a 64 x 64 sprite, 16 x 16 and 32 x 32 sprites, and an image font of
// the glyph strip (its picture kept as palette indices with `paletteGlyphs`, as the game's font
// loader keeps every layer picture it reads; otherwise 32-bit).
struct GameDisplay {
    platform::HeadlessPresenter window{1024, 768};  // outlives the application's display
    VornAppBase app;
    DDInterface* display = nullptr;  // the application object deletes it
    std::vector<uint32_t> backgroundPixels, spritePixels, glyphPixels, smallPixels[2];
    std::unique_ptr<DDImage> background, sprite, glyphs, small[2];
    std::unique_ptr<ImageFont> font;
    bool ok = false;

    explicit GameDisplay(bool paletteGlyphs) {
        app.mWidth = 1024;
        app.mHeight = 768;
        app.mAuto3D = true;
        display = new DDInterface(&app);
        app.mDDInterface = display;
        if (display->Init(&window, true) != 0 || !display->mIs3D) {
            std::printf("game screen: 3D did not start: %s\n", display->mErrorString.c_str());
            return;
        }
        backgroundPixels = bench::MakeOpaque(1024, 768);
        spritePixels = bench::MakeSprite(64, 64);
        glyphPixels = MakeGlyphStrip();
        smallPixels[0] = bench::MakeSprite(16, 16);
        smallPixels[1] = bench::MakeSprite(32, 32);
        background = LoadAsGame(app, backgroundPixels, 1024, 768);
        sprite = LoadAsGame(app, spritePixels, 64, 64);
        glyphs = LoadAsGame(app, glyphPixels, kGlyphW * kGlyphs, kGlyphH);
        small[0] = LoadAsGame(app, smallPixels[0], 16, 16);
        small[1] = LoadAsGame(app, smallPixels[1], 32, 32);
        std::string widths = "4 13\n";
        for (int g = 0; g < kGlyphs; ++g)
            widths += std::string(1, static_cast<char>('a' + g)) + " " + std::to_string(kGlyphW) + "\n";
        const std::string widthPath = TempPath("widths.txt");
        if (FILE* f = std::fopen(widthPath.c_str(), "w")) {
            std::fputs(widths.c_str(), f);
            std::fclose(f);
        }
        if (glyphs && paletteGlyphs) glyphs->ConvertToPalette();
        if (glyphs) font = std::make_unique<ImageFont>(glyphs.get(), widthPath);
        std::remove(widthPath.c_str());
        ok = background && sprite && glyphs && small[0] && small[1] && font && font->IsLoaded();
        if (!ok) std::printf("game screen: images or font did not load\n");
    }
    DDImage& Screen() { return *display->GetScreenImage(); }
};

constexpr int kLines = 24;
const char16_t* const kLine = u"the quick brown fox jumps over lazy dogs";
const RgbaColor kTextColour(255, 240, 200);

// Where sprite i of a frame goes: scattered over the screen, moving with the frame.
inline int SpriteX(int i, long frame, int size) { return static_cast<int>((i * 97 + frame) % (1024 - size)); }
inline int SpriteY(int i, int size) { return (i * 61) % (768 - size); }

#if HAVE_PIXMAN
// pixman's side of a scene: the same pictures premultiplied, the frame and the window it is
// copied to, and the glyphs as an 8-bit coverage mask under a solid source of the text colour:
// the same pixels as our white glyphs tinted by that colour, in pixman's fastest forms for them
// (its glyph cache, composited without a mask, or each glyph by its own call with the solid
// source and the a8 mask: whichever is faster on this machine is used).
struct PixmanScene {
    std::vector<uint32_t> background, sprite, small[2], frame, shown;
    std::vector<uint8_t> coverage;  // the glyph strip's alpha, rows padded to 4 bytes
    int coverageStride = 0;
    pixman_image_t *pb = nullptr, *ps = nullptr, *psmall[2] = {nullptr, nullptr}, *pf = nullptr, *pw = nullptr,
                   *pg = nullptr, *solid = nullptr;
    pixman_glyph_cache_t* cache = nullptr;
    std::vector<pixman_glyph_t> glyphs;  // the typical screen's text, in the cache
    bool glyphCacheFaster = true;

    explicit PixmanScene(const GameDisplay& d) {
        background = d.backgroundPixels;
        sprite = bench::Premultiply(d.spritePixels);
        small[0] = bench::Premultiply(d.smallPixels[0]);
        small[1] = bench::Premultiply(d.smallPixels[1]);
        frame.assign(1024 * 768, 0xFF204060);
        shown.assign(1024 * 768, 0);
        pb = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, background.data(), 1024 * 4);
        ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, sprite.data(), 64 * 4);
        psmall[0] = pixman_image_create_bits(PIXMAN_a8r8g8b8, 16, 16, small[0].data(), 16 * 4);
        psmall[1] = pixman_image_create_bits(PIXMAN_a8r8g8b8, 32, 32, small[1].data(), 32 * 4);
        pf = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, frame.data(), 1024 * 4);
        pw = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1024, 768, shown.data(), 1024 * 4);
        const int stripW = kGlyphW * kGlyphs;
        coverageStride = (stripW + 3) / 4 * 4;
        coverage.assign(static_cast<size_t>(coverageStride) * kGlyphH, 0);
        for (int y = 0; y < kGlyphH; ++y)
            for (int x = 0; x < stripW; ++x)
                coverage[static_cast<size_t>(y) * coverageStride + x] =
                    static_cast<uint8_t>(d.glyphPixels[static_cast<size_t>(y) * stripW + x] >> 24);
        pg = pixman_image_create_bits(PIXMAN_a8, stripW, kGlyphH, reinterpret_cast<uint32_t*>(coverage.data()),
                                      coverageStride);
        const pixman_color_t colour{static_cast<uint16_t>(kTextColour.red * 257),
                                    static_cast<uint16_t>(kTextColour.green * 257),
                                    static_cast<uint16_t>(kTextColour.blue * 257), 0xFFFF};
        solid = pixman_image_create_solid_fill(&colour);
        cache = pixman_glyph_cache_create();
        pixman_glyph_cache_freeze(cache);
        std::vector<const void*> inCache(kGlyphs);
        for (int g = 0; g < kGlyphs; ++g) {
            pixman_image_t* one = pixman_image_create_bits(PIXMAN_a8, kGlyphW, kGlyphH, nullptr, 0);
            pixman_image_composite32(PIXMAN_OP_SRC, pg, nullptr, one, g * kGlyphW, 0, 0, 0, 0, 0, kGlyphW, kGlyphH);
            inCache[g] = pixman_glyph_cache_insert(cache, reinterpret_cast<void*>(static_cast<intptr_t>(g + 1)), nullptr,
                                                   0, 0, one);
            pixman_image_unref(one);
        }
        pixman_glyph_cache_thaw(cache);
        const std::u16string line = kLine;
        for (int l = 0; l < kLines; ++l)
            for (size_t c = 0; c < line.size(); ++c)
                if (line[c] != u' ')
                    glyphs.push_back({40 + static_cast<int>(c) * kGlyphW, 60 + l * 20 - 13, inCache[line[c] - u'a']});
        // Which glyph form is faster here.
        const auto t = bench::Interleave({[this] { TextByCache(); }, [this] { TextGlyphByGlyph(); }}, 5, 0.02);
        glyphCacheFaster = bench::Median(t[0]) <= bench::Median(t[1]);
    }
    ~PixmanScene() {
        for (pixman_image_t* i : {pb, ps, psmall[0], psmall[1], pf, pw, pg, solid})
            if (i != nullptr) pixman_image_unref(i);
        if (cache != nullptr) pixman_glyph_cache_destroy(cache);
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    void TextByCache() {
        pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, solid, pf, 0, 0, 0, 0, cache, static_cast<int>(glyphs.size()),
                                        glyphs.data());
    }
    void TextGlyphByGlyph() {
        const std::u16string_view line = kLine;
        for (int l = 0; l < kLines; ++l)
            for (size_t c = 0; c < line.size(); ++c)
                if (line[c] != u' ')
                    pixman_image_composite32(PIXMAN_OP_OVER, solid, pg, pf, 0, 0, (line[c] - u'a') * kGlyphW, 0,
                                             40 + static_cast<int>(c) * kGlyphW, 60 + l * 20 - 13, kGlyphW, kGlyphH);
    }
    void Text() {
        if (glyphCacheFaster)
            TextByCache();
        else
            TextGlyphByGlyph();
    }
    const char* TextForm() const {
        return glyphCacheFaster ? "glyph cache, no mask" : "one call a glyph, solid source and a8 mask";
    }
};
#endif

}  // namespace bench
