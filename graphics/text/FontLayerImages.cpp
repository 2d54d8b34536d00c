#include "graphics/text/FontLayerImages.h"

#include <map>
#include <mutex>

#include "base/StringUtils.h"
#include "graphics/GraphicsHost.h"
#include "graphics/display/DDImage.h"
#include "graphics/imagefiles/ImageLib.h"

int32_t SharedLayerImage::GetWidth() const {
    const Image* image = mHandle.GetImage();
    return image != nullptr ? image->GetWidth() : 0;
}

int32_t SharedLayerImage::GetHeight() const {
    const Image* image = mHandle.GetImage();
    return image != nullptr ? image->GetHeight() : 0;
}

Image* SharedLayerImage::GetImage() const { return mHandle.GetImage(); }

int32_t BorrowedLayerImage::GetWidth() const { return mImage != nullptr ? mImage->GetWidth() : 0; }

int32_t BorrowedLayerImage::GetHeight() const { return mImage != nullptr ? mImage->GetHeight() : 0; }

namespace {

// Shared layer images by upper-cased path, for fonts made without an application. Descriptors are read on the loading thread while
// the main thread may build fonts too, so the records have their own lock; handles count
// without it.
struct SharedLayerRecords {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<SharedImage>> byPath;
};

// Never destroyed: a font in a static object may give its handle back after the end of main.
SharedLayerRecords& LayerRecords() {
    static auto* records = new SharedLayerRecords;
    return *records;
}

// A surface image of the application's display holding the file's pixels, or null.
DDImage* LoadLayerImage(GraphicsHost* app, const std::string& path) {
    std::unique_ptr<ImageLib::Image> file = LoadImageAnyFormat(path, true);
    if (!file) return nullptr;
    auto image = std::make_unique<DDImage>(app != nullptr ? app->GetDisplay() : nullptr);
    image->SetBits(file->GetBits(), file->GetWidth(), file->GetHeight(), false);
    if (image->GetWidth() != file->GetWidth()) return nullptr;  // no memory for the pixels
    return image.release();
}

}  // namespace

SharedImageHandle GetSharedLayerImage(GraphicsHost* app, const std::string& path, bool* isNew) {
    // With an application the layers share its images with everything else loaded by name.
    if (app != nullptr) return app->GetSharedImage(path, "", isNew);
    SharedLayerRecords& records = LayerRecords();
    std::lock_guard<std::mutex> hold(records.lock);
    // Handles are only taken under the lock, so a record at 0 stays there until it goes.
    for (auto it = records.byPath.begin(); it != records.byPath.end();) {
        if (it->second->mRefCount.load() != 0) {
            ++it;
            continue;
        }
        delete it->second->mImage;
        it = records.byPath.erase(it);
    }
    std::unique_ptr<SharedImage>& record = records.byPath[StringToUpper(path)];
    const bool created = record == nullptr;
    if (created) {
        record = std::make_unique<SharedImage>();
        record->mImage = LoadLayerImage(app, path);
    }
    if (isNew != nullptr) *isNew = created;
    SharedImageHandle handle;
    handle.AssignShared(record.get());
    return handle;
}

std::shared_ptr<FontLayerImage> LoadSharedLayerImage(GraphicsHost* app, const std::string& path) {
    bool isNew = false;
    SharedImageHandle handle = GetSharedLayerImage(app, path, &isNew);
    DDImage* image = handle.GetSharedImage();
    if (image == nullptr) return nullptr;
    if (isNew) image->ConvertToPalette();
    return std::make_shared<SharedLayerImage>(handle);
}

FontDataHost MakeFontDataHost(GraphicsHost* app) {
    FontDataHost host;
    host.loadImage = [app](const std::string& path) { return LoadSharedLayerImage(app, path); };
    if (app != nullptr) {
        host.showError = [app](const std::string& text) { app->ShowFatalErrorAnsi(text); };
    }
    return host;
}
