#pragma once
// The pixels of a screen layer drawn through Direct3D (a cleared screen and what lies on it),
// kept while nothing the layer draws changes: the same operations with the same arguments, the
// same pictures with the same textures and texels, the same screen and device. The layer is then
// copied in instead of drawn again, which gives the same pixels as drawing it: the layer must
// start by filling the whole screen with an opaque colour, so nothing under it shows through.
// A layer that draws in any other way, or onto any other target, is simply drawn.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/display/DrawingRecorder.h"

class Graphics;

class ScreenLayerCache {
public:
    // Draws `draw` onto the target of `g`, or copies in the pixels the same drawing left there
    // the last time; either way `g` ends in the state `draw` leaves it in.
    void Draw(Graphics& g, const std::function<void(Graphics&)>& draw);
    // Drops the kept pixels.
    void Forget();

    // Layers copied in and layers drawn, since the start.
    int64_t Copies() const { return mCopies; }
    int64_t Draws() const { return mDraws; }

private:
    bool KeptLayerStillHolds(Graphics& g) const;
    void Keep(Graphics& g);

    DrawingRecorder mRecorder;
    std::vector<uint8_t> mOperations;  // of the kept pixels
    std::vector<uint64_t> mStamps;     // of the screen and the pictures, as they were drawn
    std::vector<uint8_t> mPixels;
    bool mKept = false;
    int64_t mCopies = 0, mDraws = 0;
};
