// Developer keys of the application object: overlays, the memory report, 3D and speed
// switches, single steps, the profiler, tweak values, screenshots and the image dump.
#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>

#include "base/FileUtils.h"
#include "base/Format.h"
#include "base/PerfTimer.h"
#include "base/Profiler.h"
#include "base/StringConvert.h"
#include "base/SystemUtils.h"
#include "base/TweakValues.h"
#include "framework/DeveloperKeys.h"
#include "framework/VornAppBase.h"
#include "framework/audio/SoundManager.h"
#include "framework/widgets/WidgetManager.h"
#include "graphics/context/Graphics.h"
#include "graphics/d3d/TexturePieceSet.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/Font.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ReplaceFile.h"
#include "platform/WindowMessages.h"

namespace {

// The overlays' fonts, one per overlay, made on first use and kept for the process.
enum OverlayFont { kFpsFont, kMouseFont, kDemoTimeFont, kOverlayFontCount };
std::unique_ptr<Font> gOverlayFonts[kOverlayFontCount];

// Takes ownership of the font that CreateSysFont makes with new. Once a font exists the app
// argument is no longer looked at, so the font stays tied to the application that first asked for
// it.
Font* OverlayFontFor(VornAppBase& app, OverlayFont which) {
    if (!gOverlayFonts[which]) gOverlayFonts[which].reset(app.CreateSysFont("Tahoma", 8, 0));
    return gOverlayFonts[which].get();
}

// Black, with the text in white at x 2 on the font's baseline.
void RenderOverlay(VornAppBase& app, std::unique_ptr<MemoryImage>& image, OverlayFont which, const std::string& text) {
    Font* font = OverlayFontFor(app, which);
    // The image is made once, 50 wide and the font's height plus 4 high, and painted over on later
    // calls. The FPS and mouse overlays share mOverlayImage, which fits both because their fonts
    // are created with the same face and size.
    if (!image) {
        image = std::make_unique<MemoryImage>(&app);
        image->Create(50, (font != nullptr ? font->GetHeight() : 0) + 4);
        image->SetTransparencyFlags(false, false);
        image->SetVolatile(true);
    }
    Graphics g(image.get());
    g.SetColor(RgbaColor(0, 0, 0));
    g.FillRect(0, 0, image->GetWidth(), image->GetHeight());
    if (font != nullptr) {
        g.SetFont(font);
        g.SetColor(RgbaColor(255, 255, 255));
        g.DrawString(StringToAppString(text), 2, font->GetAscent());
    }
    image->MarkPixelsChanged();
}

}  // namespace

// True keeps the key from the widgets: HandleQueuedMessages then skips KeyDown. R, F2, F3 and
// unknown keys return false and still reach them. While a demo plays, AppWindowProc calls this
// directly and ignores the result.
bool VornAppBase::DebugKeyDown(int32_t key) {
    std::array<bool, 255>& keys = mWidgetManager->mKeyDown;
    const bool shift = keys[platform::VK_SHIFT];
    const bool ctrl = keys[platform::VK_CONTROL];
    const bool alt = keys[platform::VK_MENU];
    switch (key) {
        case 'R':
            // The message box of a failed re-read swallowed the key releases.
            if (alt && !ReparseModValues()) keys.fill(false);
            return false;
        case platform::VK_F2:
            if (IsProfiling()) {
                // Profiling ends before the box opens and the update timer is reset after it
                // closes, so neither one takes in the time the box was up.
                EndProfiling();
                ShowMessageBoxAnsi(GetProfileReport(), "Perf Results", platform::MB_OK);
                ResetUpdateTimer();
            } else {
                ResetUpdateTimer();
                BeginProfiling();
            }
            return false;
        case platform::VK_F3:
            // Shift+F3 swaps FPS (mode 0) and mouse coordinates (mode 1) and leaves the overlay
            // on; F3 alone shows or hides it and keeps the mode.
            if (shift) {
                mShowOverlay = true;
                mOverlayMode = mOverlayMode == 0 ? 1 : 0;
            } else {
                mShowOverlay = !mShowOverlay;
            }
            mWidgetManager->MarkAllDirty();
            // The restart flag makes DrawFpsOverlay repaint at its next call instead of waiting a
            // second, which also replaces mouse text left in the shared image.
            if (mShowOverlay) {
                StartPerfTimer();
                mOverlayFrameCount = 0;
                mOverlayFps = 0;
                mOverlayRestart = true;
            }
            return false;
        case platform::VK_F8:
            if (shift) {
                Set3DAcceleration(!Is3DAccelerated(), true);
                // Is3DAccelerated is asked again after the switch, so the box shows the mode in
                // force and not merely the one requested.
                ShowMessageBoxAnsi(FormatString("3D-Mode: %s", Is3DAccelerated() ? "ON" : "OFF"), "Mode Switch",
                                   platform::MB_OK);
                mLastTime = mClock->GetTickCount();
            } else {
                ShowMemoryReport();
            }
            return true;
        case platform::VK_F10:
            // Ctrl is tested before Shift, so with both held only the speed changes. 0.25 is exact
            // in binary, which makes the equality test dependable: a factor of 2.25 becomes 0.25,
            // and the next press gives 1.0.
            if (ctrl) {
                mSpeedFactor = mSpeedFactor == 0.25 ? 1.0 : 0.25;
            } else if (shift) {
                mSingleStepMode = 0;
                ResetUpdateTimer();
            } else {
                mSingleStepMode = 1;
            }
            return true;
        case platform::VK_F11:
            if (shift) {
                DumpImages();
            } else {
                TakeScreenshot();
            }
            return true;
        default:
            return false;
    }
}

