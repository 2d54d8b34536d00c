#pragma once
#include <cstdint>
#include <string>

class DialogListener;
class Font;
class Image;

// What the widget toolkit needs of the application object. The application implements it and
// publishes itself in gWidgetAppServices when it is constructed (and clears it when destroyed);
// the widget manager also keeps the pointer it was built with.
class WidgetAppServices {
public:
    virtual ~WidgetAppServices();

    // Cursor numbers: 0 arrow, 1 hand, 2 dragging.
    virtual void SetCursor(int32_t cursorNumber) = 0;
    virtual bool Is3DAccelerated() const = 0;
    // One step of the main loop (nested when a dialog waits for its result); false when the
    // loops are to end.
    virtual bool RunLoopStep() = 0;
    virtual void CloseDialogById(int32_t dialogId) = 0;
    // The listener new dialogs report their buttons to; may be null.
    virtual DialogListener* GetDialogListener() = 0;
    // A new system font owned by the caller (character set as the font layer knows it); null
    // when none can be made, and the caller then draws no text.
    virtual Font* CreateSysFont(const std::string& faceName, int32_t pointSize,
                                int32_t charSet) = 0;
    // Locks a surface image for a whole frame of widget drawing; false when the image is not a
    // surface image or the lock failed. Unlock is called only after a successful lock.
    virtual bool LockScreenSurface(Image* screenImage) = 0;
    virtual void UnlockScreenSurface(Image* screenImage) = 0;
};

// The process's application services; null while there is no application.
extern WidgetAppServices* gWidgetAppServices;
