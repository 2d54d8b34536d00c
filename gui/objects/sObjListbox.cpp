// sObjListbox: rows, selection, scrolling, input and drawing.
#include "gui/objects/sObjListbox.h"

#include "graphics/text/Font.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/ObjectCapture.h"
#include "gui/objects/ObjectQuads.h"
#include "gui/objects/sListener.h"

sObjListbox::sObjListbox() = default;
sObjListbox::~sObjListbox() = default;

void sObjListbox::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (p.key == "_colObjNorm") {
            const PropertyColor c = PropertyColorValue(p.value);
            SetColor(c.red, c.green, c.blue);
        } else if (p.key == "_iAlph") {
            mAlpha = PropertyInt(p.value);
        } else if (p.key == "_colObjSel") {
            const PropertyColor c = PropertyColorValue(p.value);
            mHoverColor[0] = c.red, mHoverColor[1] = c.green, mHoverColor[2] = c.blue;
        } else if (p.key == "_colObjPress") {
            const PropertyColor c = PropertyColorValue(p.value);
            mSelectedColor[0] = c.red, mSelectedColor[1] = c.green, mSelectedColor[2] = c.blue;
        } else if (p.key == "_sFont") {
            mFontName = p.value;
        } else if (p.key == "_keyImgSelector") {
            mSelector.Take(p.value);
        }
    }
    // Looked up after the loop so that the order of the keys does not matter. Without a font the
    // row height stays as it was and Draw shows nothing.
    mFont = FontByResourceName(mFontName);
    if (mFont != nullptr) {
        mRowHeight = mFont->GetHeight();
        // The selector's cell height wins over the font's, so that one cell covers exactly one
        // row.
        if (mSelector.Get() != nullptr) mRowHeight = mSelector.Get()->GetCellHeight();
    }
    UpdateCentre();
}

void sObjListbox::ReleaseImages() { mSelector.Release(); }
void sObjListbox::Update(int32_t) {}

int32_t sObjListbox::Top() const { return TruncateToInt(mRestCorners[0].y); }
int32_t sObjListbox::Bottom() const { return TruncateToInt(mRestCorners[3].y); }

void sObjListbox::AddItem(const std::u16string& text) {
    if (text.empty()) return;
    mItems.push_back(text);
    // Selecting the new last row also scrolls it into view.
    Select(Count() - 1);
}

void sObjListbox::RemoveItem(int32_t row) {
    if (row < 0 || row >= Count()) return;
    mItems.erase(mItems.begin() + row);
    if (Count() > 0) {
        // The last remaining row becomes the selected one, whichever row was removed.
        Select(Count() - 1);
    } else {
        mSelectedRow = -1;
        mHoverRow = -1;
    }
}

// A text that is not in the list gives -1, which RemoveItem rejects.
void sObjListbox::RemoveItemByText(const std::u16string& text) { RemoveItem(FindItem(text)); }

int32_t sObjListbox::FindItem(const std::u16string& text) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (mItems[static_cast<size_t>(i)] == text) return i;
    return -1;
}

void sObjListbox::Select(int32_t row) {
    // An invalid row leaves the old selection and scroll position alone, so the -1 from FindItem
    // can be passed in directly.
    if (row < 0 || row >= Count()) return;
    mSelectedRow = row;
    ScrollToShow(row);
}

void sObjListbox::SelectByText(const std::u16string& text) { Select(FindItem(text)); }

std::u16string sObjListbox::GetSelectedText() const {
    if (mSelectedRow < 0 || mSelectedRow >= Count()) return std::u16string();
    return mItems[static_cast<size_t>(mSelectedRow)];
}

// Works in whole pixels. With a box from 100 to 200, rows of 20 and no scroll, row 5 spans 200 to
// 220 and gives 20. The upper edge is tested first, so a row sticking out on both sides reports
// the negative amount.
int32_t sObjListbox::RowOffset(int32_t row) const {
    const int32_t top = row * mRowHeight + mScrollOffset + Top();
    const int32_t bottom = top + mRowHeight;
    if (top - Top() < 0) return top - Top();
    if (bottom - Bottom() > 0) return bottom - Bottom();
    return 0;
}

// Subtracting the offset moves the row just to the nearer edge: a result of 20 lowers
// mScrollOffset by 20, and a row already inside gives 0 and moves nothing.
void sObjListbox::ScrollToShow(int32_t row) { mScrollOffset -= RowOffset(row); }

int32_t sObjListbox::ScrollUp(int32_t step) {
    if (mItems.empty()) return 0;
    // Measured before scrolling, so the returned value describes the position the caller started
    // from.
    const int32_t r = RowOffset(0);
    if (r < 0) mScrollOffset += step;
    return r;
}

int32_t sObjListbox::ScrollDown(int32_t step) {
    if (mItems.empty()) return 0;
    const int32_t r = RowOffset(Count() - 1);
    if (r > 0) mScrollOffset -= step;
    return r;
}

