#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "base/CriticalSection.h"
#include "base/Ratio.h"
#include "base/Rect.h"
#include "devices/display/DirectDraw.h"
#include "graphics/display/NativeDisplay.h"

class D3DInterface;
class D3DTester;
class DDImage;
class MemoryImage;
class GraphicsHost;

// The display of the one main window: the display object, the primary surface, the draw
// surface every frame is drawn into, the software cursor, and the screen's pixel format and
// clamp tables for the software kernels. The window is reached through a presenter.
class DDInterface : public NativeDisplay {
public:
    enum Result {
        RESULT_OK = 0,
        RESULT_FAIL = 1,
        RESULT_DD_CREATE_FAIL = 2,
        RESULT_SURFACE_FAIL = 3,
        RESULT_EXCLUSIVE_FAIL = 4,
        RESULT_DISPCHANGE_FAIL = 5,
        RESULT_INVALID_COLORDEPTH = 6,
    };

    GraphicsHost* mApp = nullptr;
    std::unique_ptr<D3DInterface> mD3DInterface;
    std::unique_ptr<D3DTester> mD3DTester;
    bool mIs3D = false;
    CriticalSection mCritSect;  // the display lock (recursive)
    std::atomic<bool> mInRedraw{false};
    std::shared_ptr<platform::DirectDraw> mDD;   // cooperative level, modes, timing
    std::shared_ptr<platform::DirectDraw> mDD7;  // creates surfaces; null with the older entry point
    platform::DisplaySurfacePtr mPrimarySurface;
    platform::DisplaySurfacePtr mSecondarySurface;
    platform::DisplaySurfacePtr mDrawSurface;
    int32_t mWidth = 0, mHeight = 0;  // draw size
    Ratio mAspect;
    int32_t mDesktopWidth = 0, mDesktopHeight = 0;
    Ratio mDesktopAspect;
    bool mIsWidescreen = false;  // letterboxed
    int32_t mDisplayWidth = 0, mDisplayHeight = 0;
    Ratio mDisplayAspect;
    IntRect mPresentationRect;
    int32_t mFullscreenBits = 0;
    uint32_t mRefreshRate = 60;
    uint32_t mMillisecondsPerFrame = 16;
    int32_t mScanLineFailCount = 0;
    std::unique_ptr<int32_t[]> mRedAddTable, mGreenAddTable, mBlueAddTable;
    bool mInitialized = false;
    platform::DisplayPresenter* mHWnd = nullptr;
    bool mIsWindowed = true;
    std::unique_ptr<DDImage> mScreenImage;
    std::set<DDImage*> mDDImageSet;
    bool mVideoOnlyDraw = false;  // frames are drawn into the secondary (video-memory) surface

    // Software cursor. The requested position and the two flags cross threads.
    int32_t mCursorWidth = 64, mCursorHeight = 64;
    std::atomic<int32_t> mCursorX{0}, mCursorY{0};        // requested
    std::atomic<int32_t> mCursorOldX{0}, mCursorOldY{0};  // drawn
    MemoryImage* mCursorImage = nullptr;
    float mCursorFrame = 0;
    std::atomic<bool> mHasOldCursorArea{false};  // cursor drawn
    platform::DisplaySurfacePtr mOldCursorArea, mNewCursorArea;
    std::unique_ptr<DDImage> mOldCursorAreaImage, mNewCursorAreaImage;

    std::string mErrorString;

    explicit DDInterface(GraphicsHost* app);
    // A display that only carries a pixel format (no application, never initialised).
    DDInterface(int32_t bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
    ~DDInterface() override;

    // Opens the display in the window (a presenter), windowed or full screen; a Result code,
    // or 7 when 3D was on and the renderer could not start.
    int32_t Init(platform::DisplayPresenter* window, bool windowed);
    static std::string ResultToString(int32_t result);
    bool CheckDXResult(const char* call, platform::HResult result);
    DDImage* GetScreenImage() { return mScreenImage.get(); }
    platform::HResult CreateSurface(const platform::DDSurfaceDesc& desc,
                                    platform::DisplaySurfacePtr* surface);
    bool RunD3DTest(platform::DisplayPresenter* window);
    void RecreateScreenImage(bool videoMemory);
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    void RemoveImageTexture(MemoryImage* image);
    void ReleaseSurfaces();
    // Presents the frame (the changed rectangle only, when given and not letterboxed).
    bool Redraw(const IntRect* changed);

    bool SetCursorImage(MemoryImage* image);
    void SetCursorPos(int32_t x, int32_t y);
    void DrawCursor(const platform::DisplaySurfacePtr& target, bool screenCoordinates);
    void RestoreCursorArea(const platform::DisplaySurfacePtr& target);
    void MoveCursor(const platform::DisplaySurfacePtr& target, int32_t x, int32_t y);

private:
    int32_t InitWindowed();
    int32_t InitFullScreen(const Ratio& monitorAspect);
    // The draw surface and the primary's clipper, the last steps of both initialisations;
    // `mode` names them in the error text ("Windowed" or "FullScreen").
    int32_t CreateDrawSurfaceAndClipper(const std::string& mode);
    void FillClampTables();
    bool PresentWindowed(const platform::DDRect& dest, const platform::DDRect& src,
                         platform::HResult& result);
    void DrawCursorImage(DDImage* area, int32_t x, int32_t y);
};

// Set by every surface creation: the screen's masks run blue < green < red.
extern std::atomic<bool> gRgbOrder;

// Fills a surface with zero bytes; a null surface or a failed lock does nothing.
void ClearSurface(const platform::DisplaySurfacePtr& surface);
bool Has1280x800DisplayMode(platform::DirectDraw& directDraw);
// a:b is wider than c:d; an aspect with a zero term is never wider nor narrower.
bool IsWiderAspect(const Ratio& wide, const Ratio& than);

// The display of the process's application object when it has a pixel format, else a 32-bit
// display.
DDInterface& ProcessDisplay();
