#pragma once
// Quiet GUI services that load the real pictures of the data folder (for tests of the built data).
#include <memory>
#include <string>

#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "tests/support/FakeGuiServices.h"

class PictureFileServices : public FakeGuiServices {
public:
    MemoryImage* LoadImage(const std::string& path) override {
        loadedPaths.push_back(path);
        std::unique_ptr<ImageLib::Image> file = LoadImageAnyFormat(path, true);
        if (file == nullptr) return nullptr;
        auto* image = new MemoryImage();
        image->SetBits(file->GetBits(), file->GetWidth(), file->GetHeight(), true);
        return image;
    }
};
