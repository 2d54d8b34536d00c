// Widened textures kept between draws: a kept form is used only while the texture and its
// palette are unchanged, so every draw has the bits a device that keeps nothing would draw.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devices/d3d/Direct3D.h"
#include "devices/d3d/Direct3DProfile.h"
#include "devices/d3d/WidenedTextureCache.h"
#include "devices/display/DirectDraw.h"
#include "tests/support/DeviceTestSupport.h"

using namespace platform;

namespace {

using device_test::TL;

// Draws a texture with a device that has drawn before and with a new one and requires equal
// frames, so a form kept past a change of texels, palette or profile shows as a difference.
// Scribble and Palette fill contents from a seeded generator, and Drawn repaints the background,
// draws and reads back. Further tests use the long-lived device to compare indexed with 32-bit
// textures, and skipping with drawing in full. The tests of the cache alone ask it for forms by
// key and count the texels it keeps.
constexpr int kW = 48, kH = 40;

// `keeping` lives for a whole test and gathers forms from draw to draw, while DrawnAfresh makes a
// device for one call. Both draw into `target`, so Drawn has to overwrite the frame first.
// `window` is declared before the objects given its address and so is destroyed after them.
class WidenedTextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDisplaySettings();
        ResetDirect3DProfile();
        dd = std::make_shared<DirectDraw>();
        ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
        target = device_test::CreateRenderTarget(*dd, kW, kH);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(Direct3D::Create(dd, &d3d), D3D_OK);
        keeping = NewDevice();
    }
    void TearDown() override { ResetDirect3DProfile(); }

    Direct3DDevicePtr NewDevice() {
        Direct3DDevicePtr device;
        // EXPECT is used because gtest's ASSERT returns without a value, which doesn't compile in
        // a function that returns a device.
        EXPECT_EQ(d3d->CreateDevice(target, &device), D3D_OK);
        device_test::SetPictureStates(*device);
        // The skipping tests rely on this source factor: a pixel with alpha 0 then adds nothing to
        // the frame. They change the destination factor and leave this one.
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        return device;
    }

    DisplaySurfacePtr Texture(int w, int h, const DDPixelFormat& format) {
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.width = static_cast<uint32_t>(w);
        desc.height = static_cast<uint32_t>(h);
        desc.caps = DDSCAPS_TEXTURE;
        desc.pixelFormat = format;
        DisplaySurfacePtr t;
        EXPECT_EQ(dd->CreateSurface(desc, &t), DD_OK);
        return t;
    }

    // Fills the texture's bytes from the generator through a lock.
    void Scribble(const DisplaySurfacePtr& texture) {
        DDSurfaceDesc lock;
        ASSERT_EQ(texture->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
        // One byte a texel for indices and two for the 16-bit formats, so the loop fills the
        // visible part of each row and leaves the rest of the pitch alone. The lock may write, so
        // it changes the content stamp, and a form kept for the old texels no longer matches.
        const int bytes = static_cast<int>(lock.pixelFormat.rgbBitCount / 8);
        for (uint32_t y = 0; y < lock.height; ++y)
            for (uint32_t x = 0; x < lock.width * bytes; ++x)
                static_cast<uint8_t*>(lock.surface)[y * lock.pitch + x] = static_cast<uint8_t>(Next() >> 24);
        texture->Unlock(nullptr);
    }

    std::shared_ptr<DisplayPalette> Palette() {
        std::vector<uint32_t> entries(256);
        for (uint32_t& e : entries) e = Next();
        std::shared_ptr<DisplayPalette> palette;
        EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries.data(), &palette), DD_OK);
        return palette;
    }

    // The frame after `device` draws `texture` on a fixed background through quads that read
    // its widened form (turned, enlarged) and its palette planes (one texel a pixel, tinted).
    std::vector<uint32_t> Drawn(const Direct3DDevicePtr& device, const DisplaySurfacePtr& texture) {
        // Red is at most 47 * 5 = 235 and blue at most 39 * 6 = 234, so neither spills into
        // another channel. Each pixel has a value of its own, so a shifted or missing pixel is
        // likely to show.
        DDSurfaceDesc lock;
        EXPECT_EQ(target->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock.surface) + y * lock.pitch)[x] =
                    0xFF000000u | static_cast<uint32_t>(x * 5) << 16 | static_cast<uint32_t>(y * 6);
        target->Unlock(nullptr);
        const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
        // Corners go top-left, bottom-left, top-right, bottom-right, the order of a strip.
        // `copied` starts at 6.5, so a texture 13 wide fills columns 7 to 19 with a texel each,
        // while `enlarged` doubles the size at a fractional position and `turned` reads along
        // slanted spans.
        const TL turned[4] = {{20, 1, 0, 1, 0xFFFFFFFF, 0, 0, 0}, {4, 20, 0, 1, 0xFFFFFFFF, 0, 0, 1},
                              {39, 18, 0, 1, 0xFFFFFFFF, 0, 1, 0}, {23, 37, 0, 1, 0xFFFFFFFF, 0, 1, 1}};
        const TL enlarged[4] = {{1.3f, 2.6f, 0, 1, 0xC0FFFFFF, 0, 0, 0}, {1.3f, 2.6f + 2 * th, 0, 1, 0xC0FFFFFF, 0, 0, 1},
                                {1.3f + 2 * tw, 2.6f, 0, 1, 0xC0FFFFFF, 0, 1, 0},
                                {1.3f + 2 * tw, 2.6f + 2 * th, 0, 1, 0xC0FFFFFF, 0, 1, 1}};
        const TL copied[4] = {{6.5f, 20.5f, 0, 1, 0xE0FFC0A0, 0, 0, 0}, {6.5f, 20.5f + th, 0, 1, 0xE0FFC0A0, 0, 0, 1},
                              {6.5f + tw, 20.5f, 0, 1, 0xE0FFC0A0, 0, 1, 0},
                              {6.5f + tw, 20.5f + th, 0, 1, 0xE0FFC0A0, 0, 1, 1}};
        EXPECT_EQ(device->SetTexture(0, texture), D3D_OK);
        for (const TL* quad : {turned, enlarged, copied})
            EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, quad, 4, 0), D3D_OK);
        std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
        EXPECT_EQ(target->Lock(nullptr, &lock, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
        for (int y = 0; y < kH; ++y) std::memcpy(&out[static_cast<size_t>(y) * kW], static_cast<uint8_t*>(lock.surface) + y * lock.pitch, 4 * kW);
        target->Unlock(nullptr);
        return out;
    }

    // The frame after `keeping` draws one quad of `texture` in `colour` over a fixed
    // background, leaving out the pixels that read only transparent texels or drawing them all.
    std::vector<uint32_t> DrawnSkipping(bool skip, const DisplaySurfacePtr& texture, const TL (&quad)[4], uint32_t dest,
                                        uint32_t colour) {
        // Changes one field of the profile in force. The reset before the return restores the
        // defaults, so a caller's own profile settings don't survive this call; the destination
        // blend and the texture stay set on `keeping`.
        Direct3DProfile profile = GetDirect3DProfile();
        profile.skipTransparentTexels = skip;
        SetDirect3DProfile(profile);
        keeping->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest);
        keeping->SetTexture(0, texture);
        TL v[4];
        for (int i = 0; i < 4; ++i) v[i] = quad[i], v[i].diffuse = colour;
        DDSurfaceDesc frame;
        std::vector<uint32_t> drawn;
        EXPECT_EQ(target->Lock(nullptr, &frame, DDLOCK_WAIT), DD_OK);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame.surface) + y * frame.pitch)[x] =
                    0xFF000000u | static_cast<uint32_t>(x * 5) << 16 | static_cast<uint32_t>(y * 6);
        target->Unlock(nullptr);
        EXPECT_EQ(keeping->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, v, 4, 0), D3D_OK);
        EXPECT_EQ(target->Lock(nullptr, &frame, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                drawn.push_back(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame.surface) + y * frame.pitch)[x]);
        target->Unlock(nullptr);
        ResetDirect3DProfile();
        return drawn;
    }

    // What a device that has drawn nothing before draws.
    std::vector<uint32_t> DrawnAfresh(const DisplaySurfacePtr& texture) { return Drawn(NewDevice(), texture); }

    uint32_t Next() { return seed = seed * 1664525u + 1013904223u; }

    uint32_t seed = 7;
    HeadlessPresenter window{64, 64};
    std::shared_ptr<DirectDraw> dd;
    std::shared_ptr<Direct3D> d3d;
    DisplaySurfacePtr target;
    Direct3DDevicePtr keeping;
};

