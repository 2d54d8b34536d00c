#pragma once
#include <cstdint>
#include <vector>

#include "base/AppString.h"
#include "base/Rect.h"
#include "base/RgbaColor.h"
#include "framework/widgets/WidgetContainer.h"

class Graphics;
class Image;
class WidgetAppServices;

// The default content insets of a dialog: 24 on every side.
Insets DefaultDialogInsets();

// Base of every visible, clickable element: visibility, enabled state, keyboard focus, the
// pressed and hovered states the manager keeps, a colour table, mouse insets for hit tests,
// Tab neighbours, the input hooks, and text and number helpers for subclasses' Draw.
// Mouse hooks get positions local to the widget (MouseDrag: relative to its manager position).
class Widget : public WidgetContainer {
public:
    Widget();
    ~Widget() override;

    void Update() override;

    virtual void OnOrderChanged();
    virtual void SetVisible(bool visible);
    virtual void SetColorsRGBA(const int32_t (*colors)[4], int32_t count);
    virtual void SetColors(const int32_t (*colors)[3], int32_t count);
    virtual void SetColor(int32_t index, const RgbaColor& color);
    virtual RgbaColor GetColorOr(int32_t index, const RgbaColor& fallback) const;
    virtual const RgbaColor& GetColor(int32_t index) const;
    virtual void SetDisabled(bool disabled);
    virtual void SetHandCursor(bool hand);
    virtual void ResizeRect(const IntRect& rect);
    virtual void Resize(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void Move(int32_t x, int32_t y);
    virtual bool TakesFocusOnClick();
    virtual void DrawDeferredOverlay(Graphics* g, int32_t priority);
    virtual void DrawOverlay(Graphics* g);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void KeyChar(char16_t character);
    virtual void KeyDown(int32_t key);
    virtual void KeyUp(int32_t key);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void MouseMove(int32_t x, int32_t y);
    // button: 0 left, 1 right, 2 middle; clickCount 1 or 2.
    virtual void MouseButtonDown(int32_t x, int32_t y, int32_t button, int32_t clickCount);
    // clickCount as the manager passes it: 1/2 left, -1/-2 right, 3 middle.
    virtual void MouseDown(int32_t x, int32_t y, int32_t clickCount);
    virtual void MouseButtonUp(int32_t x, int32_t y, int32_t button, int32_t clickCount);
    virtual void MouseUp(int32_t x, int32_t y, int32_t clickCount);
    virtual void MouseUpAt(int32_t x, int32_t y);
    virtual void MouseDrag(int32_t x, int32_t y);
    virtual void MouseWheel(int32_t notches);
    virtual bool AcceptsPointAt(int32_t x, int32_t y);
    // Text centred in the widget's width with y on the baseline; the rectangle covered.
    virtual IntRect DrawCenteredTextShadowed(Graphics* g, int32_t y, const AppString& text,
                                             const RgbaColor& textColor,
                                             const RgbaColor& shadowColor, IntPoint offset);
    virtual IntRect DrawCenteredText(Graphics* g, int32_t y, const AppString& text);
    // Justification -1 left, 0 centred, 1 right in width; count < 0 means to the end.
    virtual int32_t WriteString(Graphics* g, const AppString& text, int32_t x, int32_t y,
                                int32_t width, int32_t justification, bool draw,
                                int32_t first, int32_t count);
    virtual int32_t DrawWrappedText(Graphics* g, const IntRect& rect, const AppString& text,
                                    int32_t lineSpacing, int32_t justification);
    virtual int32_t MeasureWrappedHeight(Graphics* g, int32_t width, const AppString& text,
                                         int32_t lineSpacing);
    // Decimal digits of the number's magnitude: 1 for 0 to 9 and -9 to -1, 10 for INT32_MIN.
    virtual int32_t GetNumDigits(int32_t number);
    // The digits of the number from a strip of ten equal cells 0..9, left to right from x; a
    // negative number shows the digits of its magnitude (the strip has no sign).
    virtual void DrawDigitsFromStrip(Graphics* g, int32_t number, int32_t x, int32_t y,
                                     Image* strip, int32_t spacing);
    // (x, y) in the parent's coordinates lies inside the rectangle.
    virtual bool Contains(int32_t x, int32_t y) const;
    // The rectangle shrunk by the mouse insets, in the parent's coordinates.
    virtual IntRect GetHitRect() const;

    // Leaves the manager: the children first, then the manager's references, the modal stack's
    // saved references, the removal hook and the repaint of the area it covered.
    void DetachFromManager();
    // The application services: the manager's, else the process's; null without either.
    WidgetAppServices* GetAppServices() const;

    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    bool mFocused = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<RgbaColor> mColors;
    Insets mMouseInsets;
    bool mFingerCursor = false;
    bool mWantsFocus = false;
    Widget* mTabPrev = nullptr;
    Widget* mTabNext = nullptr;
};
