#pragma once
// The game's 1024x768 screen without a window, for benchmarks that draw through the GUI and
// game layers: an application object with its display in 3D mode on a headless presenter, the
// frames/s comparison against an anchor timed in turns, and the anchor most of them use (one
// full-window picture).
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/BenchSupport.h"
#include "framework/VornAppBase.h"
#include "game/util/GameUtils.h"
#include "graphics/context/Graphics.h"
#include "graphics/d3d/D3DInterface.h"
#include "graphics/display/DDImage.h"
#include "graphics/display/DDInterface.h"
#include "graphics/memory/MemoryImage.h"
#include "platform/DisplayPresenter.h"

namespace bench {

// Starts `app`'s display in 3D mode on `window` (the application owns its display and deletes
// it); says why on failure, under the benchmark's name.
inline bool StartHeadless3D(VornAppBase& app, platform::HeadlessPresenter& window, const char* name) {
    app.mWidth = 1024;
    app.mHeight = 768;
    app.mAuto3D = true;
    app.mNoSound = true;
    app.mDDInterface = new DDInterface(&app);
    if (app.mDDInterface->Init(&window, true) != 0 || !app.mDDInterface->mIs3D) {
        std::printf("%s: 3D did not start: %s\n", name, app.mDDInterface->mErrorString.c_str());
        return false;
    }
    return true;
}

// Median seconds a call of each side, and the median of the per-round ratios side / anchor.
struct Comparison {
    double sideSeconds = 0;
    double anchorSeconds = 0;
    double ratio = 0;
};

inline Comparison CompareInTurns(const std::function<void()>& side, const std::function<void()>& anchor, int rounds) {
    const std::vector<std::vector<double>> seconds = Interleave({side, anchor}, rounds, 0.3);
    return {Median(seconds[0]), Median(seconds[1]), MedianRatio(seconds[1], seconds[0])};
}

// The anchor: one full-window picture drawn through the 3D path.
class FullWindowPicture {
public:
    // Opaque pixels: a transparent picture would cost nothing, its blended pixels being skipped.
    explicit FullWindowPicture(DDInterface& display) : mDisplay(display) {
        mPicture.Create(1024, 768);
        const std::vector<uint32_t> pixels = bench::MakeOpaque(1024, 768);
        std::copy(pixels.begin(), pixels.end(), mPicture.GetBits());
        mPicture.MarkPixelsChanged();
    }

    void operator()() {
        Graphics g(mDisplay.GetScreenImage());
        const QuadPoint quad[4] = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768}};
        const RgbaColor white[4] = {RgbaColor(255, 255, 255), RgbaColor(255, 255, 255), RgbaColor(255, 255, 255),
                                    RgbaColor(255, 255, 255)};
        DrawImageQuad(&g, &mPicture, quad, white, false, false, 0, 0);
        mDisplay.mD3DInterface->Flush();
    }

private:
    DDInterface& mDisplay;
    MemoryImage mPicture;
};

}  // namespace bench