// The tests tell these formats apart by their fields: 8 bits a pixel means indexed, and a zero
// alpha mask separates 565 from 4444.
const DDPixelFormat kIndexed{DDPF_RGB | DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0};
const DDPixelFormat k4444{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000};
const DDPixelFormat k565{DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0};

// A stamp identifies a surface and a state of its contents. It may change when nothing did, as
// after a writing lock that wrote nothing, which costs one more widening. It must not stay the
// same across a change, or an old form would be drawn.
TEST(ContentStamp, ChangesWithEveryPossibleChangeOfTheContents) {
    ResetDisplaySettings();
    HeadlessPresenter window{64, 64};
    auto dd = std::make_shared<DirectDraw>();
    ASSERT_EQ(dd->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
    DDSurfaceDesc desc;
    desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.width = desc.height = 8;
    desc.caps = DDSCAPS_OFFSCREENPLAIN;
    DisplaySurfacePtr a, b;
    ASSERT_EQ(dd->CreateSurface(desc, &a), DD_OK);
    ASSERT_EQ(dd->CreateSurface(desc, &b), DD_OK);
    // Two surfaces made from one description differ in stamp, so the stamp alone can tell whose
    // texels a form holds.
    EXPECT_NE(a->ContentStamp(), b->ContentStamp());
    DDSurfaceDesc lock;
    uint64_t was = a->ContentStamp();
    ASSERT_EQ(a->Lock(nullptr, &lock, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
    a->Unlock(nullptr);
    EXPECT_EQ(a->ContentStamp(), was) << "a read-only lock";
    ASSERT_EQ(a->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
    a->Unlock(nullptr);
    EXPECT_NE(a->ContentStamp(), was) << "a lock that may write";
    was = a->ContentStamp();
    const uint64_t source = b->ContentStamp();
    ASSERT_EQ(a->Blt(nullptr, b.get(), nullptr, 0, nullptr), DD_OK);
    EXPECT_NE(a->ContentStamp(), was) << "blitted into";
    EXPECT_EQ(b->ContentStamp(), source) << "blitted from";

    const uint32_t entries[256] = {};
    std::shared_ptr<DisplayPalette> palette;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette), DD_OK);
    was = palette->ContentStamp();
    // Entry 3 is set to the 0 it already held. The stamp has to change all the same, since it
    // records a write and doesn't compare values.
    palette->SetEntries(3, 1, entries);
    EXPECT_NE(palette->ContentStamp(), was);
}

// After each change `keeping` still has a form from before it, and the new device has none, so a
// stale form makes the frames differ. The repeated draw without a change checks the kept form
// itself.
TEST_F(WidenedTextureCacheTest, KeptFormsFollowChangesOfTexelsAndPalette) {
    for (const DDPixelFormat& format : {kIndexed, k4444, k565}) {
        const bool indexed = format.rgbBitCount == 8;
        const DisplaySurfacePtr texture = Texture(13, 11, format);
        std::shared_ptr<DisplayPalette> palette = indexed ? Palette() : nullptr;
        if (indexed) texture->SetPalette(palette);
        Scribble(texture);
        const char* what = indexed ? "palette" : format.alphaMask != 0 ? "4444" : "565";
        EXPECT_EQ(Drawn(keeping, texture), DrawnAfresh(texture)) << what << ", first draw";
        EXPECT_EQ(Drawn(keeping, texture), DrawnAfresh(texture)) << what << ", drawn again from what was kept";
        Scribble(texture);
        EXPECT_EQ(Drawn(keeping, texture), DrawnAfresh(texture)) << what << ", texels changed";
        if (!indexed) continue;
        const std::vector<uint32_t> before = Drawn(keeping, texture);
        uint32_t entries[256];
        for (uint32_t& e : entries) e = Next();
        palette->SetEntries(0, 256, entries);
        const std::vector<uint32_t> after = Drawn(keeping, texture);
        // A palette change that showed in neither device would pass the comparison with a fresh
        // one, so the new entries must first be seen to alter the frame.
        EXPECT_NE(after, before);
        EXPECT_EQ(after, DrawnAfresh(texture)) << "palette entries changed";
        texture->SetPalette(Palette());
        EXPECT_EQ(Drawn(keeping, texture), DrawnAfresh(texture)) << "another palette";
        // Whether entries keep their alpha is part of what was widened.
        Direct3DProfile profile = GetDirect3DProfile();
        // Both devices draw under the flipped setting, so the comparison shows whether `keeping`
        // widens again for it. The profile is global, so the reset has to wait until both have
        // drawn.
        profile.alphaPalette = !profile.alphaPalette;
        SetDirect3DProfile(profile);
        EXPECT_EQ(Drawn(keeping, texture), DrawnAfresh(texture)) << "palette alpha switched";
        ResetDirect3DProfile();
    }
}

TEST_F(WidenedTextureCacheTest, ManyTexturesInTurnEachDrawTheirOwnTexels) {
    // More textures than entries, drawn round after round: each draw finds its own texels
    // whether it is kept, evicted or taken by a texture created where a dead one was.
    std::vector<DisplaySurfacePtr> textures;
    for (size_t i = 0; i < platform::d3d::WidenedTextureCache::kEntries + 5; ++i) {
        // Even indices are palette textures and odd ones 565. Widths run from 9 to 12 and heights
        // from 7 to 9, so textures twelve apart agree in size and format, and a form taken from
        // the wrong one could be told by its pixels alone.
        textures.push_back(Texture(9 + static_cast<int>(i % 4), 7 + static_cast<int>(i % 3), i % 2 ? k565 : kIndexed));
        if (i % 2 == 0) textures.back()->SetPalette(Palette());
        Scribble(textures.back());
    }
    // The first round takes the textures in order and the second steps by two, so forms are asked
    // for in a different pattern. A texture replaced at an even index in the first round is drawn
    // in the second.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < textures.size(); i += 1 + static_cast<size_t>(round)) {
            ASSERT_EQ(Drawn(keeping, textures[i]), DrawnAfresh(textures[i])) << "round " << round << ", texture " << i;
            if (i % 7 == 3) {
                // Replaced by a new one of the same size and format.
                const DisplaySurfacePtr old = textures[i];
                textures[i].reset();
                keeping->SetTexture(0, nullptr);
                textures[i] = Texture(old->Width(), old->Height(), i % 2 ? k565 : kIndexed);
                if (i % 2 == 0) textures[i]->SetPalette(Palette());
                Scribble(textures[i]);
            }
        }
}

// Works on the cache without a device: the keys are made-up numbers and one source serves them.
// Sixty forms of 512 x 512 come to 15,728,640 texels. The bound allows one form above the budget,
// as the texture being drawn needs its form whatever else is kept.
TEST(WidenedTextureCache, KeepsAtMostItsBudgetBeyondTheTextureInUse) {
    platform::d3d::WidenedTextureCache cache;
    platform::d3d::TextureView source;
    std::vector<uint8_t> indices(512 * 512, 3);
    uint32_t palette[256] = {};
    source.pixels = indices.data();
    source.width = source.height = source.pitch = 512;
    source.format = platform::d3d::kTexelP8;
    source.palette = palette;
    for (uint64_t stamp = 1; stamp <= 60; ++stamp) {
        // An unknown key gets an entry that isn't ready, and For on that entry widens the source
        // into it. The stamp differs each time, so each pass adds a form, and the count is checked
        // once the new one is included.
        platform::d3d::WidenedTexture* w = cache.For({stamp, 1, false});
        ASSERT_NE(w, nullptr);
        w->For(source);
        EXPECT_LE(cache.KeptTexels(), platform::d3d::WidenedTextureCache::kMostKeptTexels + 512 * 512);
    }
    // The last texture's form is the one kept when it is asked for again.
    platform::d3d::WidenedTexture* last = cache.For({60, 1, false});
    EXPECT_TRUE(last->ready);
    // Stamp 61 is new, so its entry comes back without a form. `last` is read before this request
    // because the request may take over an entry.
    EXPECT_FALSE(cache.For({61, 1, false})->ready);
}

// Forms no draw can find again are given back when another texture is drawn: those of
// textures destroyed (a screen left behind), and the old texels of a texture written since.
// Forms of live textures stay kept.
TEST_F(WidenedTextureCacheTest, FormsOfDestroyedOrRewrittenTexturesAreGivenBack) {
    using platform::d3d::WidenedTexture;
    using platform::d3d::WidenedTextureCache;
    // Stamps and lifetimes come from real 8 x 8 textures, but the texels widened are those of the
    // 256 x 256 source. Each form therefore counts 65,536 texels, and KeptTexels divided by `one`
    // is the number of forms.
    WidenedTextureCache cache;
    std::vector<uint8_t> indices(256 * 256, 3);
    uint32_t entries[256] = {};
    platform::d3d::TextureView source;
    source.pixels = indices.data();
    source.width = source.height = source.pitch = 256;
    source.format = platform::d3d::kTexelP8;
    source.palette = entries;
    const int64_t one = 256 * 256;
    // The texture is passed beside its stamp so that the cache can tell when it is gone. The
    // second number of the key plays the palette's part: 1 here, and 2 for the recolour at the
    // end.
    auto widen = [&](const DisplaySurfacePtr& texture) {
        WidenedTexture* w = cache.For({texture->ContentStamp(), 1, false}, texture);
        w->For(source);
        return w;
    };
    const DisplaySurfacePtr kept = Texture(8, 8, kIndexed);
    widen(kept);
    std::vector<DisplaySurfacePtr> level;
    // The test holds these six through the vector alone, so clearing it destroys them, provided
    // the cache keeps no owning reference. With `kept` they make seven forms.
    for (int i = 0; i < 6; ++i) widen(level.emplace_back(Texture(8, 8, kIndexed)));
    ASSERT_EQ(cache.KeptTexels(), 7 * one);

    level.clear();  // the level is left
    const DisplaySurfacePtr next = Texture(8, 8, kIndexed);
    widen(next);
    // The count is taken after a request for another texture, since that is when dead forms are
    // given back: 7 less the 6 destroyed, plus the one for `next`, is 2.
    EXPECT_EQ(cache.KeptTexels(), 2 * one) << "the forms of the destroyed textures are given back";
    EXPECT_TRUE(cache.For({kept->ContentStamp(), 1, false}, kept)->ready) << "a live texture's form stays";

    for (int round = 0; round < 3; ++round) {
        // Writing gives `next` a new stamp, so the request below uses a new key and the old form
        // can't be found again. If old forms stayed, the three rounds would count 3, 4 and 5
        // instead of 2.
        Scribble(next);
        EXPECT_FALSE(widen(next)->texels.empty());
        EXPECT_EQ(cache.KeptTexels(), 2 * one) << "rewritten " << round + 1 << " times: only its texels of now are kept";
    }
    EXPECT_TRUE(cache.For({kept->ContentStamp(), 1, false}, kept)->ready);

    // A texture drawn with two palettes (a recolour) keeps both forms while it is unchanged.
    widen(next);
    // The same stamp with another palette number is a second form of unchanged texels, so neither
    // is out of date: one for `kept` and two for `next` make three.
    cache.For({next->ContentStamp(), 2, false}, next)->For(source);
    EXPECT_TRUE(cache.For({next->ContentStamp(), 1, false}, next)->ready);
    EXPECT_EQ(cache.KeptTexels(), 3 * one);
}

}  // namespace

