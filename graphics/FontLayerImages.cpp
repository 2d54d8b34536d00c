#include "graphics/FontLayerImages.h"

#include <map>
#include <mutex>

#include "framework/StringUtils.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "graphics/VornAppBase.h"
#include "platform/DebugOutput.h"

MemoryLayerImage::MemoryLayerImage(std::unique_ptr<MemoryImage> image) : mImage(std::move(image)) {}

MemoryLayerImage::~MemoryLayerImage() = default;

int32_t MemoryLayerImage::GetWidth() const { return mImage->GetWidth(); }

int32_t MemoryLayerImage::GetHeight() const { return mImage->GetHeight(); }

Image* MemoryLayerImage::GetImage() const { return mImage.get(); }

int32_t BorrowedLayerImage::GetWidth() const { return mImage != nullptr ? mImage->GetWidth() : 0; }

int32_t BorrowedLayerImage::GetHeight() const { return mImage != nullptr ? mImage->GetHeight() : 0; }

namespace {

// Layer images by upper-cased path. Descriptors are read on the loading thread while the main
// thread may build fonts too, so the map has its own lock.
struct SharedLayerImages {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<FontLayerImage>> byPath;
};

SharedLayerImages& LayerImages() {
    static SharedLayerImages images;
    return images;
}

}  // namespace

std::shared_ptr<FontLayerImage> LoadSharedLayerImage(VornAppBase* app, const std::string& path) {
    SharedLayerImages& images = LayerImages();
    const std::string key = StringToUpper(path);
    std::lock_guard<std::mutex> hold(images.lock);
    auto found = images.byPath.find(key);
    if (found != images.byPath.end()) {
        if (auto image = found->second.lock()) return image;
        images.byPath.erase(found);
    }
    std::unique_ptr<ImageLib::Image> file = LoadImageAnyFormat(path, true);
    if (!file) return nullptr;
    auto image = std::make_unique<MemoryImage>(app);
    image->SetBits(file->GetBits(), file->GetWidth(), file->GetHeight(), true);
    if (image->GetWidth() != file->GetWidth()) return nullptr;  // no memory for the pixels
    image->ConvertToPalette();
    auto shared = std::make_shared<MemoryLayerImage>(std::move(image));
    // Entries of images no font holds any more go when the next image is added.
    for (auto it = images.byPath.begin(); it != images.byPath.end();) {
        it = it->second.expired() ? images.byPath.erase(it) : std::next(it);
    }
    images.byPath[key] = shared;
    return shared;
}

FontDataHost MakeFontDataHost(VornAppBase* app) {
    FontDataHost host;
    host.loadImage = [app](const std::string& path) { return LoadSharedLayerImage(app, path); };
    if (app != nullptr) {
        host.showError = [](const std::string& text) { platform::DebugOutput(text + "\r\n"); };
    }
    return host;
}
