/*
 * Shows a window of a stored text in a font, wrapped to the width of the node's shape. The
 * window's first character and length come from a key: Interpolate blends them, ApplyKey copies
 * them into the node, and DrawContent cuts the text with VisiblePart before handing it to the
 * wrapped drawing with the world matrix. Font and text are looked up when their attributes are
 * set; a font that was not found is looked up again in LoadResources.
 */
#include "gui/scene/SceneText.h"

#include <algorithm>

#include "graphics/context/Graphics.h"
#include "gui/GuiServices.h"
#include "gui/scene/SceneValues.h"
#include "gui/scene/TransformedDrawing.h"
#include "gui/tables/TextTable.h"

namespace {

Font* FindFont(const std::string& name) {
    return HasGuiServices() && !name.empty() ? Services().GetFont(name) : nullptr;
}

}  // namespace

void SceneTextKey::Reset() {
    ScenePolygonKey::Reset();
    firstCharacter = 0;
    length = -1;
}

bool SceneTextKey::Assign(const SceneObjectKey* other) {
    if (!ScenePolygonKey::Assign(other)) return false;
    if (const auto* text = dynamic_cast<const SceneTextKey*>(other)) {
        firstCharacter = text->firstCharacter;
        length = text->length;
    }
    return true;
}

bool SceneTextKey::Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
    ScenePolygonKey::Interpolate(a, b, t);
    const auto* ta = dynamic_cast<const SceneTextKey*>(&a);
    const auto* tb = dynamic_cast<const SceneTextKey*>(&b);
    // With a key of another kind on either side only the polygon part is blended, and the window
    // stays as it was.
    if (ta == nullptr || tb == nullptr) return true;
    firstCharacter = SceneLerpInt(ta->firstCharacter, tb->firstCharacter, t);
    length = SceneLerpInt(ta->length, tb->length, t);
    return true;
}

bool SceneTextKey::SetAttribute(const std::string& name, const std::string& value) {
    if (ScenePolygonKey::SetAttribute(name, value)) return true;
    if (name == "text_begin_index") {
        firstCharacter = SceneInt(value);
    } else if (name == "text_length") {
        length = SceneInt(value);
    } else {
        return false;
    }
    return true;
}

SceneText::~SceneText() = default;

std::u16string SceneText::VisiblePart(const std::u16string& text, int32_t first, int32_t length) {
    const int64_t n = static_cast<int64_t>(text.size());
    // An empty text must leave here, since the clamp below needs n - 1 to be at least 0.
    if (n == 0) return {};
    if (first == 0 && length == -1) return text;
    // A negative first character counts from the start (nothing lies before it).
    const int64_t start = std::clamp<int64_t>(first, 0, n - 1);
    if (length < 0) return text.substr(static_cast<size_t>(start));
    if (length == 0) return {};
    // The count is taken from the unclamped first character, so a window that begins past the end
    // is empty: first 7 and length 2 in 5 characters give min(2, 0) = 0. In the same text, first 3
    // and length 4 give the last 2 characters.
    const int64_t count = std::min<int64_t>(length, std::max<int64_t>(n - first, 0));
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

std::u16string SceneText::VisibleText() const { return VisiblePart(mText, firstCharacter, length); }

void SceneText::DrawContent(Graphics& g) {
    if (mFont == nullptr) return;
    DrawStateScope scope(g, *this);
    g.SetFont(mFont);
    const std::u16string visible = VisibleText();
    if (visible.empty()) return;
    // The corners used here are the untransformed ones, because the matrix is applied to each
    // glyph later; wrapping therefore does not change when the node is scaled or turned.
    const float width = quad[1].x - quad[0].x;
    // Converting a float outside the int range is undefined, so such a width, or NaN, becomes 0. A
    // box of 0 still draws, breaking after about every character.
    const int32_t boxWidth = width > -2147483648.0f && width < 2147483647.0f ? static_cast<int32_t>(width) : 0;
    DrawWrappedTextTransformed(g, visible, mWorld, quad[0].x, quad[0].y, boxWidth, mLineSpacing, mAlignment);
}

std::unique_ptr<SceneObjectKey> SceneText::CreateKey() { return std::make_unique<SceneTextKey>(); }

void SceneText::ApplyKey(const SceneObjectKey& key) {
    ScenePolygon::ApplyKey(key);
    if (const auto* text = dynamic_cast<const SceneTextKey*>(&key)) {
        firstCharacter = text->firstCharacter;
        length = text->length;
    }
}

void SceneText::Reset() {
    ScenePolygon::Reset();
    mFontName.clear();
    mFont = nullptr;
    mTextKey.clear();
    mText.clear();
    mAlignment = -1;
    mLineSpacing = -1;
    firstCharacter = 0;
    length = -1;
}

bool SceneText::SetAttribute(const std::string& name, const std::string& value) {
    if (name == "font") {
        mFontName = SceneValue(value);
        // A null font makes DrawContent draw nothing; the stored name lets LoadResources try
        // again.
        mFont = FindFont(mFontName);
    } else if (name == "text") {
        mTextKey = SceneValue(value);
        // The text is fetched once, here, and kept; LoadResources does not fetch it again.
        mText = GetTextByKey(mTextKey);
    } else if (name == "text_align") {
        mAlignment = SceneInt(value);
    } else if (name == "text_line_spacing") {
        mLineSpacing = SceneInt(value);
    } else {
        return ScenePolygon::SetAttribute(name, value);
    }
    return true;
}

void SceneText::LoadResources() {
    if (mFont == nullptr) mFont = FindFont(mFontName);
    ScenePolygon::LoadResources();
}
