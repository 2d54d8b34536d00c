// sObjSprite: keys, cel animation and drawing.
#include "gui/objects/sObjSprite.h"

#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/PropertyValues.h"
#include "gui/objects/ObjectQuads.h"

// Until SetUpCellAnimation works out a cel time, the duration of 0 makes StartCellAnimation
// refuse.
sObjSprite::sObjSprite() { mCellTimer.duration = 0.0f; }
sObjSprite::~sObjSprite() = default;

// A true result means the key is used up; ApplyProperties tries the cel animation keys only after
// a false.
bool sObjSprite::ReadSpriteKey(const sProperty& p) {
    if (ReadLookKey(p)) return true;
    if (p.key == "_keyImg") {
        mImage.Take(p.value);
    } else if (p.key == "_sModeDraw") {
        // Only the exact text NORMAL gives normal drawing; any other value of this key, even a
        // misspelt one, turns additive drawing on.
        mAdditive = p.value != "NORMAL";
    } else {
        return false;
    }
    return true;
}

void sObjSprite::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        if (ReadSpriteKey(p)) continue;
        if (p.key == "_iPlayRenderAniYet") {
            mStartAtOnce = p.value == "1";
        } else if (p.key == "_fRateRenderAni") {
            mCellRate = PropertyFloat(p.value);
        } else if (p.key == "_sTypeRenderAni") {
            // An unknown type falls back to playing once.
            mCellMode = p.value == "RENDER_CIRCLE"      ? kCellLoop
                        : p.value == "RENDER_PING_PONG" ? kCellBackAndForth
                                                        : kCellOnce;
        } else if (p.key == "_iVelRenderAni") {
            mStepSetting = PropertyInt(p.value);
        }
    }
    // This waits for the end of the loop because it needs the image, the rate, the mode and the
    // start flag together, and the keys may come in any order.
    SetUpCellAnimation();
    sObj::ApplyProperties();
}

void sObjSprite::SetUpCellAnimation() {
    MemoryImage* image = mImage.Get();
    if (image == nullptr) return;
    // The time of every single cel is the number of cels over the rate. A rate of 0 (or less)
    // would make it endless: such a sprite keeps its cel (StartCellAnimation refuses).
    const float cels = static_cast<float>(image->mNumCols) * static_cast<float>(image->mNumRows);
    // A grid of 4 by 2 cels at the default rate of 12 gives 8 / 12, about 0.67, for each cel;
    // doubling the rate halves that.
    mCellTimer.duration = mCellRate > 0.0f ? cels / mCellRate : 0.0f;
    mCellTimer.remaining = 0.0f;
    mCellTimer.step = 0.01f;
    if (mStartAtOnce) StartCellAnimation();
}

void sObjSprite::ResetSize() {
    MemoryImage* image = mImage.Get();
    if (image == nullptr) return;
    // The size is that of one cel, by whole-number division: an image 100 wide with 3 columns
    // gives 33. The top-left corner stays where it is and the other three are rebuilt from it, so
    // the result is an upright box.
    const float w = static_cast<float>(image->mNumCols >= 2 ? image->GetWidth() / image->mNumCols
                                                            : image->GetWidth());
    const float h = static_cast<float>(image->mNumRows >= 2 ? image->GetHeight() / image->mNumRows
                                                            : image->GetHeight());
    const sPoint o = mRestCorners[0];
    mRestCorners = {sPoint{o.x, o.y}, sPoint{o.x + w, o.y}, sPoint{o.x + w, o.y + h},
                    sPoint{o.x, o.y + h}};
}

void sObjSprite::ReleaseImages() {
    mImage.Release();
    // The indices refer to pixels of the image just released, so they must go with it.
    mOpaquePixels.clear();
}

void sObjSprite::SetCell(int32_t column, int32_t row) {
    mColumn = column;
    mRow = row;
}

void sObjSprite::StartCellAnimation() {
    MemoryImage* image = mImage.Get();
    if (image == nullptr || (image->mNumCols <= 1 && image->mNumRows < 2)) return;
    if (mCellTimer.duration == 0.0f) return;  // no rate: the sprite keeps its cel
    mCellDirection = mStepSetting;
    // Backward play starts from the last cel. Forward play goes on from the current cel, which is
    // not reset here, so a caller who wants another start calls SetCell first.
    if (mCellDirection < 0) {
        mColumn = image->mNumCols;
        mRow = image->mNumRows;
    }
    mPlaying = true;
    mCellTimer.remaining = mCellTimer.duration;
}

