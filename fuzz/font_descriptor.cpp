// The font descriptor language and loader on arbitrary bytes, as a descriptor (UTF-16LE) and
// as a width file: loading must fail cleanly or give glyph rectangles inside their images.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "graphics/text/FontData.h"

namespace {

class FakeImage : public FontLayerImage {
public:
    int32_t GetWidth() const override { return 64; }
    int32_t GetHeight() const override { return 32; }
    Image* GetImage() const override { return nullptr; }
};

void CheckRectangles(const FontData& font) {
    for (const FontLayerDef& layer : font.GetLayers()) {
        if (!layer.mImage) continue;
        for (const auto& entry : layer.mCharData) {
            const IntRect& r = entry.second.imageRect;
            if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || int64_t{r.x} + r.width > 64 ||
                int64_t{r.y} + r.height > 32) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FontDataHost host;
    host.loadImage = [](const std::string& path) -> std::shared_ptr<FontLayerImage> {
        if (path.empty() || path.back() == 'x') return nullptr;
        return std::make_shared<FakeImage>();
    };
    host.showError = [](const std::string&) {};

    FontData descriptor;
    descriptor.LoadFromBytes(&host, "fonts/fuzz.txt", data, size);
    CheckRectangles(descriptor);
    for (char16_t c = 0; c < 128; ++c) descriptor.MapChar(c);

    FontData widths;
    widths.LoadLegacyFromBytes(std::make_shared<FakeImage>(), "fonts/fuzz.txt", data, size);
    CheckRectangles(widths);
    return 0;
}