void sObjListbox::SetHoverFromY(int32_t y) {
    // Rows of height 0 (no font height and no selector) cannot be pointed at.
    if (mRowHeight <= 0) {
        mHoverRow = -1;
        return;
    }
    // With the top at 100, a scroll of -20 and rows of 20, y = 165 gives 85 / 20, which is row 4.
    // Points below the last row fall out of range and become -1.
    const int32_t row = (y - Top() - mScrollOffset) / mRowHeight;
    mHoverRow = row >= 0 && row < Count() ? row : -1;
}

// The scroll offset is kept; the next AddItem selects its row and so scrolls it into view.
void sObjListbox::Clear() {
    mItems.clear();
    mSelectedRow = -1;
    mHoverRow = -1;
}

void sObjListbox::MouseMove(int32_t x, int32_t y) {
    if (!mVisible || !PointInQuad(mRestCorners, static_cast<float>(x), static_cast<float>(y))) {
        mHoverRow = -1;
        return;
    }
    SetHoverFromY(y);
    ObtainCapture(*this);
}

bool sObjListbox::MouseDown(int32_t, int32_t, int32_t) {
    // The click relies on the hover row left by the last MouseMove and ignores its own
    // coordinates.
    if (mHoverRow < 0) return false;
    Select(mHoverRow);
    // Sent after Select, so the listener gets the new text. Clicking the row that is already
    // selected reports it again.
    if (mListener != nullptr) mListener->OnListSelect(mName, GetSelectedText());
    return true;
}

bool sObjListbox::MouseUp(int32_t, int32_t, int32_t) { return false; }

// The wheel's delta is used directly as a number of pixels, with its sign choosing the direction.
void sObjListbox::MouseWheel(int32_t, int32_t, int32_t delta) {
    if (delta > 0)
        ScrollUp(delta);
    else if (delta < 0)
        ScrollDown(-delta);
}

void sObjListbox::DrawRowText(Graphics* g, int32_t row) {
    const int32_t left = TruncateToInt(mRestCorners[0].x);
    const int32_t width = TruncateToInt(mRestCorners[1].x - mRestCorners[0].x);
    // Centres one line of text in its row: with rows of 30 and a font height of 16, the text
    // starts 15 - 8 = 7 pixels below the row's top. mFont must not be null here, which Draw checks
    // first.
    const int32_t y = mRowHeight * row + mRowHeight / 2 + mScrollOffset + Top() - mFont->GetHeight() / 2;
    g->DrawWrappedText(IntRect(left, y, width, mRowHeight), mItems[static_cast<size_t>(row)],
                       mRowHeight, 0);
}

void sObjListbox::DrawMarkedRow(Graphics* g, int32_t row, int32_t cel, const uint32_t color[3]) {
    MemoryImage* selector = mSelector.Get();
    // The selector appears only behind a row that lies wholly inside the box; a row cut by an edge
    // just gets its text colour.
    if (selector != nullptr && RowOffset(row) == 0) {
        const float top = static_cast<float>(mRowHeight * row + mScrollOffset) + mRestCorners[0].y;
        const float bottom = top + static_cast<float>(mRowHeight);
        const QuadPoint quad[4] = {{mRestCorners[0].x, top},
                                   {mRestCorners[1].x, top},
                                   {mRestCorners[2].x, bottom},
                                   {mRestCorners[3].x, bottom}};
        SetObjectColor(g, mAlpha, 255, 255, 255);
        g->DrawImageCellQuad(selector, quad, cel, 1);
    }
    // Set after the selector is drawn, so the marking colour applies to the text alone.
    SetObjectColor(g, mAlpha, color[0], color[1], color[2]);
    DrawRowText(g, row);
}

void sObjListbox::Draw(Graphics* g) {
    if (!mVisible || mFont == nullptr) return;
    // Text is drawn for every row, including those scrolled out of the box, so the clip has to
    // keep them from showing outside it.
    g->IntersectClip(TruncateToInt(mRestCorners[0].x), Top(),
                     TruncateToInt(mRestCorners[1].x - mRestCorners[0].x), Bottom() - Top());
    g->SetFont(mFont);
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    for (int32_t i = 0; i < Count(); ++i) DrawRowText(g, i);
    // Marked rows are drawn over the plain pass, so their text covers the normal colour.
    if (mSelectedRow >= 0 && mSelectedRow < Count()) DrawMarkedRow(g, mSelectedRow, 2, mSelectedColor);
    // A row both hovered and selected keeps the selected look. The range check matters because
    // RemoveItem can shorten the list without touching mHoverRow.
    if (mHoverRow >= 0 && mHoverRow < Count() && mHoverRow != mSelectedRow)
        DrawMarkedRow(g, mHoverRow, 1, mHoverColor);
    g->ResetClip();
}
