#pragma once
// Base of the full-screen screens: builds a named layout into its objects, hands them itself
// as listener and their capture when added to the widget manager, and passes updates, drawing
// and input on to them. Mouse buttons and the wheel reach only the capturing object of the
// layout's root. Thread rule: built on the loading or main thread, then main thread only.
#include <cstdint>
#include <string>

#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetFlags.h"
#include "graphics/display/DrawingWatch.h"
#include "gui/objects/sListener.h"
#include "gui/objects/sObj.h"

class CBaseMenu : public Widget, public sListener {
public:
    explicit CBaseMenu(const std::string& layoutName);
    ~CBaseMenu() override;

    void OnAddedToManager(WidgetManager* manager) override;
    void OnRemovedFromManager(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags& modalFlags, Graphics* g) override;
    void KeyChar(char16_t character) override;
    void KeyDown(int32_t key) override;
    void KeyUp(int32_t key) override;
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;
    void MouseWheel(int32_t notches) override;

    // A mouse button no object took.
    virtual void OnBackgroundMouseDown(int32_t x, int32_t y, int32_t clickCount);
    virtual void OnBackgroundMouseUp(int32_t x, int32_t y, int32_t clickCount);
    // Set while the application lacks the input focus.
    virtual void SetPaused(bool paused);

    bool IsPaused() const { return mPaused; }
    const sObjList& GetObjects() const { return mObjects; }
    sObjList& Objects() { return mObjects; }
    const std::string& GetLayoutName() const { return mLayoutName; }
    // The first object of the layout with that name, or null.
    sObj* FindObject(const std::string& name) const;

protected:
    // A screen that rests (a menu waiting for the player) is drawn again only when it would
    // draw something else: between frames its drawing is recorded and held against what it
    // drew last (DrawingWatch.h), instead of being drawn every second update.
    // Such a screen calls MarkIfLookChanged at the end of its Update, once everything it
    // draws (its objects and whatever else it updates after them) has moved.
    void DrawOnlyWhenChanged() { mWatchLook = true; }
    void MarkIfLookChanged();

    sObjList mObjects;
    bool mPaused = false;
    std::string mLayoutName;

private:
    bool WouldDrawTheSame();

    DrawingWatch mLook;
    ModalFlags mLookFlags;
    bool mWatchLook = false;
    bool mRecordingLook = false;
    bool mLookDue = false;  // this update may mark the screen: MarkIfLookChanged decides
};
