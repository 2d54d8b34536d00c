#pragma once
// The application's side of the resource manager: its shared images, its sound manager, its 3D
// switch, image files and the font classes.
#include "framework/resources/ResourceManagerHost.h"

class VornAppBase;

class AppResourceHost : public ResourceManagerHost {
public:
    explicit AppResourceHost(VornAppBase* app) : mApp(app) {}

    SharedImageHandle GetSharedImage(const std::string& path, const std::string& variant, bool* isNew) override;
    audio::SoundManager* GetSoundManager() override;
    bool Is3DAccelerated() override;
    std::unique_ptr<Image> LoadImage(const std::string& path) override;
    std::unique_ptr<Font> CreateSysFont(const SysFontRequest& request) override;
    std::unique_ptr<Font> CreateImageFont(Image* image, const std::string& widthFile) override;
    std::unique_ptr<Font> LoadImageFont(const std::string& descriptorPath) override;
    ImageFontState GetImageFontState(Font* font) override;
    void AddImageFontTags(Font* font, const std::vector<std::string>& tags) override;

private:
    VornAppBase* mApp;
};
