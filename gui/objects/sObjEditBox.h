#pragma once
// The one-line text entry: its text and a fixed caret, the caret placed by the mouse, editing
// by the keyboard (Backspace, Delete, Home, End, arrows), accepting letters, digits, space and
// Cyrillic letters up to a maximum length. Every edit box of a screen receives every key.
// Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>
#include <string>

#include "gui/objects/sObj.h"

class Font;

class sObjEditBox : public sObj {
public:
    sObjEditBox();
    ~sObjEditBox() override;

    void ApplyProperties() override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    bool MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    bool MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void KeyDown(int32_t key) override;
    void KeyChar(char16_t character) override;
    bool PassCapture(sObj* other) override;
    void Update(int32_t updateCount) override;

    // The caret to the screen x: before or after the character under it.
    virtual void PlaceCaretAt(int32_t x);
    virtual void MoveCaret(bool left);
    // Replaces the text; the caret goes to its end.
    virtual void SetText(const std::u16string& text);
    virtual const std::u16string& GetText() const;
    virtual void CaretToEnd();

    int32_t GetCaretX() const { return mCaretX; }
    int32_t GetCaretIndex() const { return mCaretIndex; }
    int32_t GetCaretHeight() const { return mCaretHeight; }
    int32_t GetMaxLength() const { return mMaxLength; }
    Font* GetFont() const { return mFont; }
    bool IsDragging() const { return mDragging; }

private:
    // Widths of the font; 0 without one, so a box without a font still edits its text.
    int32_t CharWidth(char16_t c) const;
    int32_t TextWidth(const std::u16string& text) const;
    int32_t Length() const { return static_cast<int32_t>(mText.size()); }

    std::u16string mText;
    int32_t mCaretX = 0;
    // -1: a new box's caret stands before its (empty) text, so the first character typed
    // moves it past that character.
    int32_t mCaretIndex = -1;
    int32_t mCaretWidth = 3;
    int32_t mCaretHeight = 0;
    Font* mFont = nullptr;
    std::string mFontName;
    // Without "_intNumChar" a box takes 19 characters (a player's name at most).
    int32_t mMaxLength = 19;
    bool mDragging = false;
};

// Whether an edit box accepts the character: space, 0-9, A-Z, a-z and the Cyrillic letters
// U+0410 to U+044F.
bool IsEditBoxCharacter(char16_t c);
