#include "framework/AppResourceHost.h"

#include "framework/VornAppBase.h"
#include "graphics/Font.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"

ResourceImageHandle AppResourceHost::GetSharedImage(const std::string& path, const std::string&, bool* isNew) {
    std::unique_ptr<MemoryImage> image(mApp->GetImage(path, false));
    if (isNew != nullptr) *isNew = image != nullptr;
    return ResourceImageHandle(image.release());
}

audio::SoundManager* AppResourceHost::GetSoundManager() { return mApp->mSoundManager; }

bool AppResourceHost::Is3DAccelerated() { return mApp->Is3DAccelerated(); }

std::unique_ptr<Image> AppResourceHost::LoadImage(const std::string& path) {
    return std::unique_ptr<Image>(mApp->GetImage(path, false));
}

std::unique_ptr<Font> AppResourceHost::CreateSysFont(const SysFontRequest&) { return nullptr; }

std::unique_ptr<Font> AppResourceHost::CreateImageFont(Image*, const std::string&) { return nullptr; }

std::unique_ptr<Font> AppResourceHost::LoadImageFont(const std::string&) { return nullptr; }

ResourceManagerHost::ImageFontState AppResourceHost::GetImageFontState(Font*) {
    return ImageFontState::kNotImageFont;
}

void AppResourceHost::AddImageFontTags(Font*, const std::vector<std::string>&) {}
