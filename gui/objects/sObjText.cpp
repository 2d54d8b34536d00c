/*
 * Turns layout properties into a text, a font and box settings, then draws the text wrapped inside
 * the quad. ApplyProperties must find a font before Draw shows anything, while the text may be
 * replaced at any time between draws.
 */
#include "gui/objects/sObjText.h"

#include "graphics/context/Graphics.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/ObjectQuads.h"
#include "gui/tables/TextTable.h"

sObjText::sObjText() = default;
sObjText::~sObjText() = default;

void sObjText::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadLookKey(p)) continue;
        if (p.key == "_keyText") {
            mText = GetTextByKey(p.value);
        } else if (p.key == "_sFont") {
            mFontName = p.value;
        } else if (p.key == "_iAlign") {
            mAlignment = PropertyInt(p.value);
        } else if (p.key == "_iLineSpacing") {
            mLineSpacing = PropertyInt(p.value);
        }
    }
    // Looked up after the loop, so that the last font name given counts.
    mFont = FontByResourceName(mFontName);
    if (mFont == nullptr) return;  // never drawn, and no animations either
    sObj::ApplyProperties();
}

void sObjText::Draw(Graphics* g) {
    if (!mVisible || mText.empty() || mFont == nullptr) return;
    sObj::Draw(g);
    g->SetFont(mFont);
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    const sQuad& q = IsAnimating() ? mDrawnCorners : mRestCorners;
    // Position and size are cut to whole pixels separately: edges at 10.6 and 20.5 give x 10 and
    // width 9.
    const IntRect box(TruncateToInt(q[0].x), TruncateToInt(q[0].y), TruncateToInt(q[1].x - q[0].x),
                      TruncateToInt(q[3].y - q[0].y));
    g->DrawWrappedText(box, mText, mLineSpacing, mAlignment);
}