// The vertex-colour draw modes (colour from the diffuse alone, alpha from the texture) draw a
// palette texture recoloured through the textured fast paths: the same bits as a 32-bit texture
// of the same colours drawn pixel by pixel through the general path, for upright quads (on a
// slanted one the general path rounds each pixel's texture position on its own, a texel step
// apart from the stepped spans of every fast path).
TEST_F(WidenedTextureCacheTest, VertexColourModesDrawTheBitsOfTheGeneralPath) {
    const int tw = 14, th = 12;
    const DisplaySurfacePtr indexed = Texture(tw, th, kIndexed);
    std::vector<uint32_t> entries(256);
    for (uint32_t& e : entries) {
        // The two top bits choose the alpha: 0 gives a clear entry, 1 an opaque one, and 2 or 3 a
        // random alpha from a further number, so blending meets both ends of its range and values
        // between.
        const uint32_t pick = Next() >> 30;
        e = (pick == 0 ? 0u : pick == 1 ? 0xFF000000u : (Next() & 0xFF000000u)) | (Next() & 0xFFFFFF);
    }
    std::shared_ptr<DisplayPalette> palette;
    ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries.data(), &palette), DD_OK);
    indexed->SetPalette(palette);
    Scribble(indexed);
    const DisplaySurfacePtr wide = Texture(tw, th, {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000});
    DDSurfaceDesc from, to;
    // Each index is looked up in `entries`, so both textures hold the same colours and a
    // difference in the frames comes from how they were drawn. The indexed texture is just read
    // here, so its lock is read-only.
    ASSERT_EQ(indexed->Lock(nullptr, &from, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
    ASSERT_EQ(wide->Lock(nullptr, &to, DDLOCK_WAIT), DD_OK);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to.surface) + y * to.pitch)[x] =
                entries[static_cast<uint8_t*>(from.surface)[y * from.pitch + x]];
    wide->Unlock(nullptr);
    indexed->Unlock(nullptr);

    // Stays set for the whole test. The loops vary the destination factor, the colour operation
    // and the vertex colour: 2 * 3 * 4 = 24 combinations, each drawn with both textures on the
    // same device.
    keeping->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    for (uint32_t dest : {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE})
        for (uint32_t op : {D3DTOP_MODULATE, D3DTOP_SELECTARG1, D3DTOP_ADD})
            for (uint32_t colour : {0xFF6080A0u, 0x80FFFFFFu, 0xC0102030u, 0x00FFFFFFu}) {
                keeping->SetRenderState(D3DRENDERSTATE_DESTBLEND, dest);
                keeping->SetTextureStageState(0, D3DTSS_COLOROP, op);
                std::vector<uint32_t> drawn[2];
                for (int k = 0; k < 2; ++k) {
                    const DisplaySurfacePtr& texture = k == 0 ? indexed : wide;
                    keeping->SetTexture(0, texture);
                    DDSurfaceDesc lock;
                    ASSERT_EQ(target->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x)
                            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock.surface) + y * lock.pitch)[x] =
                                0xFF000000u | static_cast<uint32_t>(x * 5) << 16 | static_cast<uint32_t>(y * 6);
                    target->Unlock(nullptr);
                    drawn[k].resize(static_cast<size_t>(kW) * kH);
                    // The first quad puts a texel on each pixel, 14 wide from 2.5 and so on
                    // columns 3 to 16. The second stretches 14 texels over 25 pixels at fractional
                    // corners, and the third runs both coordinates backwards.
                    const TL quads[][4] = {
                        {{2.5f, 3.5f, 0, 1, colour, 0, 0, 0}, {2.5f, 3.5f + th, 0, 1, colour, 0, 0, 1},
                         {2.5f + tw, 3.5f, 0, 1, colour, 0, 1, 0}, {2.5f + tw, 3.5f + th, 0, 1, colour, 0, 1, 1}},
                        {{20.3f, 4.6f, 0, 1, colour, 0, 0, 0}, {20.3f, 30.6f, 0, 1, colour, 0, 0, 1},
                         {45.3f, 4.6f, 0, 1, colour, 0, 1, 0}, {45.3f, 30.6f, 0, 1, colour, 0, 1, 1}},
                        {{3.5f, 20.5f, 0, 1, colour, 0, 1, 1}, {3.5f, 38.5f, 0, 1, colour, 0, 1, 0},
                         {22.5f, 20.5f, 0, 1, colour, 0, 0, 1}, {22.5f, 38.5f, 0, 1, colour, 0, 0, 0}},
                        // Corners of different colours: no one colour, drawn as before.
                        {{30, 28, 0, 1, colour, 0, 0, 0}, {30, 39, 0, 1, 0xFF00FF00, 0, 0, 1},
                         {47, 28, 0, 1, colour, 0, 1, 0}, {47, 39, 0, 1, 0x80FF0000, 0, 1, 1}},
                    };
                    for (const auto& q : quads)
                        ASSERT_EQ(keeping->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0x1C4, q, 4, 0), D3D_OK);
                    ASSERT_EQ(target->Lock(nullptr, &lock, DDLOCK_WAIT | DDLOCK_READONLY), DD_OK);
                    for (int y = 0; y < kH; ++y)
                        std::memcpy(&drawn[k][static_cast<size_t>(y) * kW], static_cast<uint8_t*>(lock.surface) + y * lock.pitch, 4 * kW);
                    target->Unlock(nullptr);
                }
                // `differ++` is reached just for unequal pixels, so `first` keeps the index of the
                // first one while the rest are counted. With no difference it stays -1, and the
                // message that uses it isn't printed.
                int differ = 0, first = -1;
                for (size_t i = 0; i < drawn[0].size(); ++i)
                    if (drawn[0][i] != drawn[1][i] && differ++ == 0) first = static_cast<int>(i);
                EXPECT_EQ(differ, 0) << "first at " << first % kW << "," << first / kW << ", colour " << std::hex
                                     << colour << ", op " << op << ", destination " << dest;
            }
}

