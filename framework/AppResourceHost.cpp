/*
 * Serves the resource manager by forwarding its requests to the application or by building font
 * objects for it. Image, sound and 3D requests go straight through mApp, so the application must
 * outlive this host. New fonts are handed out as base-class pointers, and the last two methods
 * recover the ImageFont behind such a pointer before they act on it.
 */
#include "framework/AppResourceHost.h"

#include "base/StringConvert.h"
#include "framework/VornAppBase.h"
#include "graphics/display/DDImage.h"
#include "graphics/memory/SharedImage.h"
#include "graphics/text/ImageFont.h"
#include "graphics/text/SysFont.h"

SharedImageHandle AppResourceHost::GetSharedImage(const std::string& path, const std::string& variant,
                                                  bool* isNew) {
    return mApp->GetSharedImage(path, variant, isNew);
}

audio::SoundManager* AppResourceHost::GetSoundManager() { return mApp->mSoundManager; }

bool AppResourceHost::Is3DAccelerated() { return mApp->Is3DAccelerated(); }

std::unique_ptr<Image> AppResourceHost::LoadImage(const std::string& path) {
    // The unique_ptr takes ownership of the raw pointer; a null result becomes an empty one.
    return std::unique_ptr<Image>(mApp->GetImage(path, false));
}

std::unique_ptr<Font> AppResourceHost::CreateSysFont(const SysFontRequest& request) {
    auto font = std::make_unique<SysFont>(request.face, request.size, request.bold, request.italic,
                                          request.underline);
    font->mDrawShadow = request.shadow;
    font->mSimulateBold = request.simulateBold;
    return font;
}

std::unique_ptr<Font> AppResourceHost::CreateImageFont(Image* image, const std::string& widthFile) {
    return std::make_unique<ImageFont>(image, widthFile);
}

std::unique_ptr<Font> AppResourceHost::LoadImageFont(const std::string& descriptorPath) {
    return std::make_unique<ImageFont>(mApp, descriptorPath);
}

ResourceManagerHost::ImageFontState AppResourceHost::GetImageFontState(Font* font) {
    // The cast gives null for a null font as well as for another font class, so both report
    // kNotImageFont.
    auto* imageFont = dynamic_cast<ImageFont*>(font);
    if (imageFont == nullptr) return ImageFontState::kNotImageFont;
    return imageFont->IsLoaded() ? ImageFontState::kLoaded : ImageFontState::kNoDescriptor;
}

void AppResourceHost::AddImageFontTags(Font* font, const std::vector<std::string>& tags) {
    auto* imageFont = dynamic_cast<ImageFont*>(font);
    if (imageFont == nullptr) return;
    for (const std::string& tag : tags) imageFont->AddTag(StringToAppString(tag));
    // Runs once after the whole list, and also when the list is empty.
    imageFont->Prepare();
}
