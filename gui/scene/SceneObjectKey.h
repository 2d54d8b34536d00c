#pragma once
// A key of a scene node's animation: where the node stands, how it is turned, scaled and
// coloured at one frame, and how the way to the next key is eased. The node kinds derive
// their own keys with their animated fields (ScenePolygonKey and the others).
// Thread rule: main thread only.
#include <cstdint>
#include <string>

struct ScenePoint {
    float x = 0;
    float y = 0;
};

struct SceneColor {
    int32_t red = 255;
    int32_t green = 255;
    int32_t blue = 255;
    int32_t alpha = 255;
};

class SceneObjectKey {
public:
    // The value of `interpolation` that blends toward the next key; any other holds.
    static constexpr int32_t kBlend = 1;

    SceneObjectKey() = default;
    SceneObjectKey(const SceneObjectKey&) = default;
    SceneObjectKey& operator=(const SceneObjectKey&) = default;
    virtual ~SceneObjectKey();

    // Every field back to its default.
    virtual void Reset();
    // Copies every field but the frame; false for no key.
    virtual bool Assign(const SceneObjectKey* other);
    // This key becomes the blend of a and b at t (0 gives a, 1 gives b); the centre,
    // interpolation and acc of this key stay as they are.
    virtual bool Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t);
    // Reads one attribute of a key element; false for a name it does not know (or, in the
    // kinds, a list that stops early).
    virtual bool SetAttribute(const std::string& name, const std::string& value);

    // Interpolate with t eased by acc: t' = t (t + (1 - t) 2 acc). acc 0.5 is linear, 0 starts
    // slowly, 1 ends slowly.
    void InterpolateEased(const SceneObjectKey& a, const SceneObjectKey& b, float t, float acc);
    static float Ease(float t, float acc);

    ScenePoint position;
    ScenePoint centre;
    ScenePoint scale{1, 1};
    float angle = 0;  // radians
    SceneColor color;
    bool inheritColor = false;
    bool visible = true;
    int32_t frame = -1;
    int32_t interpolation = kBlend;
    float acc = 0.5f;
};

// a + (b - a) t, and the same for whole numbers with the step truncated.
float SceneLerp(float a, float b, float t);
int32_t SceneLerpInt(int32_t a, int32_t b, float t);
