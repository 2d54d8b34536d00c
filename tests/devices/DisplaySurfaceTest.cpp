// The display layer's surfaces: where their calls succeed and where they fail.
#include <gtest/gtest.h>

#include <thread>

#include "devices/display/DirectDraw.h"
#include "platform/DisplayPresenter.h"

using namespace platform;

namespace {

// A display layer in a window, under default settings. The presenter is declared before the
// display object that points to it, so it is destroyed later. The constructor uses EXPECT because
// ASSERT returns a value-less result, which a constructor does not allow.
struct Layer {
    HeadlessPresenter presenter{64, 48};
    std::shared_ptr<DirectDraw> dd;
    Layer() {
        ResetDisplaySettings();
        EXPECT_EQ(LoadDirectDrawEntryPoints().createEx(&dd), DD_OK);
        EXPECT_EQ(dd->SetCooperativeLevel(&presenter, DDSCL_NORMAL), DD_OK);
    }
    ~Layer() { ResetDisplaySettings(); }
    // Names no pixel format, so the surface takes the display's; the helpers below count on that
    // being 32 bits.
    DisplaySurfacePtr Plain(int w, int h) {
        DDSurfaceDesc desc;
        desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.width = w;
        desc.height = h;
        desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        DisplaySurfacePtr s;
        EXPECT_EQ(dd->CreateSurface(desc, &s), DD_OK);
        return s;
    }
};

// Works on 32-bit surfaces only and keeps the top byte. The pitch is in bytes, so the row is found
// through a byte pointer before x counts in pixels. The surface must be unlocked on entry.
uint32_t Pixel(DisplaySurface& s, int x, int y) {
    DDSurfaceDesc d;
    EXPECT_EQ(s.Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
    const uint32_t v = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.surface) + y * d.pitch)[x];
    s.Unlock(nullptr);
    return v;
}

void Fill(DisplaySurface& s, uint32_t v) {
    DDSurfaceDesc d;
    ASSERT_EQ(s.Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.surface) + y * d.pitch)[x] = v;
    s.Unlock(nullptr);
}

// Right and bottom are exclusive: 0, 0, 4, 4 is four pixels each way.
DDRect R(int l, int t, int r, int b) { return DDRect{l, t, r, b}; }

}  // namespace

