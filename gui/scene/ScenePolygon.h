#pragma once
// A scene node that fills its four-corner shape (in its own units, mapped through its world
// transform) with its colour, and the key that animates the shape. Sprites and texts derive
// from it for their shape.
// Thread rule: main thread only.
#include "gui/scene/SceneObject.h"

class ScenePolygonKey : public SceneObjectKey {
public:
    void Reset() override;
    bool Assign(const SceneObjectKey* other) override;
    bool Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
    // "quad": eight reals "x0; y0; x1; y1; x2; y2; x3; y3".
    bool SetAttribute(const std::string& name, const std::string& value) override;

    ScenePoint quad[4];
};

class ScenePolygon : public SceneObject {
public:
    ~ScenePolygon() override;
    void DrawContent(Graphics& g) override;
    std::unique_ptr<SceneObjectKey> CreateKey() override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;

    // The corners mapped through the world transform.
    void TransformQuad(ScenePoint out[4]) const;

    // Corner 0 top left, 1 top right, 2 bottom right, 3 bottom left.
    ScenePoint quad[4];
};
