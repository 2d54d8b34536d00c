#pragma once
// The images behind font layers: files loaded through the image file layer into memory images
// and shared by path, and callers' own images lent to a font.
#include <memory>
#include <string>

#include "graphics/FontData.h"

class Image;
class MemoryImage;
class VornAppBase;

// A layer image the font layer owns a share of.
class MemoryLayerImage : public FontLayerImage {
public:
    explicit MemoryLayerImage(std::unique_ptr<MemoryImage> image);
    ~MemoryLayerImage() override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    Image* GetImage() const override;

private:
    std::unique_ptr<MemoryImage> mImage;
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

// The image file at `path` as a memory image of the application, shared with every other layer
// that names the same file (letter case aside) while any of them holds it. An image loaded by
// this request is put into 8-bit palette form. Null when the file does not load.
std::shared_ptr<FontLayerImage> LoadSharedLayerImage(VornAppBase* app, const std::string& path);

// Loading hooks of a descriptor read for `app`: images through LoadSharedLayerImage, errors
// shown to the user. Without an application errors are not shown.
FontDataHost MakeFontDataHost(VornAppBase* app);
