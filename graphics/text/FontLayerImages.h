#pragma once
// The images behind font layers: shared images of the image files a descriptor names, and
// callers' own images lent to a font.
#include <memory>
#include <string>

#include "graphics/memory/SharedImage.h"
#include "graphics/text/FontData.h"

class Image;
class GraphicsHost;

// A layer image held through a shared-image handle, which counts in the shared image for as
// long as the layer holds it.
class SharedLayerImage : public FontLayerImage {
public:
    explicit SharedLayerImage(const SharedImageHandle& handle) : mHandle(handle) {}
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    Image* GetImage() const override;
    const SharedImageHandle& GetHandle() const { return mHandle; }

private:
    SharedImageHandle mHandle;
};

// A caller's image, neither shared nor owned.
class BorrowedLayerImage : public FontLayerImage {
public:
    explicit BorrowedLayerImage(Image* image) : mImage(image) {}
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    Image* GetImage() const override { return mImage; }

private:
    Image* mImage;
};

// The shared image of the file at `path` (letter case aside) with the empty variant, a surface
// image on the application's display: found, or made and loaded by this request (isNew). The
// handle's image is null when the file does not load. With an application the record is the
// host's (GraphicsHost::GetSharedImage); without one, a record no handle counts in any
// more is deleted with its image at a later request.
SharedImageHandle GetSharedLayerImage(GraphicsHost* app, const std::string& path, bool* isNew);

// The layer image of the file at `path`; an image loaded by this request is put into 8-bit
// palette form. Null when the file does not load.
std::shared_ptr<FontLayerImage> LoadSharedLayerImage(GraphicsHost* app, const std::string& path);

// Loading hooks of a descriptor read for `app`: images through LoadSharedLayerImage, errors
// shown to the user. Without an application errors are not shown.
FontDataHost MakeFontDataHost(GraphicsHost* app);
