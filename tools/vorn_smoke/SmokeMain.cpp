// The smoke program: a small application on the framework's application object. It opens the
// window, draws a frame through a drawing context whenever its screen is dirty, reports the
// input it receives on standard output (one line per event), and ends with code 0 when the
// window is asked to close. A second copy hands over to the first and ends.
// With -dialog it opens a modal "YES"/"NO" dialog on its first update, reports where the
// dialog and its buttons are, waits for an answer, reports it and ends. With -show-file=NAME
// it reports the text of that file as the program's file calls read it (from main.pak when
// one lies beside the program) and ends.
// Its screen also shows a triangle in vertex colours, drawn by the triangle rasterizer.
#include <cstdio>
#include <string>

#include "framework/CrashReporter.h"
#include "framework/VornAppBase.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "files/PakFile.h"
#include "graphics/context/Graphics.h"
#include "raster/TriangleStrip.h"
#include "raster/TriVertex.h"

namespace {

void Report(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The whole window: a colour that drifts with time, a band that moves down, and a square
// where the last click landed.
class SmokeScreen : public Widget {
public:
    void Update() override {
        Widget::Update();
        if (++mTicks % 4 == 0) MarkDirty();
    }

    void Draw(Graphics* g) override {
        auto wave = [](int t) { return t % 512 < 256 ? t % 512 : 511 - t % 512; };
        const int t = mTicks / 2;
        g->SetColor(RgbaColor(wave(t), wave(t + 170), wave(t + 340), 255));
        g->FillRect(0, 0, mWidth, mHeight);
        g->SetColor(RgbaColor(0, 0, 0, 96));
        g->FillRect(0, (mTicks / 2) % mHeight, mWidth, 40);
        g->SetColor(RgbaColor(255, 255, 255, 255));
        g->FillRect(mClickX - 8, mClickY - 8, 16, 16);
        // Bottom right: a triangle in opaque cyan (its vertex colours), no texture.
        const float r = static_cast<float>(mWidth), b = static_cast<float>(mHeight);
        const TriVertex triangle[3] = {{r, b - 64, 0, 0, 0xFF00FFFFu}, {r, b, 0, 0, 0xFF00FFFFu},
                                       {r - 64, b, 0, 0, 0xFF00FFFFu}};
        g->DrawTrianglesTextured(nullptr, triangle, 1);
    }

    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override {
        mClickX = x;
        mClickY = y;
        MarkDirty();
        Report("mouse down " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(clickCount));
    }
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override {
        Report("mouse up " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(clickCount));
    }
    void KeyDown(int32_t key) override { Report("key down " + std::to_string(key)); }
    void KeyChar(char16_t c) override { Report("char " + std::to_string(static_cast<int>(c))); }

private:
    int mTicks = 0;
    int32_t mClickX = -100, mClickY = -100;
};

class SmokeApp : public VornAppBase {
public:
    SmokeApp() {
        mProductName = "VornSmoke";
        mRegistryKey = "VornSmoke";
        mTitle = u"Vorn";
        mWidth = 800;
        mHeight = 600;
        mAutoStartLoadingThread = false;
        mNoSound = true;  // the smoke test needs no sound device
    }

    void PostInit() override {
        mScreen.Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(&mScreen);
        mWidgetManager->SetFocus(&mScreen);
        Report("ready");
    }

    void GotFocus() override { Report("focus in"); }
    void LostFocus() override { Report("focus out"); }
    void HandleNotifyMessage(uint32_t wParam, int32_t lParam) override {
        Report("notified");
        VornAppBase::HandleNotifyMessage(wParam, lParam);
    }

    void ApplyCommandLineOption(const std::string& name, const std::string& value) override {
        if (name == "-dialog")
            mAskAtStart = true;
        else if (name == "-show-file")
            mShowFile = value;
        else
            VornAppBase::ApplyCommandLineOption(name, value);
    }

    void UpdateFrame() override {
        VornAppBase::UpdateFrame();
        if (!mShowFile.empty()) {
            Report("file " + mShowFile + ": " + ReadWholeFile(mShowFile));
            mShowFile.clear();
            Shutdown();
            return;
        }
        if (!mAskAtStart) return;
        mAskAtStart = false;
        AskAndQuit();
    }

    // What the application hears of the dialog's buttons (dialog id + 2000 / + 3000).
    void ButtonRelease(int32_t id) override { Report("button release " + std::to_string(id)); }

    ~SmokeApp() override { mWidgetManager->RemoveWidget(&mScreen); }

private:
    static constexpr int32_t kDialogId = 7;

    static std::string Where(const Widget& w) {
        return std::to_string(w.mX) + " " + std::to_string(w.mY) + " " + std::to_string(w.mWidth) + " " +
               std::to_string(w.mHeight);
    }

    // Waits for the answer in nested loop steps, as a game does from inside its update.
    void AskAndQuit() {
        Dialog* dialog = OpenDialog(kDialogId, true, u"Vorn", u"Is this the smoke program?", u"", 1);
        Report("dialog at " + Where(*dialog));
        Report("dialog button 1000 " + Where(*dialog->mYesButton));
        Report("dialog button 1001 " + Where(*dialog->mNoButton));
        const int32_t result = dialog->WaitForResult(true);
        Report("dialog result " + std::to_string(result));
        Shutdown();
    }

    // The file's bytes through the program's file calls; "(missing)" when it cannot be opened.
    static std::string ReadWholeFile(const std::string& name) {
        PakFileHandle* file = PakFileOpen(name, "rb");
        if (file == nullptr) return "(missing)";
        std::string text;
        char buffer[256];
        size_t got = 0;
        while ((got = PakFileRead(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        PakFileClose(file);
        return text;
    }

    SmokeScreen mScreen;
    bool mAskAtStart = false;
    std::string mShowFile;
};

}  // namespace

int main(int argc, char** argv) {
    // First of all, so that a fault anywhere after it writes a report.
    InstallCrashHandler();
    // The triangle rasterizer's table is filled before anything draws.
    InitSpanFunctionTable();
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) arguments += ' ';
        arguments += argv[i];
    }
    VornAppBase::SetProcessCommandLine(arguments);

    auto* app = new SmokeApp();
    app->Init();
    app->Start();
    delete app;
    RestoreCrashHandler();
    Report("closed");
    return 0;
}
