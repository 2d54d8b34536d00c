#pragma once
// A clickable button: one cel of a strip image per state (normal, hover, pressed), a
// cross-fade from the old state's cel to the new one, a word-wrapped caption with a font per
// state, and OnClick to the listener after a press and a release on it while it holds its
// parent's capture. Thread rule: built on the loading or main thread, then main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "gui/objects/HeldImage.h"
#include "gui/objects/sObj.h"

class Font;
class MemoryImage;

enum : int32_t { kButtonInert = 0, kButtonNormal = 1, kButtonHover = 2, kButtonPressed = 3 };

class sObjButton : public sObj {
public:
    sObjButton();
    ~sObjButton() override;

    void ApplyProperties() override;
    void ReleaseImages() override;
    void SetListener(sListener* listener) override;
    void Draw(Graphics* g) override;
    void MouseMove(int32_t x, int32_t y) override;
    bool MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    bool MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void TrackMouse(int32_t x, int32_t y) override;
    void Update(int32_t updateCount) override;

    virtual void ReportClick();

    int32_t GetState() const { return mState; }
    // State 0 makes the button inert; the others as the pointer would set them.
    void SetState(int32_t state) { mState = state; }
    // The image column shown in a state (0-3); 0 draws nothing.
    int32_t GetCell(int32_t state) const { return mCells[static_cast<size_t>(state & 3)]; }
    int32_t GetFadeAlpha() const { return mFadeAlpha; }
    int32_t GetFadeCell() const { return mFadeCell; }
    const std::u16string& GetCaption() const { return mCaption; }
    void SetCaption(const std::u16string& caption) { mCaption = caption; }
    MemoryImage* GetImage() const { return mImage.Get(); }

private:
    void ChangeState(int32_t state);
    Font* CaptionFont() const;
    void DrawCaption(Graphics* g);

    HeldImage mImage;
    std::u16string mCaption;
    Font* mNormalFont = nullptr;
    Font* mHoverFont = nullptr;
    Font* mPressedFont = nullptr;
    std::string mNormalFontName;
    std::string mHoverFontName;
    std::string mPressedFontName;
    std::array<int32_t, 4> mCells{1, 1, 1, 1};
    int32_t mState = kButtonNormal;
    int32_t mFadeAlpha = 0;
    int32_t mFadeCell = 1;
};
