#pragma once
// The GUI layer's services over the game application: images through its loader, named
// fonts and sounds, dialogs, focus and dirty marks through its widget manager, the screen
// fade's state and the 3D transforms. Thread rule: main thread, except LoadImage and
// ReportUnreadableFile, which the loading threads may call.
#include <cstdint>
#include <string>

#include "gui/GuiServices.h"

class GameApp;

class GameServices : public GuiServices {
public:
    explicit GameServices(GameApp& app) : mApp(app) {}

    MemoryImage* LoadImage(const std::string& path) override;
    int32_t GetSoundId(const std::string& resourceName) override;
    void PlaySample(int32_t soundId) override;
    audio::SoundInstance* GetSoundInstance(int32_t soundId) override;
    Font* GetFont(const std::string& resourceName) override;
    // The story scenes' pictures: their manifest group is loaded when a slide starts.
    Image* GetResourceImage(const std::string& resourceName) override;
    bool LoadResourceGroup(const std::string& group) override;
    void ShowMessageBox(const std::string& text, const std::string& caption) override;
    // The box on the main thread once the game has started; otherwise the path is kept for
    // the main thread to tell at the hand-over of the load.
    void ReportUnreadableFile(const std::string& path, const std::string& text, const std::string& caption) override;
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
    GameApp& mApp;
};
