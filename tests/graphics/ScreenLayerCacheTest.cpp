/*
 * Draws the same layer twice over identical noise, once directly and once through the cache, and
 * requires equal surface bytes and equal drawing state afterwards. The noise differs from frame to
 * frame, so a kept picture that had absorbed some of the old background would show up as a
 * mismatch. Each test gets a fresh fixture with one cache, and the frames within a test build on
 * each other: whether a frame is copied depends on the frame before it. The copy counter tells a
 * copy from a drawing, which the pixels alone cannot.
 */
#include "graphics/display/ScreenLayerCache.h"

#include <cstring>

#include "graphics/context/Graphics.h"
#include "raster/TriVertex.h"
#include "tests/graphics/D3DFixture.h"

using namespace platform;

namespace {

// Mixes clear, two partial and opaque alphas in one picture. For example (1, 0) has k = 2 and
// gives 0x3C090000, while (5, 0) has k = 0 and gives 0x002D0000, a clear texel that still carries
// colour bits.
uint32_t Sprite(int x, int y) {
    const int k = (x * 7 + y * 3) % 5;
    const uint32_t alpha = k == 0 ? 0 : (k == 1 ? 0x80 : (k == 2 ? 0x3C : 0xFF));
    return alpha << 24 | ((x * 9) & 0xFF) << 16 | ((y * 11) & 0xFF) << 8 | ((x * y) & 0xFF);
}

// Swaps the axes and flips bits in each colour channel; the XOR mask has a zero top byte, so alpha
// stays that of the swapped position.
uint32_t OtherSprite(int x, int y) { return Sprite(y, x) ^ 0x00A0A0A0u; }

// One frame of a layer: a clear, then a picture scaled at a fractional position, then a state
// change the caller must see whether the layer was drawn or copied.
struct Layer {
    float x = 10.25f, y = 7.5f;
    uint32_t clear = 0xFF102030;  // opaque: nothing under the layer shows through
    bool unrecorded = false;      // also a plain blit, which the cache does not record
    int32_t translate = 0;
};

class ScreenLayerCacheTest : public D3DFixture {
protected:
    void SetUp() override {
        D3DFixture::SetUp();
        ASSERT_TRUE(Open());
        picture = MakeImage(40, 30, Sprite);
    }

    void TearDown() override {
        // The fixture's own members are destroyed only after TearDown has run, so waiting for the
        // destructor would be too late.
        picture.reset();  // before the application it belongs to
        D3DFixture::TearDown();
    }

    void DrawLayer(Graphics& g, const Layer& layer) {
        g.Translate(layer.translate, 0);
        g.SetColor(RgbaColor(layer.clear));
        // The fill starts at minus the translation, so on the context it still covers the whole
        // screen: with translate 3 it runs from -3 + 3 = 0 to kWidth.
        g.FillRect(-layer.translate, 0, kWidth, kHeight);
        // The 40 by 30 picture becomes 54.8 by 41.1, so with the fractional position its texels do
        // not line up with screen pixels.
        const float w = 40 * 1.37f, h = 30 * 1.37f, x = layer.x, y = layer.y;
        const TriVertex corners[4] = {{x, y, 0, 0, 0xFFFFFFFF},
                                      {x + w, y, 1, 0, 0xFFFFFFFF},
                                      {x + w, y + h, 1, 1, 0xFFFFFFFF},
                                      {x, y + h, 0, 1, 0xFFFFFFFF}};
        // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
        // rectangle.
        const TriVertex triangles[6] = {corners[0], corners[1], corners[2], corners[2], corners[3], corners[0]};
        g.DrawTrianglesTextured(picture.get(), triangles, 2);
        if (layer.unrecorded) g.DrawImage(picture.get(), 3, 4);
        // Nothing is drawn after these two settings; they exist so that a copied frame, too, has
        // to hand them on to the caller's context.
        g.SetColor(RgbaColor(9, 8, 7, 255));
        g.SetDrawMode(kDrawModeAdditive);
    }

    // The draw surface's bytes as they are.
    std::vector<uint8_t> Bytes() {
        // Drawing still queued in the renderer has to reach the surface before it is locked, or
        // the bytes would be those of an earlier moment.
        Renderer().Flush();
        DDSurfaceDesc desc;
        std::vector<uint8_t> out;
        if (Failed(display->mDrawSurface->Lock(nullptr, &desc, DDLOCK_READONLY))) return out;
        const auto* bytes = static_cast<const uint8_t*>(desc.surface);
        // Takes whole rows by pitch, so any padding at the row ends is part of the comparison. A
        // failed lock returns an empty vector.
        out.assign(bytes, bytes + static_cast<size_t>(desc.pitch) * desc.height);
        display->mDrawSurface->Unlock(nullptr);
        return out;
    }

    // Leaves different pixels on the screen before each drawing.
    void Scribble(uint32_t seed) {
        std::vector<uint32_t> noise(kWidth * kHeight);
        // The product is cut to 32 bits, which scatters neighbouring pixels; a new seed shifts
        // every value by 40503.
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint32_t>(i * 2654435761u + seed * 40503u);
        PaintBackground(noise);
    }

