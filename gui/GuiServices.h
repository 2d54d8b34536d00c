#pragma once
// What the GUI layer needs of the application: images, sounds, fonts, message boxes, dialogs,
// the widget manager's focus and dirty marks, the window size and the 3D transforms. The game
// application implements it and publishes itself with SetGuiServices; tests publish a fake.
// Thread rule: set on the main thread before any screen is built; the image loader and the
// message box may also be called from the loading thread.
#include <cstdint>
#include <string>

class Dialog;
class Font;
class Image;
class MemoryImage;
class Widget;

namespace audio {
class SoundInstance;
}

// The three 4x4 matrices (rows of four floats) that screens and dialogs give the drawing
// context around their objects.
struct GuiTransforms3D {
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// "No sound" in the game layers; sound slot 0 is a real sound.
inline constexpr int32_t kNoSound = -1;

class GuiServices {
public:
    virtual ~GuiServices();

    // A new image of the file's pixels (path without its extension, as the image table gives
    // it), owned by the caller, in palette form when it may be; null when it cannot be loaded.
    virtual MemoryImage* LoadImage(const std::string& path) = 0;
    // The sound bound to a named resource ("SOUND_BTN_CLK"), or kNoSound.
    virtual int32_t GetSoundId(const std::string& resourceName) = 0;
    // Plays a sound slot; kNoSound plays nothing.
    virtual void PlaySample(int32_t soundId) = 0;
    // A new instance of a sound slot for playing with its own volume and pan (owned by the
    // sound manager); null for kNoSound or without a sound manager.
    virtual audio::SoundInstance* GetSoundInstance(int32_t soundId);
    // The font bound to a named resource ("FONT_GENERAL"), or null; not owned by the caller.
    virtual Font* GetFont(const std::string& resourceName) = 0;
    // The image bound to a named resource of the manifest ("IMAGE_SLIDE0_BACK"), held by the
    // resource manager; null when unknown or not loaded. The default knows none.
    virtual Image* GetResourceImage(const std::string& resourceName);
    // Loads the resources of one group of the manifest; false when that fails. The default
    // loads nothing.
    virtual bool LoadResourceGroup(const std::string& group);
    // A message box with one OK button.
    virtual void ShowMessageBox(const std::string& text, const std::string& caption) = 0;
    // A data file (path as asked for) that could not be read, with the box that says so. The
    // default shows the box; any thread may call it, so a program with loading threads keeps
    // what they report for its main thread instead.
    virtual void ReportUnreadableFile(const std::string& path, const std::string& text, const std::string& caption);

    // Registers a dialog under its id (closing any dialog open under that id) and adds it to
    // the widget manager as a modal widget.
    virtual void AddDialogWithId(int32_t dialogId, Dialog* dialog) = 0;
    // Removes the dialog open under the id; the application deletes it.
    virtual void CloseDialogById(int32_t dialogId) = 0;
    // Gives the keyboard focus to a widget.
    virtual void SetFocus(Widget* widget) = 0;
    // Asks for the screen to be redrawn.
    virtual void MarkDirty() = 0;
    // The widget manager's last mouse position.
    virtual int32_t GetLastMouseX() = 0;
    virtual int32_t GetLastMouseY() = 0;
    // True while a screen fade (out or in) is running.
    virtual bool IsScreenFadeRunning() = 0;

    virtual int32_t GetWindowWidth() = 0;
    virtual int32_t GetWindowHeight() = 0;
    virtual const GuiTransforms3D& GetTransforms3D() = 0;
};

// The published services. Services() must not be called while none is set.
GuiServices& Services();
bool HasGuiServices();
void SetGuiServices(GuiServices* services);
