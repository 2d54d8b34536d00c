/*
 * Reads a balloon's images and look from its properties, fits the text box to the text and draws
 * the frame around it. The text box is mRestCorners, and LayoutFrame derives the other quads from
 * the box it is given, so it has to run after each change of size and, during an animation, on
 * each draw. Show starts "appear" and PlayHide starts "hide"; Say mostly just queues its text,
 * which Update shows once no animation runs. ApplyProperties must come first, since without a font
 * nothing is laid out or drawn.
 */
#include "gui/objects/sObjBaloon.h"

#include <cmath>

#include "graphics/text/Font.h"
#include "graphics/context/Graphics.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/layout/PropertyValues.h"
#include "gui/math/AffineMatrix2D.h"
#include "gui/math/Vector2.h"
#include "gui/objects/ObjectQuads.h"

namespace {
// Corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
// The layout code below relies on this order.
sQuad BoxQuad(float x0, float y0, float x1, float y1) {
    return {sPoint{x0, y0}, sPoint{x1, y0}, sPoint{x1, y1}, sPoint{x0, y1}};
}
// Must stay in the order of the Piece enum, because ApplyProperties uses the index in this list as
// the piece.
const char* const kPieceKeys[] = {"_keyImgLU", "_keyImgRU", "_keyImgRD", "_keyImgLD",
                                  "_keyImgHR", "_keyImgVR", "_keyImgArr", "_keyImgFon"};
}  // namespace

sObjBaloon::sObjBaloon() = default;
sObjBaloon::~sObjBaloon() = default;

// A missing image counts as 0 wide, so the edge strips can be computed without asking whether each
// corner piece exists.
float sObjBaloon::PieceWidth(Piece p) const {
    const MemoryImage* image = mPieces[p].Get();
    return image != nullptr ? float(image->GetWidth()) : 0.0f;
}
float sObjBaloon::PieceHeight(Piece p) const {
    const MemoryImage* image = mPieces[p].Get();
    return image != nullptr ? float(image->GetHeight()) : 0.0f;
}

void sObjBaloon::ResetSize() {
    const sPoint c0 = mRestCorners[0];
    mRestCorners = BoxQuad(c0.x, c0.y, c0.x + 200.0f, c0.y + 32.0f);
}

void sObjBaloon::ReleaseImages() {
    for (HeldImage& piece : mPieces) piece.Release();
    sObj::ReleaseImages();
}

void sObjBaloon::ApplyProperties() {
    for (const sProperty& p : mProperties) {
        bool piece = false;
        for (int i = 0; i < kPieceCount; ++i)
            if (p.key == kPieceKeys[i]) {
                mPieces[size_t(i)].Take(p.value);
                piece = true;
            }
        if (piece) continue;
        if (ReadLookKey(p)) continue;
        if (p.key == "_sFont") {
            mFontName = p.value;
        } else if (p.key == "_iAlign") {
            mAlignment = PropertyInt(p.value);
        } else if (p.key == "_iLineSpacing") {
            mLineSpacing = PropertyInt(p.value);
        } else if (p.key == "_fXPointArr") {
            mArrowPoint.x = PropertyFloat(p.value);
        } else if (p.key == "_fYPointArr") {
            mArrowPoint.y = PropertyFloat(p.value);
        } else if (p.key == "_fAngleArrow") {
            // Read as whole degrees and kept in radians: 180 gives 3.1415927.
            mArrowAngle = float(PropertyInt(p.value)) * 3.1415927f / 180.0f;
        } else if (p.key == "_iDeltaFrom") {
            mArrowCorner = PropertyInt(p.value);
        }
    }
    if (HasPiece(kArrow)) {
        const sPoint c = mArrowQuad[0];
        // Built upright again from the image size, so that applying the properties a second time
        // does not turn an already turned arrow further.
        mArrowQuad = BoxQuad(c.x, c.y, c.x + PieceWidth(kArrow), c.y + PieceHeight(kArrow));
    }
    // Taken after the loop, when the properties have been read. Show wraps the text to this width
    // and changes only the height.
    mTextWidth = mRestCorners[2].x - mRestCorners[0].x;
    mFont = FontByResourceName(mFontName);
    if (mFont == nullptr) return;  // never drawn, and no animations either
    LayoutFrame(mRestCorners);
    if (HasPiece(kArrow)) {
        // Turn the arrow about its own centre, then put it at its point.
        const float hw = float(int32_t(PieceWidth(kArrow)) >> 1);
        const float hh = float(int32_t(PieceHeight(kArrow)) >> 1);
        Vector2 points[4];
        for (int i = 0; i < 4; ++i) points[i] = {mArrowQuad[size_t(i)].x - hw, mArrowQuad[size_t(i)].y - hh};
        AffineMatrix2D rotation;
        // The turn is kept in mArrowQuad itself. Later LayoutFrame calls just shift the quad, so
        // they do not need the angle.
        rotation.SetRotation(mArrowAngle);
        TransformPoints(rotation, points, 4);
        for (int i = 0; i < 4; ++i)
            mArrowQuad[size_t(i)] = {points[i].x + mArrowPoint.x, points[i].y + mArrowPoint.y};
    }
    sObj::ApplyProperties();
    // Has to follow the base class, which sets up the animations. The balloon then rests in the
    // first pose of "appear" until a text is shown.
    PoseAtAnimationStart("appear");
}