// Counts each call as a frame and renews the figure about once a second, using the time that
// really passed. The first call after a restart shows 0 and opens a new measuring span, because
// there is no full span behind it yet.
void VornAppBase::DrawFpsOverlay() {
    ++mOverlayFrameCount;
    if (GetPerfTimerDuration() < 1000 && !mOverlayRestart && mOverlayImage) return;
    StopPerfTimer();
    const double elapsed = GetPerfTimerDuration();
    if (mOverlayRestart) {
        mOverlayFps = 0;
        mOverlayRestart = false;
    } else if (elapsed > 0) {
        // Adding 0.5 rounds to the nearest whole number: 61 frames in 1016 ms give 60.04, then
        // 60.54, cut to 60.
        mOverlayFps = static_cast<int32_t>(mOverlayFrameCount * 1000 / elapsed + 0.5);
    }
    StartPerfTimer();
    mOverlayFrameCount = 0;
    RenderOverlay(*this, mOverlayImage, kFpsFont, FormatString("FPS: %d", mOverlayFps));
}

void VornAppBase::DrawMouseCoordsOverlay(int32_t x, int32_t y) {
    RenderOverlay(*this, mOverlayImage, kMouseFont, FormatString("%d,%d", x, y));
}

void VornAppBase::DrawDemoTimeOverlay() {
    const uint32_t now = mClock->GetTickCount();
    // The wait follows the demo's own seconds: factor 0.25 repaints every 4000 ms, factor 2 every
    // 500 ms. A factor of zero or less falls back to 1000 and so never divides by zero.
    const double period = mSpeedFactor > 0 ? 1000 / mSpeedFactor : 1000;
    if (mDemoTimeImage && now - mLastDemoTimeDraw < period) return;
    mLastDemoTimeDraw = now;
    RenderOverlay(*this, mDemoTimeImage, kDemoTimeFont, FormatDemoTimeLeft(mDemoEndUpdate - mUpdateCount, mFrameTime));
}

// Paints the overlay images without touching the screen. It has to run before
// DrawDeveloperOverlays, which shows nothing until mOverlayImage exists.
void VornAppBase::PrepareDeveloperOverlays() {
    if (!mShowOverlay) return;
    if (mOverlayMode == 0) {
        DrawFpsOverlay();
    } else {
        DrawMouseCoordsOverlay(mWidgetManager->mLastMouseX, mWidgetManager->mLastMouseY);
    }
    if (mPlayingDemo) DrawDemoTimeOverlay();
}

void VornAppBase::DrawDeveloperOverlays() {
    if (!mShowOverlay || !mOverlayImage || mDDInterface == nullptr) return;
    MemoryImage* screen = mDDInterface->GetScreenImage();
    if (screen == nullptr) return;
    Graphics g(screen);
    // Keeps 10 pixels from the right and bottom edges: on an 800 x 600 screen a 50 x 17 overlay
    // lands at 740, 573. The demo time sits 5 pixels above it.
    const int32_t x = screen->GetWidth() - mOverlayImage->GetWidth() - 10;
    const int32_t y = screen->GetHeight() - mOverlayImage->GetHeight() - 10;
    g.DrawImage(mOverlayImage.get(), x, y);
    if (mPlayingDemo && mDemoTimeImage) {
        g.DrawImage(mDemoTimeImage.get(), screen->GetWidth() - mDemoTimeImage->GetWidth() - 10,
                    y - mDemoTimeImage->GetHeight() - 5);
    }
}