// Blended spans leave out the pixels that read only transparent texels: the same bits as
// drawing every pixel, for textures with transparent borders of every shape, drawn copied,
// between texels, enlarged past their edges, reduced, mirrored and turned.
TEST_F(WidenedTextureCacheTest, SkippingTransparentTexelsDrawsTheBitsOfDrawingThemAll) {
    const int tw = 16, th = 12;
    // The numbers are texels cut from each side of a 16 x 12 texture: 3, 2, 4, 1 leaves columns 3
    // to 11 and rows 2 to 10. Cutting 7 on the left and 8 on the right leaves column 7 alone, and
    // 16 on the left leaves no visible texel.
    struct Border {
        int left, top, right, bottom;  // transparent columns and rows on each side
        const char* what;
    } borders[] = {{3, 2, 4, 1, "all sides"}, {0, 0, 5, 6, "right and bottom"}, {6, 4, 0, 0, "left and top"},
                   {7, 0, 8, 0, "one column"}, {0, 5, 0, 6, "one row"}, {16, 0, 0, 0, "nothing visible"}};
    // Vertex colours are 0 because DrawnSkipping fills them in. The enlarged quad's coordinates
    // run from -0.2 to 1.3 and from -0.3 to 1.4, so its spans begin and end outside the texture.
    const struct {
        TL v[4];
        const char* what;
    } quads[] = {
        {{{4.5f, 3.5f, 0, 1, 0, 0, 0, 0}, {4.5f, 15.5f, 0, 1, 0, 0, 0, 1}, {20.5f, 3.5f, 0, 1, 0, 0, 1, 0},
          {20.5f, 15.5f, 0, 1, 0, 0, 1, 1}}, "texel copy"},
        {{{4.3f, 3.8f, 0, 1, 0, 0, 0, 0}, {4.3f, 15.8f, 0, 1, 0, 0, 0, 1}, {20.3f, 3.8f, 0, 1, 0, 0, 1, 0},
          {20.3f, 15.8f, 0, 1, 0, 0, 1, 1}}, "between texels"},
        {{{-9.3f, -5.6f, 0, 1, 0, 0, -0.2f, -0.3f}, {-9.3f, 45.1f, 0, 1, 0, 0, -0.2f, 1.4f},
          {50.2f, -5.6f, 0, 1, 0, 0, 1.3f, -0.3f}, {50.2f, 45.1f, 0, 1, 0, 0, 1.3f, 1.4f}}, "enlarged past the edges"},
        {{{30.5f, 20.5f, 0, 1, 0, 0, 0, 0}, {30.5f, 27.0f, 0, 1, 0, 0, 0, 1}, {39.0f, 20.5f, 0, 1, 0, 0, 1, 0},
          {39.0f, 27.0f, 0, 1, 0, 0, 1, 1}}, "reduced"},
        {{{6.5f, 20.5f, 0, 1, 0, 0, 1, 1}, {6.5f, 38.5f, 0, 1, 0, 0, 1, 0}, {30.5f, 20.5f, 0, 1, 0, 0, 0, 1},
          {30.5f, 38.5f, 0, 1, 0, 0, 0, 0}}, "mirrored both ways"},
        {{{22, 0, 0, 1, 0, 0, 0, 0}, {3, 19, 0, 1, 0, 0, 0, 1}, {44, 22, 0, 1, 0, 0, 1, 0}, {25, 41, 0, 1, 0, 0, 1, 1}},
         "turned"},
    };
    for (const Border& b : borders)
        for (const DDPixelFormat& format : {kIndexed, DDPixelFormat{DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}}) {
            const bool indexed = format.rgbBitCount == 8;
            const DisplaySurfacePtr texture = Texture(tw, th, format);
            std::vector<uint32_t> entries(256);
            // The bit set here makes the alpha at least 1, so even the faintest of these entries
            // counts as visible and has to be drawn.
            for (uint32_t& e : entries) e = Next() | 0x01000000u;  // index 0 alone is transparent
            entries[0] = 0x00FFFFFF;
            std::shared_ptr<DisplayPalette> palette;
            ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_ALPHA, entries.data(), &palette), DD_OK);
            if (indexed) texture->SetPalette(palette);
            DDSurfaceDesc lock;
            ASSERT_EQ(texture->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    const bool clear = x < b.left || x >= tw - b.right || y < b.top || y >= th - b.bottom;
                    uint8_t* row = static_cast<uint8_t*>(lock.surface) + y * lock.pitch;
                    const uint8_t index = clear ? 0 : static_cast<uint8_t>(1 + Next() % 255);
                    // Clear 32-bit texels carry a random colour under alpha 0, so transparency has
                    // to be judged by the alpha and not by a texel being zero.
                    if (indexed)
                        row[x] = index;
                    else
                        reinterpret_cast<uint32_t*>(row)[x] = clear ? Next() & 0xFFFFFF : entries[index];
                }
            texture->Unlock(nullptr);
            // At alpha 0 the source adds nothing, and both destination factors, 1 - 0 and 1, keep
            // the destination whole. That is why such a pixel can be left out without changing a
            // bit.
            for (uint32_t dest : {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE})
                for (uint32_t colour : {0xFFFFFFFFu, 0xA0FFC080u})
                    for (const auto& q : quads)
                        ASSERT_EQ(DrawnSkipping(true, texture, q.v, dest, colour), DrawnSkipping(false, texture, q.v, dest, colour))
                            << b.what << ", " << q.what << (indexed ? ", palette" : ", 32-bit") << ", destination " << dest
                            << ", colour " << std::hex << colour;
        }
}

