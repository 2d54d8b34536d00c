#pragma once
// Keyframes, curves, countdowns and named animations played by the GUI objects.
// Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/objects/sPoint.h"

class sObj;

// A Catmull-Rom path through its points: n >= 4 points give n - 3 segments, segment k running
// from point k + 1 to point k + 2.
struct sCurve {
    std::vector<sPoint> points;
    std::vector<float> lengths;
    float total = 0.0f;

    // Appends a point and, from the fourth on, the estimated length of the newest segment.
    void AddPoint(const sPoint& point);
    // The point at t (clamped to 0-1) of the whole curve, by length.
    sPoint Evaluate(float t) const;
    bool IsEmpty() const { return points.empty(); }
    void Clear();
};

struct sKeyFrame {
    int32_t frame = 0;
    float angle = 0.0f;  // radians
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float translateX = 0.0f;
    float translateY = 0.0f;
    sCurve curve;  // replaces the translation while this keyframe starts a segment
    float alpha = 255.0f;
    float red = 255.0f;
    float green = 255.0f;
    float blue = 255.0f;
    bool hasCornerOffsets = false;
    float cornerOffsets[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // x, y of corners 0..3
    float pivotX = 0.0f;  // from the object's rest centre
    float pivotY = 0.0f;
    bool cosineEasing = false;
};

// Counts seconds down by `step` per update, stopping at 0.
struct sCountdown {
    float duration = 0.0f;
    float remaining = 0.0f;
    float step = 0.01f;

    bool IsRunning() const { return remaining != 0.0f && duration != 0.0f; }
    void Start(float seconds);
    void Tick();
    void Clear() { remaining = 0.0f; }
};

enum : int32_t { kAnimOnce = 1, kAnimLoop = 2, kAnimPingPong = 3 };

// A link to another object of the same screen, named by the data and filled in once the
// screen's objects exist.
struct sAnimLink {
    std::string name;
    sObj* object = nullptr;
};

struct sAnimation {
    std::string name;
    uint32_t keyCount = 0;
    uint32_t rate = 0;
    std::vector<sKeyFrame> keyframes;
    int32_t mode = kAnimOnce;
    sAnimLink effBegin;
    sAnimLink effPlayed;
    sAnimLink effEnd;
    sAnimLink soundBegin;
    sAnimLink soundEnd;
    bool randomWait = false;
    float waitTime = 0.0f;

    // An animation the engine can play: a rate and at least one frame on its timeline (with one,
    // a once animation ends on its first update).
    bool IsPlayable() const { return rate != 0 && keyCount >= 1; }
};

// Linear and cosine blends of the engine.
float LerpFloat(float a, float b, float t);
float CosineBlend(float a, float b, float t);
