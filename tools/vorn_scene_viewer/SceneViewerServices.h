#pragma once
// The GUI services of the scene viewer over its application object: images, fonts and sounds
// of the resource manifest by name, resource groups, and the window's size.
// Thread rule: main thread only.
#include <cstdint>
#include <string>

#include "gui/GuiServices.h"

class VornAppBase;

class SceneViewerServices : public GuiServices {
public:
    explicit SceneViewerServices(VornAppBase& app) : mApp(app) {}

    MemoryImage* LoadImage(const std::string& path) override;
    int32_t GetSoundId(const std::string& resourceName) override;
    void PlaySample(int32_t soundId) override;
    audio::SoundInstance* GetSoundInstance(int32_t soundId) override;
    Image* GetResourceImage(const std::string& resourceName) override;
    bool LoadResourceGroup(const std::string& group) override;
    Font* GetFont(const std::string& resourceName) override;
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    void AddDialogWithId(int32_t dialogId, Dialog* dialog) override;
    void CloseDialogById(int32_t dialogId) override;
    void SetFocus(Widget* widget) override;
    void MarkDirty() override;
    int32_t GetLastMouseX() override;
    int32_t GetLastMouseY() override;
    bool IsScreenFadeRunning() override { return false; }
    int32_t GetWindowWidth() override;
    int32_t GetWindowHeight() override;
    const GuiTransforms3D& GetTransforms3D() override { return mTransforms; }

private:
    VornAppBase& mApp;
    GuiTransforms3D mTransforms;
};
