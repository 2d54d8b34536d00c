/*
 * Moves a playback position through the frames of a definition and works out where the current
 * picture, box and polygon lie. SetDef must come first, because it derives the length and step
 * that Start and Step use; Start then sets the position and flags, and Step advances once per
 * tick. The mirror bits share the flags byte with the playback bits and steer both geometry
 * methods. The definition is only pointed to, so it has to outlive its use here.
 */
#include "game/anim/cAnimCursor.h"

#include <cmath>

#include "game/anim/cAnimDef.h"

void cAnimCursor::SetDef(const cAnimDef* newDef, int skipFrames, bool reset) {
    // Keeps the relative place when definitions are swapped: position 5120 (frame 5) of 10 frames
    // becomes 10240 (frame 10) of 20. The product is formed in 64 bits so that it cannot overflow.
    if (def != nullptr && newDef != nullptr && !reset) {
        // A definition without frames has no relative position to keep.
        position = def->frames == 0
                       ? 0
                       : static_cast<int32_t>(static_cast<int64_t>(newDef->frames) * position /
                                              def->frames);
    } else {
        // The position is not touched on this path; Start gives it a new value.
        loopCount = 0;
        previousLoopCount = 0;
    }
    def = newDef;
    if (def == nullptr) return;
    length = (static_cast<int32_t>(def->frames) - skipFrames) * kAnimFrameUnit;
    // n is the number of ticks in a pass, so a larger speed makes the pass longer. With 8 frames
    // and n = 50 the step is 8192 / 50 = 163, and through the rounding down the pass ends on tick
    // 51. When n is 0 the step is 0 and the position stands still.
    const long n = std::lround(speed * static_cast<float>(def->duration));
    step = n <= 0 ? 0 : static_cast<int32_t>(length / n);
}

void cAnimCursor::Start(bool loop, bool backward, int startFrame) {
    if (def == nullptr) return;
    // Overwrites the whole byte, mirror bits included, so mirroring has to be set after Start.
    flags = kCursorPlaying;
    loopCount = previousLoopCount = 0;
    if (backward || def->reverse != 0) {
        // Begins on the last unit of a frame so that it is shown for its full time. With length
        // 8192, startFrame 0 gives 8191 (frame 7) and startFrame 2 gives 6143 (frame 5).
        position = length - startFrame * kAnimFrameUnit - 1;
        flags |= kCursorBackward;
    } else {
        position = startFrame * kAnimFrameUnit;
    }
    if (loop) flags |= kCursorLoop;
}

bool cAnimCursor::Step() {
    if ((flags & kCursorPlaying) == 0 || def == nullptr || def->image == nullptr) return true;
    // Holds the count from before this step, so comparing the two counts shows whether this tick
    // ended a pass.
    previousLoopCount = loopCount;
    const bool loop = (flags & kCursorLoop) != 0;
    if ((flags & kCursorBackward) == 0) {
        position += step;
        if (position > length - 1) {
            // A loop keeps the overshoot, so its timing does not drift: 8190 + 163 = 8353 becomes
            // 161. A single pass stays on the last unit, and further steps keep raising loopCount.
            position = loop ? position - length : length - 1;
            ++loopCount;
            return true;
        }
    } else {
        position -= step;
        if (position < 0) {
            position = loop ? position + length : 0;
            ++loopCount;
            return true;
        }
    }
    return false;
}

void cAnimCursor::GetFrameGeometry(Vector2& boxPosOut, Vector2& boxSizeOut,
                                   Vector2& pictureOffset, Vector2& pictureSize,
                                   bool scaleBox) const {
    if (def == nullptr) {
        boxPosOut = boxSizeOut = pictureOffset = pictureSize = Vector2();
        return;
    }
    const float w = static_cast<float>(def->CellWidth());
    const float h = static_cast<float>(def->CellHeight());
    pictureSize = Vector2(w * scale.x, h * scale.y);
    const float bx = def->boxPos.x, by = def->boxPos.y;
    const float bw = def->boxSize.x, bh = def->boxSize.y;
    // Mirrors the picture about the middle of the box, then adds the flip offset. A box from 0 to
    // 40 with a picture from -10 to 40 puts the mirrored picture at 0 to 50.
    const float ox = (flags & kCursorMirrorX) != 0
                         ? bx - ((def->spriteOffset.x + w) - (bx + bw)) + def->flipOffset.x
                         : static_cast<float>(def->spriteOffset.x);
    const float oy = (flags & kCursorMirrorY) != 0
                         ? by - ((def->spriteOffset.y + h) - (by + bh)) + def->flipOffset.y
                         : static_cast<float>(def->spriteOffset.y);
    pictureOffset = Vector2(ox * scale.x, oy * scale.y);
    if (scaleBox) {
        boxPosOut = Vector2(bx * scale.x, by * scale.y);
        boxSizeOut = Vector2(bw * scale.x, bh * scale.y);
    } else {
        boxPosOut = Vector2(bx, by);
        boxSizeOut = Vector2(bw, bh);
    }
}

void cAnimCursor::GetPolygon(Vector2 out[5]) const {
    if (def == nullptr) {
        for (int i = 0; i < 5; ++i) out[i] = Vector2();
        return;
    }
    const float l = def->boxPos.x, t = def->boxPos.y;
    const float r = l + def->boxSize.x, b = t + def->boxSize.y;
    const Vector2* d = def->polygon;
    // Each polygon value is an offset from a corner of the box: top left, bottom left, bottom
    // right, and twice top right. The cursor's scale is not applied.
    const Vector2 p[5] = {{l + d[0].x, t + d[0].y},
                          {l + d[1].x, b + d[1].y},
                          {r + d[2].x, b + d[2].y},
                          {r + d[3].x, t + d[3].y},
                          {r + d[4].x, t + d[4].y}};
    const bool mx = (flags & kCursorMirrorX) != 0;
    const bool my = (flags & kCursorMirrorY) != 0;
    // Reordered so the winding stays the same after the reflection.
    static constexpr int kPlain[5] = {0, 1, 2, 3, 4};
    static constexpr int kMirrorX[5] = {4, 3, 2, 1, 0};
    static constexpr int kMirrorY[5] = {1, 0, 4, 3, 2};
    static constexpr int kMirrorBoth[5] = {2, 3, 4, 0, 1};
    const int* order = mx ? (my ? kMirrorBoth : kMirrorX) : (my ? kMirrorY : kPlain);
    for (int i = 0; i < 5; ++i) {
        Vector2 q = p[order[i]];
        // Reflects within the box: with edges 0 and 40, x = 5 becomes 35.
        if (mx) q.x = l + r - q.x;
        if (my) q.y = t + b - q.y;
        out[i] = q;
    }
}
