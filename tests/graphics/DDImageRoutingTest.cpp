// Which engine draws each operation: Direct3D for the screen with 3D on, the surface kernels
// for plain targets, the memory image otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/d3d/D3DInterface.h"
#include "graphics/d3d/ImageUsesD3D.h"
#include "tests/support/SurfaceTestSupport.h"

using namespace platform;
using namespace surface_test;

namespace {

// Stands in for Direct3D: a drawing call adds its name to calls and draws nothing, so a test can
// tell which renderer method an image operation ended in. The log grows until a test clears it.
// Methods that are not overridden keep the D3DInterface behaviour and leave no entry.
class RecordingRenderer : public D3DInterface {
public:
    std::vector<std::string> calls;
    bool InitFromDisplay(DDInterface*) override { return true; }
    void FillPolygon(const IntPoint*, int32_t, const IntRect*, const RgbaColor&, int32_t, int32_t, int32_t,
                     bool) override { calls.push_back("FillPolygon"); }
    void FillRect(const IntRect&, const RgbaColor&, int32_t) override { calls.push_back("FillRect"); }
    void DrawLine(double, double, double, double, const RgbaColor&, int32_t) override { calls.push_back("DrawLine"); }
    void Blit(Image*, float, float, const IntRect&, const RgbaColor&, int32_t) override { calls.push_back("Blit"); }
    void BlitAtFloat(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&, int32_t) override {
        calls.push_back("BlitAtFloat");
    }
    void BlitRotated(Image*, float, float, const IntRect&, const IntRect&, const RgbaColor&, int32_t, float, float,
                     double) override { calls.push_back("BlitRotated"); }
    // Plain and mirrored stretching both arrive here and differ in the flag, so the flag goes into
    // the recorded name.
    void BlitStretched(const IntRect&, const IntRect&, Image*, const IntRect&, const RgbaColor&, int32_t,
                       bool mirror) override { calls.push_back(mirror ? "BlitStretchedMirrored" : "BlitStretched"); }
    void BlitTransformed(Image*, const IntRect&, const Matrix3&, const IntRect&, const RgbaColor&, int32_t, float,
                         float, bool) override { calls.push_back("BlitTransformed"); }
    void DrawTriangles(Image*, const TriVertex*, int32_t, const RgbaColor&, int32_t, float, float) override {
        calls.push_back("DrawTriangles");
    }
    void BlitMirrored(const IntRect&, Image*, float, float, const RgbaColor&, int32_t) override {
        calls.push_back("BlitMirrored");
    }
    // The true result lets the image's own return value be checked; the 2D test expects false from
    // the same operation.
    bool SetTransforms3D(const float*, const float*, const float*) override {
        calls.push_back("SetTransforms3D");
        return true;
    }
    bool FillRect3D(const IntRect&, const RgbaColor&, int32_t) override {
        calls.push_back("FillRect3D");
        return true;
    }
};

// A 3D display of 64 x 48 whose renderer is the recorder. Members are destroyed in reverse, so
// display, which holds the address of app, goes before it. renderer is a plain pointer to an
// object that display owns.
struct ThreeD {
    VornAppBase app;
    HeadlessPresenter presenter{64, 48};
    DDInterface display{&app};
    RecordingRenderer* renderer;
    ThreeD() {
        SetDebugOutputHook([](const std::string&) {});
        ResetDisplaySettings();
        DisplaySettings s;
        s.modes.push_back({64, 48});
        SetDisplaySettings(s);
        app.mWidth = 64;
        app.mHeight = 48;
        app.mDDInterface = &display;
        auto recording = std::make_unique<RecordingRenderer>();
        renderer = recording.get();
        // The recorder and mIs3D are in place before Init, so that the display starts up with them
        // and not with a real device.
        display.mD3DInterface = std::move(recording);
        display.mIs3D = true;
        // Kept for the test to check, because ASSERT macros cannot be used in a constructor.
        result = display.Init(&presenter, true);
    }
    // Surfaces go while the app and the recorder still exist, and the app's pointer is cleared
    // before display is destroyed. The settings and the debug hook are process-wide and would
    // otherwise reach the next test.
    ~ThreeD() {
        display.ReleaseSurfaces();
        app.mDDInterface = nullptr;
        ResetDisplaySettings();
        SetDebugOutputHook(nullptr);
    }
    int32_t result;
};

}  // namespace

