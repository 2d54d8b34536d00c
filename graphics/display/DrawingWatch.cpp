/*
 * Runs a drawing against a recorder in place of its target and keeps the operation bytes, to
 * compare them with a later recording made from the same saved context.
 */
#include "graphics/display/DrawingWatch.h"

#include "graphics/context/Graphics.h"

DrawingWatch::DrawingWatch() = default;
DrawingWatch::~DrawingWatch() = default;

void DrawingWatch::Record(const std::function<void(Graphics&)>& draw) {
    mRecorder.Restart(mWidth, mHeight, true);
    // Works on a copy, so the state changes the drawing makes do not reach mState, from which the
    // next recording starts.
    Graphics recording(*mState);
    recording.mDestImage = &mRecorder;
    draw(recording);
}

void DrawingWatch::Drawn(const Graphics& before, const std::function<void(Graphics&)>& draw) {
    mState = std::make_unique<Graphics>(before);
    // The target may go before the next look: only its size is kept.
    mWidth = before.mDestImage != nullptr ? before.mDestImage->GetWidth() : 0;
    mHeight = before.mDestImage != nullptr ? before.mDestImage->GetHeight() : 0;
    mState->mDestImage = nullptr;
    Record(draw);
    mKnown = mRecorder.Complete();
    if (mKnown) mDrawn = mRecorder.Operations();
}

bool DrawingWatch::WouldDrawTheSame(const std::function<void(Graphics&)>& draw) {
    // Has to come before Record, which dereferences mState: that is null before Drawn and after
    // Forget.
    if (!mKnown) return false;
    Record(draw);
    return mRecorder.Complete() && mRecorder.Operations() == mDrawn;
}

void DrawingWatch::Forget() {
    mKnown = false;
    mDrawn.clear();
    mState.reset();
}