void sObjSprite::StopCellAnimation() {
    mPlaying = false;
    mCellTimer.remaining = 0.0f;
}

// Columns and rows count from 1. With 4 columns and 2 rows, a forward step from (4, 1) gives (1,
// 2) and one from (4, 2) fails; a backward step from (1, 2) gives (4, 1).
bool StepCell(int32_t& column, int32_t& row, int32_t direction, int32_t columns, int32_t rows) {
    // Direction 0 counts as a successful step, so the callers never take it for the end of the
    // image.
    if (direction == 0) return true;
    if (direction > 0) {
        if (column + 1 <= columns) {
            ++column;
            return true;
        }
        if (row + 1 > rows) return false;
        column = 1;
        ++row;
        return true;
    }
    if (column - 1 >= 1) {
        --column;
        return true;
    }
    if (row - 1 < 1) return false;
    column = columns;
    --row;
    return true;
}

void sObjSprite::Update(int32_t updateCount) {
    sObj::Update(updateCount);
    StepCellAnimation();
}

void sObjSprite::StepCellAnimation() {
    MemoryImage* image = mImage.Get();
    if (!mPlaying || image == nullptr) return;
    mCellTimer.Tick();
    // The cel changes only on the update in which the countdown runs out.
    if (mCellTimer.IsRunning()) return;
    const int32_t columns = image->mNumCols;
    const int32_t rows = image->mNumRows;
    switch (mCellMode) {
        case kCellLoop:
            if (!StepCell(mColumn, mRow, mCellDirection, columns, rows)) {
                if (mCellDirection <= 0) {
                    mColumn = columns;
                    mRow = rows;
                } else {
                    mColumn = 1;
                    mRow = 1;
                }
            }
            break;
        case kCellBackAndForth:
            // At either end the direction turns and a step is taken at once, so the end cel is not
            // held twice: one row of 4 cels shows 1, 2, 3, 4, 3, 2, 1, 2.
            if (!StepCell(mColumn, mRow, mCellDirection, columns, rows)) {
                mCellDirection = -mCellDirection;
                StepCell(mColumn, mRow, mCellDirection, columns, rows);
            }
            break;
        // Playing once ends on the cel reached last, and the return leaves the timer run out
        // instead of starting it again.
        default:
            if (!StepCell(mColumn, mRow, mCellDirection, columns, rows)) {
                mPlaying = false;
                return;
            }
            break;
    }
    mCellTimer.remaining = mCellTimer.duration;
}

void sObjSprite::BuildOpaquePixelList() {
    MemoryImage* image = mImage.Get();
    if (image == nullptr) return;
    const uint32_t* bits = image->GetBits();
    if (bits == nullptr) return;
    const int64_t count = static_cast<int64_t>(image->GetWidth()) * image->GetHeight();
    for (int64_t i = count - 1; i >= 0; --i) {
        // Alpha is the top byte, so any value above 0x00FFFFFF has some: 0x01000000 is listed,
        // 0x00FFFFFF is not.
        if (bits[i] > 0x00FFFFFFu) mOpaquePixels.push_back(static_cast<int32_t>(i));
    }
}

sPoint sObjSprite::PixelPosition(int32_t pixelIndex) const {
    MemoryImage* image = mImage.Get();
    const int32_t width = image != nullptr ? image->GetWidth() : 0;
    // Without an image or a width the division below would be by zero, so the corner itself is the
    // answer.
    if (width <= 0) return mRestCorners[0];
    // Indices run row by row over the whole image, not one cel: at width 100, index 250 lies 50
    // right of and 2 below the corner.
    return {mRestCorners[0].x + static_cast<float>(pixelIndex % width),
            mRestCorners[0].y + static_cast<float>(pixelIndex / width)};
}

const sQuad& sObjSprite::CurrentQuad() const {
    return IsAnimating() ? mDrawnCorners : mRestCorners;
}

void sObjSprite::DrawCell(Graphics* g, MemoryImage* image) {
    QuadPoint quad[4];
    ToQuadPoints(CurrentQuad(), quad);
    g->DrawImageCellQuad(image, quad, mColumn, mRow);
}

void sObjSprite::Draw(Graphics* g) {
    if (!mVisible || mImage.Get() == nullptr) return;
    sObj::Draw(g);
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    if (mAdditive) g->SetDrawMode(1);
    DrawCell(g, mImage.Get());
    // The mode goes back to 0 so that whatever is drawn next is not additive too.
    g->SetDrawMode(0);
}
