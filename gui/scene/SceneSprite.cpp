/*
 * Cuts one cell out of an image's grid and stretches it over the node's four transformed corners.
 * The column and row travel from a key's "texture_cell" text through Interpolate into a blended
 * key, and ApplyKey copies them into the node, where DrawContent reads them. The image is looked
 * up by name when the texture is set, and LoadResources tries again while there is none.
 */
#include "gui/scene/SceneSprite.h"

#include "graphics/context/Graphics.h"
#include "graphics/context/Image.h"
#include "gui/GuiServices.h"
#include "gui/scene/SceneValues.h"

namespace {

Image* FindResourceImage(const std::string& name) {
    return HasGuiServices() && !name.empty() ? Services().GetResourceImage(name) : nullptr;
}

}  // namespace

void SceneSpriteKey::Reset() {
    ScenePolygonKey::Reset();
    celColumn = 0;
    celRow = 0;
}

bool SceneSpriteKey::Assign(const SceneObjectKey* other) {
    if (!ScenePolygonKey::Assign(other)) return false;
    // A key of another kind that the base accepts still counts as assigned; the cell then keeps
    // its old value.
    if (const auto* sprite = dynamic_cast<const SceneSpriteKey*>(other)) {
        celColumn = sprite->celColumn;
        celRow = sprite->celRow;
    }
    return true;
}

bool SceneSpriteKey::Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
    ScenePolygonKey::Interpolate(a, b, t);
    const auto* sa = dynamic_cast<const SceneSpriteKey*>(&a);
    const auto* sb = dynamic_cast<const SceneSpriteKey*>(&b);
    if (sa == nullptr || sb == nullptr) return true;
    celColumn = SceneLerpInt(sa->celColumn, sb->celColumn, t);
    celRow = SceneLerpInt(sa->celRow, sb->celRow, t);
    return true;
}

bool SceneSpriteKey::SetAttribute(const std::string& name, const std::string& value) {
    if (ScenePolygonKey::SetAttribute(name, value)) return true;
    if (name != "texture_cell") return false;
    // Starting from the present cell lets a short value change only its first part: "3" sets the
    // column to 3, keeps the row and returns false.
    int32_t cell[2] = {celColumn, celRow};
    const bool complete = SceneIntList(value, "; ", cell, 2);
    celColumn = cell[0];
    celRow = cell[1];
    return complete;
}

SceneSprite::~SceneSprite() = default;

void SceneSprite::DrawContent(Graphics& g) {
    if (mImage == nullptr) return;
    DrawStateScope scope(g, *this);
    ScenePoint q[4];
    TransformQuad(q);
    // Counting at least one column and row keeps the divisions below from dividing by zero.
    const float columns = static_cast<float>(mImage->mNumCols > 0 ? mImage->mNumCols : 1);
    const float rows = static_cast<float>(mImage->mNumRows > 0 ? mImage->mNumRows : 1);
    // Texture coordinates run from 0 to 1 over the whole image: column 1 of 4 spans 0.25 to 0.5.
    const float left = static_cast<float>(celColumn) / columns;
    const float right = left + 1 / columns;
    const float top = static_cast<float>(celRow) / rows;
    const float bottom = top + 1 / rows;
    const uint32_t colour = g.GetColor().ToArgb();
    // The corners go round the shape from the top left, so the two triangles 0-1-3 and 1-2-3 share
    // the diagonal 1-3.
    const TriVertex v[6] = {
        {q[0].x, q[0].y, left, top, colour},     {q[1].x, q[1].y, right, top, colour},
        {q[3].x, q[3].y, left, bottom, colour},  {q[1].x, q[1].y, right, top, colour},
        {q[2].x, q[2].y, right, bottom, colour}, {q[3].x, q[3].y, left, bottom, colour},
    };
    g.DrawTrianglesTextured(mImage, v, 2);
}

std::unique_ptr<SceneObjectKey> SceneSprite::CreateKey() { return std::make_unique<SceneSpriteKey>(); }

void SceneSprite::ApplyKey(const SceneObjectKey& key) {
    ScenePolygon::ApplyKey(key);
    if (const auto* sprite = dynamic_cast<const SceneSpriteKey*>(&key)) {
        celColumn = sprite->celColumn;
        celRow = sprite->celRow;
    }
}

void SceneSprite::Reset() {
    ScenePolygon::Reset();
    mTextureName.clear();
    mImage = nullptr;
    celColumn = 0;
    celRow = 0;
}

bool SceneSprite::SetAttribute(const std::string& name, const std::string& value) {
    if (name == "texture") {
        SetTexture(SceneValue(value));
        return true;
    }
    return ScenePolygon::SetAttribute(name, value);
}

void SceneSprite::SetTexture(const std::string& name) {
    // The name is kept even when the lookup finds nothing, because LoadResources needs it for its
    // retry.
    mTextureName = name;
    mImage = FindResourceImage(name);
}

void SceneSprite::LoadResources() {
    if (mImage == nullptr) mImage = FindResourceImage(mTextureName);
    ScenePolygon::LoadResources();
}