TEST(DDImageRouting, ScreenWith3DGoesToTheRenderer) {
    ThreeD t;
    ASSERT_EQ(t.result, 0);
    DDImage* screen = t.display.GetScreenImage();
    ASSERT_TRUE(ImageUsesD3D(screen));
    MemoryImage source(nullptr);
    // Half-transparent, so this source does not qualify for the plain copy that the opaque surface
    // image gets at the end.
    const std::vector<uint32_t> px(4, 0x80FFFFFFu);
    source.SetBits(px.data(), 2, 2, true);
    const IntRect all(0, 0, 2, 2), clip(0, 0, 64, 48);
    const IntPoint points[3] = {{0, 0}, {5, 0}, {0, 5}};
    const TriVertex tri[3] = {};
    const Matrix3 identity;
    struct Step {
        const char* expected;
        std::function<void()> draw;
    };
    // DrawLineAA ends in DrawLine as well. BlitAtFloat depends on the clip, 0 to 64 across: the
    // 2-wide image at 1.5 ends at 3.5, lies inside and needs just Blit; at -1.5 it crosses the
    // left edge and goes on with its clip; at -10 it ends at -8, so nothing is drawn.
    const Step steps[] = {
        {"FillPolygon", [&] { EXPECT_TRUE(screen->FillPolygon(points, 3, &clip, gWhiteColor, 0, 0, 0, true)); }},
        {"FillRect", [&] { screen->FillRect(all, gWhiteColor, 0); }},
        {"DrawLine", [&] { screen->DrawLine(0, 0, 5, 3, gWhiteColor, 0); }},
        {"DrawLine", [&] { screen->DrawLineAA(0, 0, 5, 3, gWhiteColor, 0); }},
        {"Blit", [&] { screen->Blit(&source, 1, 1, all, gWhiteColor, 0); }},
        {"Blit", [&] { screen->BlitAtFloat(&source, 1.5f, 1.5f, all, clip, gWhiteColor, 0); }},
        {"BlitAtFloat", [&] { screen->BlitAtFloat(&source, -1.5f, 1.5f, all, clip, gWhiteColor, 0); }},
        {"", [&] { screen->BlitAtFloat(&source, -10.f, 1.5f, all, clip, gWhiteColor, 0); }},
        {"BlitRotated", [&] { screen->BlitRotated(&source, 1, 1, all, clip, gWhiteColor, 0, 1.0, 0, 0); }},
        {"BlitStretched", [&] { screen->BlitStretched(&source, IntRect(0, 0, 4, 4), all, clip, gWhiteColor, 0, true); }},
        {"BlitStretchedMirrored",
         [&] { screen->BlitStretchedMirrored(&source, IntRect(0, 0, 4, 4), all, clip, gWhiteColor, 0, true); }},
        {"BlitTransformed", [&] { screen->BlitMatrix(&source, 5, 5, identity, clip, gWhiteColor, 0, all, false); }},
        {"DrawTriangles", [&] { screen->BlitTriangles(&source, tri, 1, clip, gWhiteColor, 0, 0, 0, false); }},
        {"BlitMirrored", [&] { screen->BlitMirrored(&source, 0, 0, all, gWhiteColor, 0); }},
        {"SetTransforms3D", [&] { EXPECT_TRUE(screen->SetTransforms3D(nullptr, nullptr, nullptr)); }},
        {"FillRect3D", [&] { EXPECT_TRUE(screen->FillRect3D(all, gWhiteColor, 0)); }},
        {"Blit", [&] {
             // Two coverage bytes for two pixels. The renderer's Blit takes an image, so the
             // coverage has to reach it in that form.
             const Span span{0, 0, 2};
             const uint8_t cover[2] = {255, 255};
             screen->FillSpansWithCoverage(&span, 1, gWhiteColor, 0, cover, 0, 0, 2, 0);
         }},
    };
    for (const Step& step : steps) {
        t.renderer->calls.clear();
        step.draw();
        // An empty name means no call at all. Otherwise the whole list is compared, so a second
        // call from the same operation fails too.
        if (*step.expected == 0)
            EXPECT_TRUE(t.renderer->calls.empty());
        else
            EXPECT_EQ(t.renderer->calls, std::vector<std::string>{step.expected});
    }
    // An opaque surface image is copied onto the 3D screen by the display, not by Direct3D.
    auto opaque = std::make_unique<DDImage>(&t.display);
    const std::vector<uint32_t> solid(4, 0xFF00FF00u);
    opaque->SetBits(solid.data(), 2, 2, true);
    // Set before GetSurface, which has to supply the surface that the copy reads.
    opaque->mVideoMemory = true;
    ASSERT_NE(opaque->GetSurface(), nullptr);
    t.renderer->calls.clear();
    screen->Blit(opaque.get(), 0, 0, all, gWhiteColor, 0);
    EXPECT_TRUE(t.renderer->calls.empty());
}

