// The GUI layer's cost: the gallery screen of the built data updated and drawn headless at
// 1024 x 768 through the 3D path, beside the same quads, fills and texts drawn straight
// through the drawing context in the same run. The ratio is GUI time over direct time
// (goal: at most 1.10).
//   bench_gallery [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/VornAppBase.h"
#include "files/PakInterface.h"
#include "framework/resources/ResourceManager.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/text/Font.h"
#include "graphics/context/Graphics.h"
#include "gui/layout/LayoutFile.h"
#include "gui/tables/TextTable.h"
#include "platform/FileSystem.h"
#include "tools/vorn_gallery/GalleryScreen.h"
#include "shell/app/AppGuiServices.h"

#include "bench/BenchSupport.h"
#include "bench/HeadlessScreen.h"

namespace {

// One drawing request as the target image receives it.
struct Recorded {
    // Decides which other fields count: the quad kinds use image and strip (second just for two
    // textures), the fills use rect, and text uses font, x, y, text and rect.
    enum Kind { kQuad, kQuadWrapped, kQuadTwoTextures, kFill, kFill3D, kText } kind = kQuad;
    Image* image = nullptr;
    Image* second = nullptr;
    Vertex3D strip[4];
    RgbaColor color;
    int32_t drawMode = 0;
    // The filled area for a fill; for text, the clip rectangle handed to DrawString.
    IntRect rect;
    Font* font = nullptr;
    int32_t x = 0, y = 0;
    std::u16string text;
};

// Null means not recording. RecordingFont checks this, but RecordingImage dereferences it
// unchecked, so drawing on that image requires it to be set.
std::vector<Recorded>* gRecording = nullptr;

// A target that keeps what is drawn on it; the quads come as two triangles of a list.
class RecordingImage : public Image {
public:
    RecordingImage(int32_t w, int32_t h) {
        mWidth = w;
        mHeight = h;
    }
    // Turns six list vertices back into the four of a strip. For corners a, b, c, d the list holds
    // a, b, c first and d last, so index 5 is the fourth corner and indices 3 and 4 are skipped as
    // repeats. A list in another vertex order would replay as a different shape.
    void Quad(Recorded::Kind kind, Image* source, const Vertex3D* v, const RgbaColor& c, int32_t m,
              Image* second) {
        Recorded r;
        r.kind = kind;
        r.image = source;
        r.second = second;
        r.strip[0] = v[0], r.strip[1] = v[1], r.strip[2] = v[2], r.strip[3] = v[5];
        r.color = c;
        r.drawMode = m;
        gRecording->push_back(r);
    }
    // The triangle count, clip rectangle and offsets are dropped, so a recording stands for
    // exactly one two-triangle quad per call.
    void DrawTrianglesCentered(Image* s, const Vertex3D* v, int32_t, const IntRect&, const RgbaColor& c,
                               int32_t m, float, float, bool) override {
        Quad(Recorded::kQuad, s, v, c, m, nullptr);
    }
    void DrawTrianglesCenteredWrapped(Image* s, const Vertex3D* v, int32_t, const IntRect&, const RgbaColor& c,
                                      int32_t m, float, float, bool) override {
        Quad(Recorded::kQuadWrapped, s, v, c, m, nullptr);
    }
    void DrawTrianglesCenteredTwoTextures(Image* s, const Vertex3D* v, int32_t, const IntRect&,
                                          const RgbaColor& c, int32_t m, Image* second, float, float,
                                          bool) override {
        Quad(Recorded::kQuadTwoTextures, s, v, c, m, second);
    }
    void FillRect(const IntRect& rect, const RgbaColor& c, int32_t m) override {
        Recorded r;
        r.kind = Recorded::kFill, r.rect = rect, r.color = c, r.drawMode = m;
        gRecording->push_back(r);
    }
    bool FillRect3D(const IntRect& rect, const RgbaColor& c, int32_t m) override {
        Recorded r;
        r.kind = Recorded::kFill3D, r.rect = rect, r.color = c, r.drawMode = m;
        gRecording->push_back(r);
        return true;
    }
};

// A font that keeps the strings drawn with it while recording, and draws them otherwise.
class RecordingFont : public Font {
public:
    // The metrics are copied once into the base class's fields; widths are instead asked of the
    // wrapped font at each call.
    explicit RecordingFont(Font* font) : mFont(font) {
        mAscent = font->GetAscent();
        mAscentPadding = font->GetAscentPadding();
        mHeight = font->GetHeight();
        mLineSpacingOffset = font->GetLineSpacingOffset();
    }
    int32_t StringWidth(const std::u16string& text) override { return mFont->StringWidth(text); }
    int32_t CharWidth(char16_t c) override { return mFont->CharWidth(c); }
    int32_t CharWidthAfter(char16_t c, char16_t previous) override { return mFont->CharWidthAfter(c, previous); }
    void DrawString(Graphics* g, int32_t x, int32_t y, const std::u16string& text, const RgbaColor& color,
                    const IntRect& clip) override {
        if (gRecording == nullptr) {
            mFont->DrawString(g, x, y, text, color, clip);
            return;
        }
        // Stores the wrapped font rather than this wrapper, so the replay calls it without the
        // extra hop. Nothing is drawn while recording.
        Recorded r;
        r.kind = Recorded::kText, r.font = mFont, r.x = x, r.y = y, r.text = text, r.color = color, r.rect = clip;
        gRecording->push_back(r);
    }
    // The new wrapper shares the same underlying font, which neither wrapper frees.
    Font* Duplicate() override { return new RecordingFont(mFont); }

private:
    Font* mFont;
};

class BenchServices : public AppGuiServices {
public:
    using AppGuiServices::AppGuiServices;
    // Keeps one wrapper per name, so repeated lookups return the same pointer, valid as long as
    // this object lives. A missing font returns before the map is touched and is looked up afresh
    // next time.
    Font* GetFont(const std::string& name) override {
        Font* real = AppGuiServices::GetFont(name);
        if (real == nullptr) return nullptr;
        auto& wrapped = mFonts[name];
        if (!wrapped) wrapped = std::make_unique<RecordingFont>(real);
        return wrapped.get();
    }

private:
    std::map<std::string, std::unique_ptr<RecordingFont>> mFonts;
};

// Replays in recorded order, since later calls may cover earlier ones. Colour and draw mode are
// set before each call, so no entry depends on the state left by the one before.
void Replay(Graphics& g, const std::vector<Recorded>& calls) {
    for (const Recorded& r : calls) {
        g.SetColor(r.color);
        g.SetDrawMode(r.drawMode);
        switch (r.kind) {
            case Recorded::kQuad: g.DrawQuad3D(r.image, r.strip); break;
            case Recorded::kQuadWrapped: g.DrawQuad3DWrapped(r.image, r.strip); break;
            case Recorded::kQuadTwoTextures: g.DrawQuad3DTwoTextures(r.image, r.strip, r.second); break;
            case Recorded::kFill: g.FillRect(r.rect.x, r.rect.y, r.rect.width, r.rect.height); break;
            case Recorded::kFill3D: g.FillRect3D(r.rect.x, r.rect.y, r.rect.width, r.rect.height); break;
            case Recorded::kText: r.font->DrawString(&g, r.x, r.y, r.text, r.color, r.rect); break;
        }
    }
    g.SetDrawMode(0);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0 from atoi and is raised to 1, as are negative values; no
    // argument means 5.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // The working folder comes first because the archive is named by a relative path.
    if (!platform::SetWorkingFolder(VORN_GAME_DIR) || !MountPakArchive("main.pak")) {
        std::printf("gallery: no built data in %s\n", VORN_GAME_DIR);
        return 1;
    }
    VornAppBase app;
    platform::HeadlessPresenter window(1024, 768);
    if (!bench::StartHeadless3D(app, window, "gallery")) return 1;
    DDInterface& display = *app.mDDInterface;
    BenchServices services(app);
    services.UpdateTransforms();
    // Installed before the screen is built, so that fonts it gets through the services are the
    // recording wrappers.
    SetGuiServices(&services);
    if (!OpenDataContainer() || !LoadTextTable()) {
        std::printf("gallery: %s\n", LastLayoutError().c_str());
        return 1;
    }
    app.LoadResourceManifest("data/data.xml");
    app.mResourceManager->LoadResources("Loading");

    int result = 0;
    {
        // The enclosing block destroys the screen before the layout data, text table and services
        // below are released.
        GalleryScreen screen([](const std::string&) {});
        screen.FillObjects();
        screen.Resize(0, 0, 1024, 768);
        for (sObj* o : screen.Objects()) o->SetListener(&screen);
        DDImage& target = *display.GetScreenImage();
        const GuiTransforms3D& t = services.GetTransforms3D();

        // What one frame of the screen draws, after it has run for a second.
        for (int i = 0; i < 100; ++i) screen.Update();
        std::vector<Recorded> calls;
        {
            RecordingImage recorder(1024, 768);
            Graphics g(&recorder);
            // Set just around this one Draw. Once it is null again, the same wrapped fonts draw
            // for real in the timed GUI frames.
            gRecording = &calls;
            screen.Draw(&g);
            gRecording = nullptr;
        }

        // The GUI side pays for Update as well as Draw, while the direct side replays one fixed
        // frame.
        auto gui = [&] {
            screen.Update();
            Graphics g(&target);
            screen.Draw(&g);
            // Both sides flush inside the timed call, so work still queued in the 3D interface is
            // charged to the side that queued it.
            display.mD3DInterface->Flush();
        };
        auto direct = [&] {
            Graphics g(&target);
            // Lets the colour Replay sets for each call tint the image quads too.
            g.SetTintImages(true);
            // The same matrices the GUI services hold, so both sides draw under one projection.
            g.SetTransforms3D(t.world, t.view, t.projection);
            Replay(g, calls);
            g.RestoreTransforms3D();
            g.SetTintImages(false);
            display.mD3DInterface->Flush();
        };
        const bench::Comparison times = bench::CompareInTurns(gui, direct, rounds);
        const double ratio = times.ratio;
        std::printf("gallery screen 1024x768: %zu drawing calls a frame\n", calls.size());
        std::printf("  through the GUI layer %8.0f frames/s\n", 1.0 / times.sideSeconds);
        // Seconds per frame inverted: 0.002 s prints as 500 frames/s.
        std::printf("  drawn directly        %8.0f frames/s\n", 1.0 / times.anchorSeconds);
        std::printf("  ratio GUI / direct    %8.3f (goal at most 1.10)\n", ratio);
        // An empty recording fails the run, as there was nothing to compare. A ratio above the
        // goal is just printed and leaves the exit code at 0.
        if (calls.empty()) result = 1;
    }
    FreeLayoutData();
    ClearTextTable();
    // Clears the global pointer before services, a local of main, is destroyed on return.
    SetGuiServices(nullptr);
    return result;
}
