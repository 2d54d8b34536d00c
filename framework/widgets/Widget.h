#pragma once
// Stand-in until the widget toolkit lands: the least of the widget tree that the application
// object drives. The toolkit replaces these classes and keeps the names.
#include <cstdint>
#include <list>

#include "framework/Rect.h"

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer {
public:
    virtual ~WidgetContainer() = default;

    virtual IntRect GetRect() const { return IntRect(mX, mY, mWidth, mHeight); }
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget) const;
    virtual void MarkAllDirty();
    virtual void MarkDirty() { mDirty = true; }
    virtual void Update() { ++mUpdateCount; }
    virtual void UpdateFraction(float) {}
    virtual void Draw(Graphics*) {}
    virtual void OnSystemColorsChangedAll();
    virtual void OnSystemColorsChanged() {}

    std::list<Widget*> mChildren;  // bottom first; not owned
    WidgetManager* mManager = nullptr;
    WidgetContainer* mParent = nullptr;
    int32_t mUpdateCount = 0;
    bool mDirty = false;
    int32_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
};

class Widget : public WidgetContainer {
public:
    virtual void Resize(int32_t x, int32_t y, int32_t width, int32_t height);
    // Positions are relative to the widget; the click count tells the button (see
    // WidgetManager::MouseDown).
    virtual void MouseMove(int32_t, int32_t) {}
    virtual void MouseDown(int32_t, int32_t, int32_t) {}
    virtual void MouseUp(int32_t, int32_t, int32_t) {}
    virtual void MouseWheel(int32_t) {}
    virtual void KeyDown(int32_t) {}
    virtual void KeyUp(int32_t) {}
    virtual void KeyChar(char16_t) {}
    virtual void GotFocus() {}
    virtual void LostFocus() {}

    bool mVisible = true;
};
