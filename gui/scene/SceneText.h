#pragma once
// A scene node that draws a text of the text table, word-wrapped from its shape's top-left
// corner across the width of its top edge, through its world transform; its key shows a
// window of the text's characters, so a blend of the length reveals it letter by letter.
// Thread rule: main thread only.
#include <string>

#include "gui/scene/ScenePolygon.h"

class Font;

class SceneTextKey : public ScenePolygonKey {
public:
    void Reset() override;
    bool Assign(const SceneObjectKey* other) override;
    bool Interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
    // "text_begin_index" and "text_length": whole numbers.
    bool SetAttribute(const std::string& name, const std::string& value) override;

    int32_t firstCharacter = 0;
    int32_t length = -1;
};

class SceneText : public ScenePolygon {
public:
    ~SceneText() override;
    void DrawContent(Graphics& g) override;
    std::unique_ptr<SceneObjectKey> CreateKey() override;
    void ApplyKey(const SceneObjectKey& key) override;
    void Reset() override;
    // "font" (a font resource name), "text" (a text key), "text_align" (-1 left, 0 centre,
    // 1 right), "text_line_spacing" (-1: the font's).
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void LoadResources() override;

    // The characters the key's window shows.
    std::u16string VisibleText() const;
    static std::u16string VisiblePart(const std::u16string& text, int32_t first, int32_t length);

    const std::u16string& GetText() const { return mText; }
    Font* GetFont() const { return mFont; }

    int32_t firstCharacter = 0;
    int32_t length = -1;

private:
    std::string mFontName;
    Font* mFont = nullptr;  // the resource manager's
    std::string mTextKey;
    std::u16string mText;
    int32_t mAlignment = -1;
    int32_t mLineSpacing = -1;
};
