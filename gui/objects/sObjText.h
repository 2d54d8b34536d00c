#pragma once
// A word-wrapped text from the text table in a named font, aligned left, centred or right in
// the quad's box. Screens replace the text at run time. Without a known font it never draws.
// Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>
#include <string>

#include "gui/objects/sObj.h"

class Font;

class sObjText : public sObj {
public:
    sObjText();
    ~sObjText() override;

    void ApplyProperties() override;
    void Draw(Graphics* g) override;

    const std::u16string& GetText() const { return mText; }
    void SetText(const std::u16string& text) { mText = text; }
    Font* GetFont() const { return mFont; }
    int32_t GetAlignment() const { return mAlignment; }
    int32_t GetLineSpacing() const { return mLineSpacing; }

private:
    std::u16string mText;
    Font* mFont = nullptr;
    std::string mFontName;
    // Without "_iAlign" a text is left-aligned; without "_iLineSpacing" it uses the font's own
    // spacing (-1).
    int32_t mAlignment = -1;
    int32_t mLineSpacing = -1;
};