TEST(DisplaySurface, BltFailsWhereTheModelFails) {
    Layer l;
    auto a = l.Plain(8, 8), b = l.Plain(8, 8);
    // The surfaces are 8 x 8, so the second rectangle goes two pixels too far on both axes, and
    // the third has no width.
    const DDRect inside = R(0, 0, 4, 4), over = R(6, 6, 10, 10), empty = R(3, 3, 3, 5);
    EXPECT_EQ(a->Blt(&over, b.get(), &inside, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(a->Blt(&inside, b.get(), &over, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(a->Blt(&empty, b.get(), &inside, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(a->Blt(&inside, nullptr, &inside, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    // Keyed copying was asked for, but the source has not been given a colour key.
    EXPECT_EQ(a->Blt(&inside, b.get(), &inside, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DDERR_NOCOLORKEY);
    DDSurfaceDesc lock;
    ASSERT_EQ(b->Lock(nullptr, &lock, DDLOCK_WAIT), DD_OK);
    // A second lock is refused and does not nest: one Unlock below releases the surface, and the
    // next reports that it is not locked.
    EXPECT_EQ(b->Lock(nullptr, &lock, DDLOCK_WAIT), DDERR_SURFACEBUSY);
    EXPECT_EQ(a->Blt(&inside, b.get(), &inside, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(b->Unlock(nullptr), DD_OK);
    EXPECT_EQ(b->Unlock(nullptr), DDERR_NOTLOCKED);
    EXPECT_EQ(a->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    DisplaySurfacePtr none;
    EXPECT_EQ(a->GetAttachedSurface(DDSCAPS_BACKBUFFER, &none), DDERR_NOTFOUND);
    // With a clipper the destination is cut to the surface instead.
    std::shared_ptr<DisplayClipper> clipper;
    ASSERT_EQ(l.dd->CreateClipper(0, &clipper), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, &l.presenter), DD_OK);
    a->SetClipper(clipper);
    Fill(*b, 0x123456);
    // The same rectangle that failed above now succeeds. Only columns and rows 6 and 7 are
    // written, so (5, 5) keeps its initial 0.
    EXPECT_EQ(a->Blt(&over, b.get(), &inside, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixel(*a, 7, 7), 0x123456u);
    EXPECT_EQ(Pixel(*a, 5, 5), 0u);
}

TEST(DisplaySurface, CopyStretchKeyAndOverlap) {
    Layer l;
    auto src = l.Plain(2, 1), dst = l.Plain(4, 2);
    DDSurfaceDesc d;
    ASSERT_EQ(src->Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
    static_cast<uint32_t*>(d.surface)[0] = 0xFF00FF;
    static_cast<uint32_t*>(d.surface)[1] = 0x00FF00;
    src->Unlock(nullptr);
    Fill(*dst, 0x0000FF);
    // Null rectangles mean the whole surface, so each source pixel grows into a 2 x 2 block:
    // columns 0 and 1 from the first, 2 and 3 from the second.
    EXPECT_EQ(dst->Blt(nullptr, src.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixel(*dst, 1, 1), 0xFF00FFu);
    EXPECT_EQ(Pixel(*dst, 2, 0), 0x00FF00u);
    Fill(*dst, 0x0000FF);
    // The low and high ends are equal, so exactly one colour is keyed. The left block is skipped
    // and shows the blue beneath.
    const DDColorKey key{0xFF00FF, 0xFF00FF};
    src->SetColorKey(DDCKEY_SRCBLT, &key);
    EXPECT_EQ(dst->Blt(nullptr, src.get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(Pixel(*dst, 0, 0), 0x0000FFu) << "keyed pixel skipped";
    EXPECT_EQ(Pixel(*dst, 3, 1), 0x00FF00u);
    // Within one surface, overlapping rectangles copy whole.
    auto row = l.Plain(4, 1);
    ASSERT_EQ(row->Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
    for (uint32_t i = 0; i < 4; ++i) static_cast<uint32_t*>(d.surface)[i] = i + 1;
    row->Unlock(nullptr);
    const DDRect from = R(0, 0, 3, 1), to = R(1, 0, 4, 1);
    // The row 1 2 3 4 must become 1 1 2 3. Copying from left to right without care would read
    // pixels already overwritten and leave 1 in the last place.
    EXPECT_EQ(row->Blt(&to, row.get(), &from, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixel(*row, 1, 0), 1u);
    EXPECT_EQ(Pixel(*row, 3, 0), 3u);
}

TEST(DisplaySurface, CreationRules) {
    HeadlessPresenter presenter;
    std::shared_ptr<DirectDraw> dd;
    ResetDisplaySettings();
    ASSERT_EQ(LoadDirectDrawEntryPoints().create(&dd), DD_OK);
    DDSurfaceDesc primary;
    primary.flags = DDSD_CAPS;
    primary.caps = DDSCAPS_PRIMARYSURFACE;
    DisplaySurfacePtr p, q;
    // Surfaces need a cooperative level first, even though the description itself is valid.
    EXPECT_EQ(dd->CreateSurface(primary, &p), DDERR_NOCOOPERATIVELEVELSET);
    ASSERT_EQ(dd->SetCooperativeLevel(&presenter, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(dd->CreateSurface(primary, &p), DD_OK);
    EXPECT_EQ(p->Width(), 640);
    EXPECT_EQ(dd->CreateSurface(primary, &q), DDERR_PRIMARYSURFACEALREADYEXISTS);
    DDSurfaceDesc flip = primary;
    flip.flags |= DDSD_BACKBUFFERCOUNT;
    flip.backBufferCount = 1;
    flip.caps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    // Frees the primary, so that the next refusal comes from the missing exclusive mode and not
    // from a primary that already exists.
    p.reset();
    EXPECT_EQ(dd->CreateSurface(flip, &q), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DDERR_NOEXCLUSIVEMODE);

    // Textures in the four formats; other formats refused.
    struct Format {
        DDPixelFormat format;
        HResult result;
    };
    const Format formats[] = {
        {{DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, DD_OK},
        {{DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000}, DD_OK},
        {{DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0}, DD_OK},
        {{DDPF_PALETTEINDEXED8 | DDPF_RGB, 8, 0, 0, 0, 0}, DD_OK},
        {{DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0}, DDERR_INVALIDPIXELFORMAT},
    };
    for (const Format& f : formats) {
        DDSurfaceDesc texture;
        texture.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        texture.width = texture.height = 8;
        texture.caps = DDSCAPS_TEXTURE;
        texture.caps2 = DDSCAPS2_TEXTUREMANAGE;
        texture.pixelFormat = f.format;
        DisplaySurfacePtr t;
        EXPECT_EQ(dd->CreateSurface(texture, &t), f.result) << f.format.rgbBitCount;
    }
    // Video memory runs out; system memory does not count against it.
    DisplaySettings s;
    // Exactly one 64 x 64 surface at four bytes a pixel, or 16384 bytes. The settings are put in
    // place before the display object that uses them is created.
    s.videoMemoryBytes = 64 * 64 * 4;
    SetDisplaySettings(s);
    std::shared_ptr<DirectDraw> small;
    ASSERT_EQ(LoadDirectDrawEntryPoints().create(&small), DD_OK);
    small->SetCooperativeLevel(&presenter, DDSCL_NORMAL);
    DDSurfaceDesc video;
    video.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    video.width = video.height = 64;
    video.caps = DDSCAPS_VIDEOMEMORY;
    DisplaySurfacePtr v1, v2;
    EXPECT_EQ(small->CreateSurface(video, &v1), DD_OK);
    // free starts at 1 so that the expected 0 has to be written by the call.
    uint32_t total = 0, free = 1;
    small->GetAvailableVidMem(DDSCAPS_VIDEOMEMORY, &total, &free);
    EXPECT_EQ(free, 0u);
    EXPECT_EQ(small->CreateSurface(video, &v2), DDERR_OUTOFVIDEOMEMORY);
    // Dropping the last reference must give the memory back at once.
    v1.reset();
    small->GetAvailableVidMem(DDSCAPS_VIDEOMEMORY, &total, &free);
    EXPECT_EQ(free, total);
    DDDeviceIdentifier id;
    EXPECT_EQ(small->GetDeviceIdentifier(&id), DD_OK);
    EXPECT_NE(std::string(id.description), "");
    ResetDisplaySettings();
}

TEST(DisplaySurface, FullScreenFlipChainAndPresentsFromOtherThreads) {
    HeadlessPresenter presenter;
    std::shared_ptr<DirectDraw> dd;
    ResetDisplaySettings();
    ASSERT_EQ(LoadDirectDrawEntryPoints().createEx(&dd), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(&presenter, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(123, 45, 32), DDERR_INVALIDMODE);
    // A 16-bit mode, so the flip below also has to convert pixels for the presenter.
    ASSERT_EQ(dd->SetDisplayMode(800, 600, 16), DD_OK);
    EXPECT_TRUE(presenter.IsFullScreen());
    DDSurfaceDesc desc;
    // No size is given: a primary surface takes it from the display mode.
    desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.backBufferCount = 1;
    desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    DisplaySurfacePtr front, back;
    ASSERT_EQ(dd->CreateSurface(desc, &front), DD_OK);
    ASSERT_EQ(front->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back), DD_OK);
    DDSurfaceDesc d;
    ASSERT_EQ(back->Lock(nullptr, &d, DDLOCK_WAIT), DD_OK);
    EXPECT_EQ(d.pixelFormat.rgbBitCount, 16u);
    static_cast<uint16_t*>(d.surface)[0] = 0xF800;
    back->Unlock(nullptr);
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(presenter.FrameWidth(), 800);
    // The 5-6-5 red written to the back buffer reaches the screen widened to full 8-bit red.
    EXPECT_EQ(presenter.FramePixel(0, 0), 0xFF0000u);
    // Full-screen pointer positions map back through the letterbox (1280 x 1024 desktop).
    int fx = 0, fy = 0;
    // 800 x 600 grows by 1.6 to 1280 x 960, leaving bars of 32 rows above and below. The centre
    // therefore maps to 640 / 1.6 = 400 and (512 - 32) / 1.6 = 300, and the last picture row, 991,
    // gives 599 after rounding down.
    presenter.MapPointer(640, 512, fx, fy);
    EXPECT_EQ(fx, 400);
    EXPECT_EQ(fy, 300);
    presenter.MapPointer(0, 32, fx, fy);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
    presenter.MapPointer(1279, 991, fx, fy);
    EXPECT_EQ(fx, 799);
    EXPECT_EQ(fy, 599);

    // A blit to the front buffer from another thread is only marked and asks for a present.
    const int shown = presenter.PresentCount();
    std::thread other([&] {
        const DDRect r{0, 0, 1, 1};
        EXPECT_EQ(front->Blt(&r, back.get(), &r, DDBLT_WAIT, nullptr), DD_OK);
    });
    // Joining first makes the blit complete before the counters are read.
    other.join();
    EXPECT_EQ(presenter.PresentCount(), shown);
    EXPECT_EQ(presenter.PresentRequests(), 1);
    // The pending picture is shown by this call on the test's own thread, which also clears the
    // mark, so a second call presents nothing.
    dd->PresentIfDirty();
    EXPECT_EQ(presenter.PresentCount(), shown + 1);
    dd->PresentIfDirty();
    EXPECT_EQ(presenter.PresentCount(), shown + 1) << "nothing new to show";
    // Both surfaces are released before the display object leaves exclusive mode.
    front.reset();
    back.reset();
    EXPECT_EQ(dd->SetCooperativeLevel(&presenter, DDSCL_NORMAL), DD_OK);
    EXPECT_FALSE(presenter.IsFullScreen()) << "leaving exclusive mode restores the display";
    ResetDisplaySettings();
}
