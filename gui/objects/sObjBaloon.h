#pragma once
// A speech balloon: a word-wrapped text in a frame of nine pieces (four corners, the top and
// bottom edge, the left and right edge, a background and an arrow from one corner). The text
// quad is sized to the text and the frame laid out around it. A new text appears with the
// "appear" animation; one said while another shows waits until "hide" has played.
// Thread rule: built on the loading or main thread, then main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "gui/objects/HeldImage.h"
#include "gui/objects/sObj.h"

class Font;

class sObjBaloon : public sObj {
public:
    enum Piece { kLU, kRU, kRD, kLD, kHR, kVR, kArrow, kBackground, kPieceCount };
    // The frame quads in drawing groups.
    enum Quad { kQuadLU, kQuadRU, kQuadRD, kQuadLD, kVRLeft, kVRRight, kHRTop, kHRBottom,
                kBandTop, kBandBottom, kBandLeft, kBandRight, kQuadCount };

    sObjBaloon();
    ~sObjBaloon() override;

    void ApplyProperties() override;
    void ResetSize() override;
    void ReleaseImages() override;
    void Draw(Graphics* g) override;
    void Update(int32_t updateCount) override;

    // Shows the text at once with "appear" (the point is not used for the placement).
    virtual void Show(const sPoint& point, const std::u16string& text);
    // Shows the text once the current one has hidden.
    virtual void Say(const sPoint& point, const std::u16string& text);
    // Plays "hide"; a text waiting to be said is dropped.
    virtual void Hide();
    void LayoutFrame(const sQuad& text);

    const std::u16string& GetText() const { return mText; }
    bool IsShown() const { return mShown; }
    bool IsQueued() const { return mQueued; }
    const sQuad& GetFrameQuad(Quad q) const { return mFrame[q]; }
    const sQuad& GetArrowQuad() const { return mArrowQuad; }
    float GetTextWidth() const { return mTextWidth; }

private:
    void PlayHide(bool dropQueued);
    float PieceWidth(Piece p) const;
    float PieceHeight(Piece p) const;
    bool HasPiece(Piece p) const { return mPieces[p].Get() != nullptr; }

    std::array<HeldImage, kPieceCount> mPieces;
    std::u16string mText;
    int32_t mAlignment = -1;    // left, as texts without "_iAlign"
    int32_t mLineSpacing = -1;  // the font's own, as texts without "_iLineSpacing"
    std::string mFontName;
    Font* mFont = nullptr;
    std::array<sQuad, kQuadCount> mFrame{};
    float mTextWidth = 0.0f;
    bool mShown = false;
    sPoint mQueuedPoint;
    std::u16string mQueuedText;
    bool mQueued = false;
    int32_t mArrowCorner = 0;
    sPoint mArrowPoint;
    sQuad mArrowQuad{};
    float mArrowAngle = 0.0f;
};
