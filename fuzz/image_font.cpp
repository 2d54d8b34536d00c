// Image fonts built from arbitrary descriptors, at sizes, scales and tags taken from the input:
// choosing, scaling, measuring and drawing layers must stay inside every image involved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "graphics/context/Graphics.h"
#include "graphics/imagefiles/ImageLib.h"
#include "graphics/memory/MemoryImage.h"
#include "graphics/text/ImageFont.h"

namespace {

// A folder holding the layer images a descriptor may name ("a.png", 16 × 8) and the
// descriptor under test; removed when the fuzzer exits.
class FuzzFolder {
public:
    FuzzFolder() {
        std::random_device random;
        // The random suffix gives each process a folder of its own, so fuzzers running side by
        // side do not overwrite each other's font.txt.
        mPath = std::filesystem::temp_directory_path() / ("vorn_fuzz_image_font_" + std::to_string(random()));
        std::filesystem::create_directories(mPath);
        ImageLib::Image image;
        image.Create(16, 8);
        for (int32_t i = 0; i < 16 * 8; ++i) image.GetBits()[i] = i % 3 == 0 ? 0xFFFFFFFFu : 0x80FF0000u;
        ImageLib::WritePNG((mPath / "a.png").string(), image);
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

const std::filesystem::path& Folder() {
    // Built on the first call and destroyed at process exit, so all inputs share one folder and
    // a.png is written once; only font.txt changes between runs.
    static const FuzzFolder folder;
    return folder.Path();
}

void CheckGlyphs(const ImageFont& font) {
    for (size_t i = 0; i < font.GetActiveLayers().size(); ++i) {
        for (char16_t c : {u'a', u'b', u'A', u' ', u'\0'}) {
            IntRect r;
            Image* image = nullptr;
            font.GetGlyph(i, font.MapChar(c), r, image);
            // A glyph without an image or with a zero width or height covers no pixels, so its
            // position is not checked. Negative sizes go on to the test below and abort.
            if (image == nullptr || r.width == 0 || r.height == 0) continue;
            // The sums are taken in 64 bits because a descriptor could give x = 2147483647 and
            // width = 1: that makes 2147483648 here and fails the check, where a 32-bit sum would
            // overflow.
            if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 ||
                int64_t{r.x} + r.width > image->GetWidth() || int64_t{r.y} + r.height > image->GetHeight()) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // Sizes run from 0 to 39, and 0 leaves the font's own size in place. The scale moves in steps
    // of 1/32: byte 32 gives 1.0, 255 gives about 7.97, and 0 gives a scale of zero.
    const int32_t pointSize = data[0] % 40;
    const double scale = data[1] / 32.0;
    const uint8_t tags = data[2];
    const std::string path = (Folder() / "font.txt").string();
    {
        // The inner block closes the stream, so the descriptor is fully on disk before ImageFont
        // opens the path. An input of three bytes gives an empty descriptor.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 3), static_cast<std::streamsize>(size - 3));
    }
    ImageFont font(static_cast<GraphicsHost*>(nullptr), path);
    if (pointSize != 0) font.SetPointSize(pointSize);
    if (tags & 1) font.SetScale(scale);
    if (tags & 2) font.AddTag(u"bold");
    if (tags & 4) font.AddTag(u"Shadow");
    font.Prepare();
    CheckGlyphs(font);

    const std::u16string text = u"aAb ^FF0000^ab\nba";
    font.StringWidth(text);
    MemoryImage target(nullptr);
    target.Create(32, 24);
    Graphics g(&target);
    g.SetFont(&font);
    int32_t width = 0;
    std::vector<IntRect> rects;
    font.DrawStringEx(&g, 2, 12, text, RgbaColor(200, 100, 50, 255), IntRect(), &rects, &width);
    g.DrawWrappedText(IntRect(0, 0, 20, 0), text, -1, tags & 8 ? 0 : -1);
    return 0;
}
