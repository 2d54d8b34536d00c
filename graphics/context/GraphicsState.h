#pragma once

#include <cstdint>

#include "base/Rect.h"
#include "base/RgbaColor.h"

class Font;
class Image;

// The state of a drawing context: target, translation, scale, clip, colour, draw mode, font and
// the drawing flags. Copied whole by PushState and by copies of a context.
class GraphicsState {
public:
    Image* mDestImage = nullptr;
    float mTransX = 0;
    float mTransY = 0;
    float mScaleX = 1;
    float mScaleY = 1;
    float mScaleOrigX = 0;
    float mScaleOrigY = 0;
    IntRect mClipRect;
    RgbaColor mColor{0, 0, 0, 255};
    Font* mFont = nullptr;  // not owned
    int32_t mDrawMode = 0;
    bool mTintImages = false;     // images take the colour as tint
    bool mFastStretch = false;    // stretched images use the nearest pixel
    bool mColorEscapes = true;    // caret sequences in text change the colour
    bool mBilinear = false;       // matrix, triangle and 3D drawing filter bilinearly
    bool mTargetUses3D = false;   // the target draws through Direct3D

    void CopyStateFrom(const GraphicsState& other) { *this = other; }
};
