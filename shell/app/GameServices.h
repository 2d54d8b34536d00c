#pragma once
// The GUI layer's services over the game application: the application's services, with the
// game's picture loader, its named fonts and sounds, the screen fade's state and its 3D
// transforms. Thread rule: main thread, except LoadImage and ReportUnreadableFile, which the
// loading threads may call.
#include <cstdint>
#include <string>

#include "shell/app/AppGuiServices.h"

class GameApp;

class GameServices : public AppGuiServices {
public:
    explicit GameServices(GameApp& app);

    // The game's loaders keep every picture of at most 256 colours in palette form.
    MemoryImage* LoadImage(const std::string& path) override;
    // Sounds and fonts: the game's named resources first, then the resource manager's.
    int32_t GetSoundId(const std::string& resourceName) override;
    Font* GetFont(const std::string& resourceName) override;
    // The box on the main thread once the game has started; otherwise the path is kept for
    // the main thread to tell at the hand-over of the load.
    void ReportUnreadableFile(const std::string& path, const std::string& text, const std::string& caption) override;
    bool IsScreenFadeRunning() override;
    const GuiTransforms3D& GetTransforms3D() override;

private:
    GameApp& mApp;
};