void VornAppBase::ShowMemoryReport() {
    // No video-memory figures exist here: surfaces live in main memory.
    MemoryReportFacts facts;
    facts.is3D = Is3DAccelerated();
    facts.support = Is3DAccelerationRecommended() ? "Recommended" : Is3DAccelerationSupported() ? "Supported" : "Unsupported";
    {
        // The lock covers the walk over the set and its texture records and is released before the
        // message box, so other threads needing it don't wait until the box is closed.
        CritSectGuard guard(DisplayLock());
        facts.imageCount = static_cast<int32_t>(mMemoryImageSet.size());
        for (MemoryImage* image : mMemoryImageSet) {
            const TexturePieceSet* record = image->mTextureRecord;
            if (record == nullptr) continue;
            // The total is added before the type is looked at. Types 1, 2, 4 and 8 go to slots 0
            // to 3; a texture of another type counts in the total but in no slot, so the slots may
            // add up to less.
            facts.textureTotal += record->mTexMemSize;
            const int slot = record->mTextureType == 1 ? 0 : record->mTextureType == 2 ? 1
                           : record->mTextureType == 4 ? 2 : record->mTextureType == 8 ? 3 : -1;
            if (slot < 0) continue;
            ++facts.textureCount[slot];
            facts.textureBytes[slot] += record->mTexMemSize;
        }
    }
    facts.soundCount = mSoundManager != nullptr ? mSoundManager->GetNumSounds() : 0;
    ShowMessageBoxAnsi(BuildMemoryReportText(facts), "Video Stats", platform::MB_OK);
    mLastTime = mClock->GetTickCount();
}

void VornAppBase::TakeScreenshot() {
    if (mDDInterface == nullptr) return;
    MemoryImage* screen = mDDInterface->GetScreenImage();
    if (screen == nullptr) return;
    const std::string folder = GetAppDataFolder() + "_screenshots";
    if (!PrepareScreenshotFolder(folder)) {
        platform::DebugOutput("No screenshot: " + folder + " is not a folder of its own\n");
        return;
    }
    const std::string fileName = NextScreenshotFileName(folder + "/");
    const uint32_t* bits = screen->GetBits();
    ImageLib::Image shot;
    if (bits == nullptr || !shot.Create(screen->GetWidth(), screen->GetHeight())) return;
    // Both sizes are widened before the multiplication, so the product isn't computed in 32-bit
    // arithmetic. The single copy relies on rows lying back to back in both images.
    std::copy(bits, bits + static_cast<size_t>(shot.GetWidth()) * static_cast<size_t>(shot.GetHeight()), shot.GetBits());
    ImageLib::WritePNG(fileName, shot);
    ResetUpdateTimer();
}

void VornAppBase::DumpImages() {
    const std::string folder = GetAppDataFolder() + "_dump";
    if (!RecreateDumpFolder(folder)) return;

    // Held to the end, because the rows and the file writing work from raw pointers out of the
    // set, and RemoveMemoryImage needs this lock to take an image out on another thread.
    CritSectGuard guard(DisplayLock());
    std::vector<MemoryImage*> images(mMemoryImageSet.begin(), mMemoryImageSet.end());
    std::vector<ImageMemoryRow> rows;
    rows.reserve(images.size());
    for (MemoryImage* image : images) rows.push_back(DescribeImageMemory(*image));
    std::vector<size_t> order;
    SortImageRowsLargestFirst(rows, &order);

    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    // asctime ends its text with a newline, so the fallback is a bare newline too.
    const std::string html = BuildImageListHtml(rows, local != nullptr ? std::asctime(local) : "\n");
    platform::ReplaceFileContents(folder + "/imagelist.html", html.data(), html.size());
    // k is the rank by size and order[k] the index shared by images and rows: with an order of 2,
    // 0, 1 the first files written come from images[2].
    for (size_t k = 0; k < order.size(); ++k) {
        MemoryImage* image = images[order[k]];
        WriteDumpImageFiles(folder + "/", k, image->GetBits(), image->GetWidth(), image->GetHeight());
    }
}
