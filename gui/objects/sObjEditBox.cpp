// sObjEditBox: keys, caret, mouse and keyboard editing.
#include "gui/objects/sObjEditBox.h"

#include "graphics/text/Font.h"
#include "graphics/context/Graphics.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/GuiKeys.h"
#include "gui/objects/ObjectQuads.h"

sObjEditBox::sObjEditBox() = default;
sObjEditBox::~sObjEditBox() = default;

bool IsEditBoxCharacter(char16_t c) {
    return c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           (c >= u'a' && c <= u'z') || (c >= 0x0410 && c <= 0x044F);
}

void sObjEditBox::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadLookKey(p)) continue;
        if (p.key == "_intNumChar") {
            mMaxLength = PropertyInt(p.value);
        } else if (p.key == "_sFont") {
            mFontName = p.value;
        }
    }
    mFont = FontByResourceName(mFontName);
    if (mFont == nullptr) return;
    // Corners 0 and 3 are the top and bottom of the left edge, so the caret is as tall as the box.
    mCaretHeight = TruncateToInt(mRestCorners[3].y - mRestCorners[0].y);
    UpdateCentre();
}

void sObjEditBox::Update(int32_t) {}

int32_t sObjEditBox::CharWidth(char16_t c) const {
    return mFont != nullptr ? mFont->CharWidth(c) : 0;
}

int32_t sObjEditBox::TextWidth(const std::u16string& text) const {
    return mFont != nullptr ? mFont->StringWidth(text) : 0;
}

const std::u16string& sObjEditBox::GetText() const { return mText; }

void sObjEditBox::SetText(const std::u16string& text) {
    mText = text;
    CaretToEnd();
}

// mCaretIndex is the character just left of the caret, and mCaretX is the width of the text up to
// and including it. For "abc" the index becomes 2; for empty text it becomes -1 with mCaretX 0.
void sObjEditBox::CaretToEnd() {
    mCaretX = TextWidth(mText);
    mCaretIndex = Length() - 1;
}

void sObjEditBox::MoveCaret(bool left) {
    if (left) {
        if (mCaretIndex >= 0) {
            // The width is read before the index drops, because the character being passed is the
            // one at the old index. Moving right does the reverse: it steps first, then adds the
            // width of the character now on the left.
            mCaretX -= CharWidth(mText[static_cast<size_t>(mCaretIndex)]);
            --mCaretIndex;
        }
    } else if (mCaretIndex < Length() - 1) {
        ++mCaretIndex;
        mCaretX += CharWidth(mText[static_cast<size_t>(mCaretIndex)]);
    }
}

// Walks the characters, taking each width off d until the one under x is found. With two
// characters 10 wide and d = 14, the first leaves d = 4; in the second, 5 < 6 holds, so the caret
// goes before it, at X 10 and index 0. At d = 15 the test is 5 < 5, and it goes after, at X 20 and
// index 1.
void sObjEditBox::PlaceCaretAt(int32_t x) {
    int32_t d = x - TruncateToInt(mRestCorners[0].x);
    if (d <= 0) {
        mCaretX = 0;
        mCaretIndex = -1;
        return;
    }
    // Also catches empty text and a box without a font, whose width is 0.
    if (TextWidth(mText) < d) {
        CaretToEnd();
        return;
    }
    int32_t sum = 0;
    for (int32_t i = 0; i < Length(); ++i) {
        const int32_t w = CharWidth(mText[static_cast<size_t>(i)]);
        if (d - w <= 0) {
            if (w / 2 < w - d) {  // the left half of the character: before it
                mCaretX = sum;
                mCaretIndex = i - 1;
            } else {
                mCaretX = sum + w;
                mCaretIndex = i;
            }
            return;
        }
        d -= w;
        sum += w;
    }
}

void sObjEditBox::MouseMove(int32_t x, int32_t y) {
    if (!mVisible) return;
    if (PointInQuad(mRestCorners, static_cast<float>(x), static_cast<float>(y))) {
        if (mDragging) PlaceCaretAt(x);
        // The current holder decides whether to give up the capture; an edit box refuses while it
        // is being dragged in.
        if (mParent != nullptr && mParent->GetCapture() != nullptr)
            mParent->GetCapture()->PassCapture(this);
    } else {
        // Leaving the box ends the drag, even with the button still down.
        mDragging = false;
    }
}

bool sObjEditBox::MouseDown(int32_t x, int32_t y, int32_t) {
    if (mVisible && PointInQuad(mRestCorners, static_cast<float>(x), static_cast<float>(y))) {
        mDragging = true;
        PlaceCaretAt(x);
    }
    // False on a hit as well as on a miss; a hit shows only in mDragging and the caret.
    return false;
}

bool sObjEditBox::MouseUp(int32_t, int32_t, int32_t) {
    mDragging = false;
    return false;
}

bool sObjEditBox::PassCapture(sObj* other) {
    if (mDragging || other == nullptr || other->GetParent() != mParent) return false;
    return other->TakeCapture();
}

void sObjEditBox::KeyDown(int32_t key) {
    switch (key) {
        case kGuiKeyBackspace:
            if (mCaretIndex >= 0) {
                // The caret moves first because it needs the width of the character about to go.
                // In "abc" with index 2 it moves to 1, then position 2 is erased, leaving "ab".
                MoveCaret(true);
                mText.erase(static_cast<size_t>(mCaretIndex + 1), 1);
            }
            break;
        case kGuiKeyEnd: CaretToEnd(); break;
        case kGuiKeyHome:
            mCaretX = 0;
            mCaretIndex = -1;
            break;
        case kGuiKeyLeft: MoveCaret(true); break;
        case kGuiKeyRight: MoveCaret(false); break;
        case kGuiKeyDelete:
            // Removes the character right of the caret, so neither the index nor mCaretX changes.
            if (mCaretIndex < Length() - 1) mText.erase(static_cast<size_t>(mCaretIndex + 1), 1);
            break;
        default: break;
    }
}

void sObjEditBox::KeyChar(char16_t character) {
    if (Length() >= mMaxLength || !IsEditBoxCharacter(character)) return;
    // Inserted right of the caret first, so that MoveCaret can step over it and add its width.
    // Typing b into "ac" at index 0 gives "abc" with index 1.
    mText.insert(static_cast<size_t>(mCaretIndex + 1), 1, character);
    MoveCaret(false);
}

void sObjEditBox::Draw(Graphics* g) {
    if (!mVisible) return;
    // The colour is set for the caret as well, so that it never takes the colour of whatever
    // was drawn before the box.
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    const int32_t left = TruncateToInt(mRestCorners[0].x);
    if (!mText.empty() && mFont != nullptr) {
        g->SetFont(mFont);
        const int32_t a = mFont->GetAscent();
        // Puts the baseline below the centre by half of a slightly reduced ascent: for an ascent
        // of 24, (24 - 4 - 1) >> 1 = 9 pixels.
        const int32_t baseline = TruncateToInt(mRestCentre.y) + ((a - a / 6 - 1) >> 1);
        g->DrawString(mText, left, baseline);
    }
    g->FillRect3D(mCaretX + left, TruncateToInt(mRestCorners[0].y), mCaretWidth, mCaretHeight);
}
