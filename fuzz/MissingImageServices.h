#pragma once
// Quiet services for fuzz targets whose image loader fails for every path that names
// "missing", so an input can reach its reader's missing-picture paths.
#include <cstdint>
#include <string>

#include "graphics/memory/MemoryImage.h"
#include "tests/support/QuietGuiServices.h"

class MissingImageServices : public QuietGuiServices {
public:
    MissingImageServices(int32_t imageWidth, int32_t imageHeight) : QuietGuiServices(64, 64, imageWidth, imageHeight) {}
    MemoryImage* LoadImage(const std::string& path) override {
        if (path.find("missing") != std::string::npos) return nullptr;
        return QuietGuiServices::LoadImage(path);
    }
};
