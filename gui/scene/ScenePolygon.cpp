/*
 * Adds a four-corner shape to the scene node and its key, and fills it in the node's effective
 * colour. The player blends the corners in a ScenePolygonKey, ApplyKey copies them to the node,
 * and DrawContent maps them through the world transform at each draw. Keys of another kind are
 * accepted too, but then just the base fields are used.
 */
#include "gui/scene/ScenePolygon.h"

#include "gui/scene/SceneValues.h"
#include "gui/scene/TransformedDrawing.h"

void ScenePolygonKey::Reset() {
    SceneObjectKey::Reset();
    for (ScenePoint& p : quad) p = {};
}

bool ScenePolygonKey::Assign(const SceneObjectKey* other) {
    if (!SceneObjectKey::Assign(other)) return false;
    if (const auto* polygon = dynamic_cast<const ScenePolygonKey*>(other))
        for (int i = 0; i < 4; ++i) quad[i] = polygon->quad[i];
    return true;
}

bool ScenePolygonKey::Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
    SceneObjectKey::Interpolate(a, b, t);
    const auto* pa = dynamic_cast<const ScenePolygonKey*>(&a);
    const auto* pb = dynamic_cast<const ScenePolygonKey*>(&b);
    // Without two polygon keys the corners stay as they are, though the base fields are already
    // blended.
    if (pa == nullptr || pb == nullptr) return true;
    // Corners move independently: x from 10 to 30 at t 0.25 gives 15.
    for (int i = 0; i < 4; ++i)
        quad[i] = {SceneLerp(pa->quad[i].x, pb->quad[i].x, t), SceneLerp(pa->quad[i].y, pb->quad[i].y, t)};
    return true;
}

bool ScenePolygonKey::SetAttribute(const std::string& name, const std::string& value) {
    if (SceneObjectKey::SetAttribute(name, value)) return true;
    if (name != "quad") return false;
    float corners[8];
    // The current corners are loaded first, so those a short list does not reach keep their
    // values, and the result is stored even when false is returned.
    for (int i = 0; i < 4; ++i) corners[2 * i] = quad[i].x, corners[2 * i + 1] = quad[i].y;
    const bool complete = SceneFloatList(value, "; ", corners, 8);
    for (int i = 0; i < 4; ++i) quad[i] = {corners[2 * i], corners[2 * i + 1]};
    return complete;
}

ScenePolygon::~ScenePolygon() = default;

void ScenePolygon::TransformQuad(ScenePoint out[4]) const {
    for (int i = 0; i < 4; ++i) {
        // mWorld is as of the last Update.
        const Matrix3::Point p = mWorld.TransformPoint({quad[i].x, quad[i].y});
        out[i] = {p.x, p.y};
    }
}

void ScenePolygon::DrawContent(Graphics& g) {
    // The scope must last through the fill; it puts the context's draw mode and colour back on
    // return.
    DrawStateScope scope(g, *this);
    ScenePoint corners[4];
    TransformQuad(corners);
    const float points[8] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                             corners[2].x, corners[2].y, corners[3].x, corners[3].y};
    FillPolygonD3D(g, points, 4);
}

std::unique_ptr<SceneObjectKey> ScenePolygon::CreateKey() { return std::make_unique<ScenePolygonKey>(); }

void ScenePolygon::ApplyKey(const SceneObjectKey& key) {
    SceneObject::ApplyKey(key);
    if (const auto* polygon = dynamic_cast<const ScenePolygonKey*>(&key))
        for (int i = 0; i < 4; ++i) quad[i] = polygon->quad[i];
}

void ScenePolygon::Reset() {
    SceneObject::Reset();
    for (ScenePoint& p : quad) p = {};
}