TEST(DDImageRouting, OtherImagesIn3DDrawInMemoryExceptTheCursorAreas) {
    ThreeD t;
    ASSERT_EQ(t.result, 0);
    auto image = std::make_unique<DDImage>(&t.display);
    const std::vector<uint32_t> px(4, 0xFF000000u);
    image->SetBits(px.data(), 2, 2, true);
    EXPECT_FALSE(image->UsesD3D());
    // Goes into the memory bits: no surface appears, and the black pixel turns white there.
    image->FillRect(IntRect(0, 0, 1, 1), RgbaColor(255, 255, 255), 0);
    EXPECT_EQ(image->mSurface, nullptr);
    EXPECT_EQ(image->GetBits()[0], 0xFFFFFFFFu);
    EXPECT_TRUE(t.renderer->calls.empty());
    // The cursor areas keep their kernels for blits.
    MemoryImage source(nullptr);
    const uint32_t red = 0xFFFF0000u;
    source.SetBits(&red, 1, 1, true);
    DDImage* area = t.display.mOldCursorAreaImage.get();
    area->Blit(&source, 3, 3, IntRect(0, 0, 1, 1), gWhiteColor, 0);
    EXPECT_EQ(SurfacePixel(*area, 3, 3) & 0xFFFFFF, 0xFF0000u);
    // The blit must land in the display's own surface and not swap in a new one.
    EXPECT_EQ(area->mSurface, t.display.mOldCursorArea);
}

TEST(DDImageRouting, ThreeDOnlyOperationsDoNothingIn2D) {
    Display d(ScreenFormat::X8R8G8B8);
    DDImage* screen = d.display.GetScreenImage();
    EXPECT_FALSE(ImageUsesD3D(screen));
    // False tells the caller that the operation was not carried out; the 3D calls have no software
    // fallback here.
    EXPECT_FALSE(screen->SetTransforms3D(nullptr, nullptr, nullptr));
    EXPECT_FALSE(screen->FillRect3D(IntRect(0, 0, 2, 2), gWhiteColor, 0));
    const IntPoint points[3] = {{0, 0}, {5, 0}, {0, 5}};
    EXPECT_FALSE(screen->FillPolygon(points, 3, nullptr, gWhiteColor, 0, 0, 0, true));
    // The screen image's video-memory form is never drawn by software.
    d.display.RecreateScreenImage(true);
    // Fetched anew, since the screen image has just been recreated.
    DDImage* video = d.display.GetScreenImage();
    EXPECT_TRUE(video->mNoLock);
    EXPECT_EQ(video->GetBits(), nullptr);
    // With no bits to reach, the fill has to return quietly and leave the surface unlocked.
    video->FillRect(IntRect(0, 0, 2, 2), gWhiteColor, 0);
    EXPECT_FALSE(video->mSurface->IsLocked());
}