// A texture whose texels with alpha are a ring and two bars, inside bounds that span it: turned, enlarged, reduced and mirrored draws that leave out the pieces of
// their spans reading only transparent texels draw the bits of drawing every pixel.
TEST_F(WidenedTextureCacheTest, SkippingTransparentPiecesInsideTheBoundsDrawsTheBitsOfDrawingThemAll) {
    const int tw = 40, th = 34;
    const DisplaySurfacePtr texture = Texture(tw, th, {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000});
    DDSurfaceDesc lock;
    ASSERT_EQ(texture->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // Along the ring's middle row, y = 15, texel 24 has d2 = 49 and is clear, 25 has 64
            // and 28 has 121 and both belong to the ring, and 29 has 144 and is clear. With the
            // bars, texels with alpha reach from column 0 to 32 and row 4 to 33, so trimming the
            // borders alone would leave the clear middle in place.
            const int dx = x - 17, dy = y - 15, d2 = dx * dx + dy * dy;
            // The bars start on the first column and row of a cell of 8 x 8 texels, where a
            // sample from the cell before reaches them.
            const bool ring = d2 >= 8 * 8 && d2 <= 11 * 11, bars = (x == 32 && y >= 4) || (y == 32 && x < 5);
            const uint32_t alpha = ring || bars ? 1 + Next() % 255 : 0;
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lock.surface) + y * lock.pitch)[x] = alpha << 24 | (Next() & 0xFFFFFF);
        }
    texture->Unlock(nullptr);
    // Here the enlarged quad passes the edges of the frame, with its coordinates still within 0 to
    // 1. It runs from -11.3 to 60.2 on 48 columns, so pixel column 0 already reads near texel 6
    // (11.3 / 71.5 * 40), and a span starts partway into the texture. The mirrored quad swaps
    // corner positions in place of coordinates.
    const struct {
        TL v[4];
        const char* what;
    } quads[] = {
        {{{24, -6, 0, 1, 0, 0, 0, 0}, {-4, 22, 0, 1, 0, 0, 0, 1}, {52, 20, 0, 1, 0, 0, 1, 0}, {24, 48, 0, 1, 0, 0, 1, 1}},
         "turned an eighth"},
        {{{9.7f, -3.1f, 0, 1, 0, 0, 0, 0}, {-2.2f, 30.4f, 0, 1, 0, 0, 0, 1}, {47.3f, 9.9f, 0, 1, 0, 0, 1, 0},
          {35.4f, 43.4f, 0, 1, 0, 0, 1, 1}}, "turned a little, enlarged"},
        {{{30, 2, 0, 1, 0, 0, 0, 0}, {6, 8, 0, 1, 0, 0, 0, 1}, {36, 26, 0, 1, 0, 0, 1, 0}, {12, 32, 0, 1, 0, 0, 1, 1}},
         "turned steeply, reduced"},
        {{{-11.3f, -9.6f, 0, 1, 0, 0, 0, 0}, {-11.3f, 52.1f, 0, 1, 0, 0, 0, 1}, {60.2f, -9.6f, 0, 1, 0, 0, 1, 0},
          {60.2f, 52.1f, 0, 1, 0, 0, 1, 1}}, "enlarged past the edges"},
        {{{3.5f, 2.5f, 0, 1, 0, 0, 0, 0}, {3.5f, 19.5f, 0, 1, 0, 0, 0, 1}, {23.5f, 2.5f, 0, 1, 0, 0, 1, 0},
          {23.5f, 19.5f, 0, 1, 0, 0, 1, 1}}, "reduced"},
        {{{44.5f, 37.5f, 0, 1, 0, 0, 0, 0}, {44.5f, 3.5f, 0, 1, 0, 0, 0, 1}, {4.5f, 37.5f, 0, 1, 0, 0, 1, 0},
          {4.5f, 3.5f, 0, 1, 0, 0, 1, 1}}, "mirrored both ways"},
    };
    // The two drawings share device, texture and states, so the profile's skip setting is the one
    // difference between them. The second colour lowers the alpha to 0x60 and tints the texels as
    // well.
    for (uint32_t dest : {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE})
        for (uint32_t colour : {0xFFFFFFFFu, 0x60FFC080u})
            for (const auto& q : quads)
                ASSERT_EQ(DrawnSkipping(true, texture, q.v, dest, colour), DrawnSkipping(false, texture, q.v, dest, colour))
                    << q.what << ", destination " << dest << ", colour " << std::hex << colour;
}
