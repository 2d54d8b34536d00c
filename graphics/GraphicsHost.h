#pragma once
// What the display and the image classes need of the program that owns them: the display
// settings, a place for the 3D self-test's results, demo synchronisation, the registry of live
// memory images and the shared-image cache. The application implements it and publishes itself
// in gGraphicsHost while it exists (and clears it when destroyed); displays and images also keep
// the host they were made with. Without a host they run on the defaults below.
#include <cstdint>
#include <string>

#include "base/Ratio.h"
#include "base/Rect.h"

class DDInterface;
class MemoryImage;
class SharedImageHandle;

// The display settings the program chose; read when the display is initialised or presents.
struct DisplayConfig {
    int32_t width = 640, height = 480;
    int32_t colorDepth = 32;
    Ratio aspectRatio{4, 3};
    bool aspectCorrection = false;
    bool allowWidescreen = false;
    bool waitForVerticalBlank = true;
    bool waitForVSync = false;
    bool vsyncInWindow = true;
    // The 3D self-test: run it on its own when auto3D, remember whether the user chose.
    bool auto3D = false;
    bool choice3DKnown = false;
    int32_t minVideoMemory = 6, recommendedVideoMemory = 14;
};

class GraphicsHost {
public:
    virtual ~GraphicsHost();

    virtual DisplayConfig GetDisplayConfig() const = 0;
    // The program's display; null before it is made.
    virtual DDInterface* GetDisplay() const = 0;
    virtual bool Is3DAccelerated() const = 0;
    virtual bool IsWindowMinimised() const = 0;
    // A system box is up: presenting does not wait for the vertical blank.
    virtual bool IsPopupShown() const = 0;

    // Reports from the display: the rectangle it draws, a refresh rate it cannot trust, a
    // finished 3D self-test.
    virtual void SetDisplayRect(const IntRect& rect) = 0;
    virtual void NoteRefreshUnreliable() = 0;
    virtual void On3DTestFinished() = 0;

    // The program's settings (the 3D self-test keeps its results there); false without a
    // settings key. These are facts of this machine, not input: they are neither recorded
    // into a demo nor answered from one (a played demo skips the self-test, so its traffic
    // recorded would leave the stream out of step).
    virtual bool HasSettings() const = 0;
    virtual bool ReadMachineSetting(const std::string& name, uint32_t& type, void* data, uint32_t& size) = 0;
    virtual bool WriteMachineSetting(const std::string& name, uint32_t type, const void* data, uint32_t size) = 0;

    // Demos: while one plays, values the self-test found are replaced by the recorded ones.
    virtual bool IsPlayingDemo() const = 0;
    virtual void SyncDemoString(std::string& value) = 0;
    virtual void DemoSyncBool(bool& value) = 0;

    // Every live memory image is registered, so a mode change can rebuild its textures.
    virtual void AddMemoryImage(MemoryImage* image) = 0;
    virtual void RemoveMemoryImage(MemoryImage* image) = 0;
    virtual void RemoveImageTexture(MemoryImage* image) = 0;
    // The shared image of (name, variant), counted by the returned handle.
    virtual SharedImageHandle GetSharedImage(const std::string& name, const std::string& variant,
                                             bool* isNew) = 0;
    // The last handle of a shared image went away: unused entries go at the next chance.
    virtual void RequestSharedImagePurge() = 0;
    virtual void ShowFatalErrorAnsi(const std::string& text) = 0;
};

// The process's graphics host; null while there is none.
extern GraphicsHost* gGraphicsHost;
