#pragma once
#include <cstdint>
#include <memory>

#include "base/AppString.h"
#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/Widget.h"

class Font;
class Graphics;
class Image;

// A push button with an id, a label and a listener told about presses, releases, hold ticks
// and hover. It draws from images (a strip with a source rectangle per state, or one image per
// state) with an optional cross-fade into the hover look, or, without images, as a bevelled box
// in the colours of its table: 0 label, 1 label while hovered, 2 dark edge, 3 light edge,
// 4 inner shadow, 5 face.
class ButtonWidget : public Widget {
public:
    ButtonWidget(int32_t id, ButtonListener* listener);
    ~ButtonWidget() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseButtonDown(int32_t x, int32_t y, int32_t button, int32_t clickCount) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseButtonUp(int32_t x, int32_t y, int32_t button, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;

    // A source rectangle with a width draws that part of buttonImage; else the whole image.
    virtual void DrawButtonImage(Graphics* g, Image* image, const IntRect& rect, int32_t x,
                                 int32_t y);
    // Keeps a duplicate of the font; the caller keeps its own.
    virtual void SetFont(Font* font);
    // Held with the pointer over it, and enabled.
    virtual bool IsButtonDown();

    bool CanDrawButtonState(const IntRect& rect, const Image* image) const;

    int32_t mId;
    AppString mLabel;
    int32_t mLabelJustify = 0;  // 0 centred, 1 right, anything else at x 0
    std::unique_ptr<Font> mFont;
    Image* mButtonImage = nullptr;
    Image* mOverImage = nullptr;
    Image* mDownImage = nullptr;
    Image* mDisabledImage = nullptr;
    IntRect mNormalRect;
    IntRect mOverRect;
    IntRect mDownRect;
    IntRect mDisabledRect;
    bool mInverted = false;
    bool mNoDraw = false;
    bool mNoFrame = false;
    ButtonListener* mListener;
    double mHoverAlpha = 0.0;
    double mFadeOutSpeed = 0.0;
    double mFadeInSpeed = 0.0;
    int32_t mLabelOffsetY = 0;
    int32_t mLabelOffsetX = 0;
    RgbaColor mTint{255, 255, 255, 255};
    bool mTinted = false;

protected:
    // Hovering changes what is drawn.
    bool HoverChangesLook() const;
};
