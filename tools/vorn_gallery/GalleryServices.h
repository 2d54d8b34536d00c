#pragma once
// The GUI services of an application object: images through the application's loader, fonts
// and sounds by their resource names, dialogs, focus and dirty marks through its widget
// manager, and the orthographic view that maps layout pixels onto the window.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/GuiServices.h"

class VornAppBase;

class GalleryServices : public GuiServices {
public:
    explicit GalleryServices(VornAppBase& app);

    // The view for the window's current size.
    void UpdateTransforms();

    MemoryImage* LoadImage(const std::string& path) override;
    int32_t GetSoundId(const std::string& resourceName) override;
    void PlaySample(int32_t soundId) override;
    Font* GetFont(const std::string& resourceName) override;
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    void AddDialogWithId(int32_t dialogId, Dialog* dialog) override;
    void CloseDialogById(int32_t dialogId) override;
    void SetFocus(Widget* widget) override;
    void MarkDirty() override;
    int32_t GetLastMouseX() override;
    int32_t GetLastMouseY() override;
    bool IsScreenFadeRunning() override;
    int32_t GetWindowWidth() override;
    int32_t GetWindowHeight() override;
    const GuiTransforms3D& GetTransforms3D() override;

private:
    VornAppBase& mApp;
    GuiTransforms3D mTransforms;
};