// Places the corner pieces outside the text quad, then the edge strips and background bands
// between them. A 16 by 16 top left piece on a text corner at (100, 50) covers (84, 34) to (100,
// 50).
void sObjBaloon::LayoutFrame(const sQuad& q) {
    const sPoint c0 = q[0], c1 = q[1], c2 = q[2], c3 = q[3];
    if (HasPiece(kLU)) mFrame[kQuadLU] = BoxQuad(c0.x - PieceWidth(kLU), c0.y - PieceHeight(kLU), c0.x, c0.y);
    if (HasPiece(kRU)) mFrame[kQuadRU] = BoxQuad(c1.x, c1.y - PieceHeight(kRU), c1.x + PieceWidth(kRU), c1.y);
    if (HasPiece(kRD)) mFrame[kQuadRD] = BoxQuad(c2.x, c2.y, c2.x + PieceWidth(kRD), c2.y + PieceHeight(kRD));
    if (HasPiece(kLD)) mFrame[kQuadLD] = BoxQuad(c3.x - PieceWidth(kLD), c3.y, c3.x, c3.y + PieceHeight(kLD));
    if (HasPiece(kVR)) {
        const float wv = PieceWidth(kVR);
        const float wlu = PieceWidth(kLU), wld = PieceWidth(kLD), wru = PieceWidth(kRU), wrd = PieceWidth(kRD);
        mFrame[kVRLeft] = {sPoint{c0.x - wlu, c0.y}, sPoint{c0.x - wlu + wv, c0.y}, sPoint{c3.x - wld + wv, c3.y},
                           sPoint{c3.x - wld, c3.y}};
        // Corner 0 lies on the outer edge here as on the left side, so one image serves both
        // sides, mirrored. With the text ending at 300, a corner piece 16 wide and a strip 4 wide,
        // it runs from 316 back to 312.
        mFrame[kVRRight] = {sPoint{c1.x + wru, c1.y}, sPoint{c1.x + wru - wv, c1.y}, sPoint{c2.x + wrd - wv, c2.y},
                            sPoint{c2.x + wrd, c2.y}};
    }
    if (HasPiece(kHR)) {
        const float hh = PieceHeight(kHR);
        const float hlu = PieceHeight(kLU), hru = PieceHeight(kRU), hld = PieceHeight(kLD), hrd = PieceHeight(kRD);
        mFrame[kHRTop] = {sPoint{c0.x, c0.y - hlu}, sPoint{c1.x, c1.y - hru}, sPoint{c1.x, c1.y - hru + hh},
                          sPoint{c0.x, c0.y - hlu + hh}};
        // Starts at the outer edge too, which turns the top strip's image upside down for the
        // bottom.
        mFrame[kHRBottom] = {sPoint{c3.x, c3.y + hld}, sPoint{c2.x, c2.y + hrd}, sPoint{c2.x, c2.y + hrd - hh},
                             sPoint{c3.x, c3.y + hld - hh}};
    }
    const sQuad& lu = mFrame[kQuadLU];
    const sQuad& ru = mFrame[kQuadRU];
    const sQuad& rd = mFrame[kQuadRD];
    const sQuad& ld = mFrame[kQuadLD];
    // The bands fill the space between the text quad and the outer edges with background. They
    // read the corner quads, which must therefore be placed first.
    mFrame[kBandTop] = {lu[1], ru[0], c1, c0};
    mFrame[kBandBottom] = {c3, c2, rd[3], ld[2]};
    mFrame[kBandLeft] = {lu[3], c0, c3, ld[0]};
    mFrame[kBandRight] = {c1, ru[2], rd[1], c2};
    UpdateCentre();
    if (HasPiece(kArrow)) {
        // Shifting by the target minus the present centre makes repeated layouts end at the same
        // place instead of drifting. With the anchor at (84, 34), the arrow point (10, -5) and the
        // centre at (50, 50), the shift is (44, -21) and the new centre (94, 29).
        const sPoint mid{(mArrowQuad[0].x + mArrowQuad[2].x) * 0.5f, (mArrowQuad[0].y + mArrowQuad[2].y) * 0.5f};
        const sPoint anchor = mArrowCorner == 0 ? lu[0] : mArrowCorner == 1 ? ru[1] : mArrowCorner == 2 ? rd[2] : ld[3];
        for (sPoint& p : mArrowQuad) {
            p.x += anchor.x + mArrowPoint.x - mid.x;
            p.y += anchor.y + mArrowPoint.y - mid.y;
        }
    }
}