    // Draws the layer directly and through the cache over the same screen, another one each
    // frame; both must leave the same bytes and the same drawing state.
    void ExpectSameAsDrawn(const Layer& layer, const char* step) {
        SCOPED_TRACE(step);
        // The counter goes up once per comparison, and the second Scribble below reuses its value,
        // so both drawings start from the same noise.
        Scribble(++frame);
        Graphics drawn(&Screen());
        DrawLayer(drawn, layer);
        const std::vector<uint8_t> expected = Bytes();
        Scribble(frame);
        Graphics kept(&Screen());
        cache.Draw(kept, [&](Graphics& g) { DrawLayer(g, layer); });
        const std::vector<uint8_t> got = Bytes();
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
        EXPECT_EQ(kept.GetColor().ToArgb(), drawn.GetColor().ToArgb());
        EXPECT_EQ(kept.GetDrawMode(), drawn.GetDrawMode());
        EXPECT_EQ(kept.mTransX, drawn.mTransX);
        // The context must point at the screen again, wherever the cache had the layer drawn in
        // between.
        EXPECT_EQ(kept.mDestImage, &Screen());
    }

    std::unique_ptr<MemoryImage> picture;
    ScreenLayerCache cache;
    uint32_t frame = 0;
};

TEST_F(ScreenLayerCacheTest, CopiesTheSamePixelsUntilSomethingTheLayerDrawsChanges) {
    Layer layer;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool copied;
    };
    // The changes add up: each step keeps what the earlier ones altered. A frame is expected to be
    // copied only when nothing changed since the previous one.
    const Step steps[] = {
        {"first frame", [] {}, false},
        {"same frame", [] {}, true},
        {"picture moved by a quarter pixel", [&] { layer.x += 0.25f; }, false},
        {"still there", [] {}, true},
        {"other clear colour", [&] { layer.clear = 0xFF302010; }, false},
        {"context translated", [&] { layer.translate = 3; }, false},
        {"picture's texels changed",
         [&] {
             std::vector<uint32_t> bits(40 * 30);
             for (int y = 0; y < 30; ++y)
                 for (int x = 0; x < 40; ++x) bits[y * 40 + x] = OtherSprite(x, y);
             // Same image object, new texels: the cache has to notice the content changing, not
             // just the pointer. The later replacement is the opposite case, a new object filled
             // from the same OtherSprite function, and it must be drawn as well.
             picture->SetBits(bits.data(), 40, 30, true);
         },
         false},
        {"after the change", [] {}, true},
        {"picture replaced by another",
         [&] { picture = MakeImage(40, 30, OtherSprite); },
         false},
        {"layer kept again", [] {}, true},
    };
    for (const Step& step : steps) {
        step.change();
        // Copies() is a running total, so each step looks at its difference.
        const int64_t copies = cache.Copies();
        ExpectSameAsDrawn(layer, step.what);
        EXPECT_EQ(cache.Copies() - copies, step.copied ? 1 : 0) << step.what;
    }
}

TEST_F(ScreenLayerCacheTest, LayersThatCannotBeKeptAreDrawnEveryTime) {
    struct Case {
        const char* what;
        Layer layer;
        bool switchedOff;
    };
    Layer translucent, unrecorded;
    translucent.clear = 0x80102030;
    unrecorded.unrecorded = true;
    const Case cases[] = {
        {"translucent clear", translucent, false},
        {"an operation that is not recorded", unrecorded, false},
        {"switched off in the device profile", Layer(), true},
    };
    for (const Case& c : cases) {
        Direct3DProfile profile = GetDirect3DProfile();
        profile.keepScreenLayers = !c.switchedOff;
        SetDirect3DProfile(profile);
        // Three equal frames would be enough for a layer that can be kept to be copied from the
        // second one on. The translucent case also lets each frame's new noise show through.
        for (int i = 0; i < 3; ++i) ExpectSameAsDrawn(c.layer, c.what);
        EXPECT_EQ(cache.Copies(), 0) << c.what;
    }
    // Switched on again: the layer drawn while off was not kept, so its first frame draws.
    Direct3DProfile profile = GetDirect3DProfile();
    profile.keepScreenLayers = true;
    SetDirect3DProfile(profile);
    ExpectSameAsDrawn(Layer(), "switched on");
    EXPECT_EQ(cache.Copies(), 0);
    ExpectSameAsDrawn(Layer(), "kept");
    EXPECT_EQ(cache.Copies(), 1);
}

TEST_F(ScreenLayerCacheTest, APictureTargetIsDrawnOnto) {
    auto target = MakeImage(kWidth, kHeight, Sprite);
    Graphics g(target.get());
    // Here the context draws on a memory image instead of the screen, so both rounds must run the
    // callback, and the mode it sets must remain on the context.
    for (int i = 0; i < 2; ++i) cache.Draw(g, [&](Graphics& layer) { DrawLayer(layer, Layer()); });
    EXPECT_EQ(cache.Copies(), 0);
    EXPECT_EQ(cache.Draws(), 2);
    EXPECT_EQ(g.GetDrawMode(), kDrawModeAdditive);
}

}  // namespace