void sObjBaloon::Show(const sPoint&, const std::u16string& text) {
    mText = text;
    if (mFont == nullptr || mText.empty()) return;
    // A balloon without width holds its text on one line.
    const float lines = mTextWidth > 0.0f ? std::ceil(float(mFont->StringWidth(mText)) / mTextWidth) : 1.0f;
    const float spacing = float(mLineSpacing >= 0 ? mLineSpacing : mFont->GetLineSpacing());
    const sPoint c0 = mRestCorners[0];
    // The first line takes the font height and each further one the spacing. Text 450 wide in a
    // box of 200 makes 3 lines; with a height of 20 and a spacing of 24 the box becomes 68 high.
    const float height = float(mFont->GetHeight()) + (std::max(lines, 1.0f) - 1.0f) * spacing;
    mRestCorners = BoxQuad(c0.x, c0.y, c0.x + mTextWidth, c0.y + height);
    LayoutFrame(mRestCorners);
    // PlayAnimation leaves the wait and segment timers as they are, so an animation still running
    // is finished first.
    SkipAnimationToEnd();
    PlayAnimation("appear");
    mShown = true;
}

void sObjBaloon::Say(const sPoint& point, const std::u16string& text) {
    // A second text while one is still queued replaces it and does not wait: "hide" is cut short
    // and the new text stands at the end of "appear" at once.
    if (mQueued) {
        mQueued = false;
        SkipAnimationToEnd();
        Show(point, text);
        SkipAnimationToEnd();
        return;
    }
    mQueuedPoint = point;
    mQueuedText = text;
    mQueued = true;
    if (mShown) PlayHide(false);  // the queued text waits for this "hide"
}

void sObjBaloon::Update(int32_t updateCount) {
    // The base class steps first, so a "hide" that ends in this call lets the queued text follow
    // in the same update.
    sObj::Update(updateCount);
    if (mQueued && !IsAnimating()) {
        mQueued = false;
        Show(mQueuedPoint, mQueuedText);
    }
}

void sObjBaloon::Hide() { PlayHide(true); }

void sObjBaloon::PlayHide(bool dropQueued) {
    if (mAlpha == 0) return;
    // Remembered before mShown is cleared below, since it decides whether "hide" is played or
    // skipped.
    const bool wasShown = mShown;
    if (mQueued && dropQueued) {
        mQueued = false;
        mShown = false;
    }
    SkipAnimationToEnd();
    PlayAnimation("hide");
    // A balloon that is not shown, such as one already hiding, goes straight to the end pose of
    // "hide".
    if (!wasShown) SkipAnimationToEnd();
    mShown = false;
}

void sObjBaloon::Draw(Graphics* g) {
    if (!mVisible || mFont == nullptr) return;
    sQuad q = mRestCorners;
    if (IsAnimating()) {
        // Update does not refresh the pose between keys, so it is computed here and the frame laid
        // out around the moving corners.
        RefreshPose();
        q = mDrawnCorners;
        LayoutFrame(q);
    }
    SetObjectColor(g, mAlpha, mRed, mGreen, mBlue);
    auto draw = [g](MemoryImage* image, const sQuad& quad) {
        if (image == nullptr) return;
        QuadPoint points[4];
        ToQuadPoints(quad, points);
        g->DrawImageCellQuad(image, points, 1, 1);
    };
    // Drawing order matters: the arrow comes first, so background and frame cover the part that
    // overlaps them, and the corner pieces come last, over the ends of the strips.
    draw(mPieces[kArrow].Get(), mArrowQuad);
    for (const sQuad& band : {q, mFrame[kBandTop], mFrame[kBandBottom], mFrame[kBandLeft], mFrame[kBandRight]})
        draw(mPieces[kBackground].Get(), band);
    draw(mPieces[kVR].Get(), mFrame[kVRLeft]);
    draw(mPieces[kVR].Get(), mFrame[kVRRight]);
    draw(mPieces[kHR].Get(), mFrame[kHRTop]);
    draw(mPieces[kHR].Get(), mFrame[kHRBottom]);
    draw(mPieces[kLU].Get(), mFrame[kQuadLU]);
    draw(mPieces[kRU].Get(), mFrame[kQuadRU]);
    draw(mPieces[kRD].Get(), mFrame[kQuadRD]);
    draw(mPieces[kLD].Get(), mFrame[kQuadLD]);
    g->SetFont(mFont);
    if (mText.empty()) return;
    // Only the box follows the animated corners; the text itself is neither turned nor scaled with
    // them.
    const IntRect box(TruncateToInt(q[0].x), TruncateToInt(q[0].y), TruncateToInt(q[1].x - q[0].x),
                      TruncateToInt(q[3].y - q[0].y));
    g->DrawWrappedText(box, mText, mLineSpacing, mAlignment);
}
