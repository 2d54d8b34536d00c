// Seeds for fuzz_image_files: a small PNG, JPEG and GIF written by the project's writers (the
// GIF by the test encoder), each paired with a PNG alpha image or alone.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/imagefiles/ImageLib.h"
#include "tests/support/GifTestEncoder.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path folder(argv[1]);
    ImageLib::Image image;
    if (!image.Create(6, 4)) return 1;
    for (int i = 0; i < 24; ++i) image.GetBits()[i] = 0xFF000000u | uint32_t(i) * 0x0A0B0Cu;
    const std::filesystem::path png = folder / "seed.png.tmp";
    const std::filesystem::path jpg = folder / "seed.jpg.tmp";
    ImageLib::WritePNG(png.string(), image);
    ImageLib::WriteJPEG(jpg.string(), image);
    testing_support::GifTestFile gif;
    gif.globalTable = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    gif.frames.push_back({});
    gif.frames[0].width = 6;
    gif.frames[0].height = 4;
    for (int i = 0; i < 24; ++i) gif.frames[0].indices.push_back(uint8_t(i % 4));
    const std::string pngBytes = ReadBytes(png);
    const std::string files[] = {ReadBytes(jpg), pngBytes, testing_support::EncodeGif(gif)};
    // Knob: main format index in bits 0-2 (jpg 1, png 2, gif 3), alpha as PNG (2) in bits 3-5.
    const uint8_t formats[] = {1, 2, 3};
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        for (bool withAlpha : {false, true}) {
            const std::string& main = files[i];
            const std::string alpha = withAlpha ? pngBytes : "";
            std::string seed;
            seed += char(formats[i] | 2 << 3);
            seed += char(main.size() & 0xFF);
            seed += char(main.size() >> 8);
            seed += main + alpha;
            std::ofstream(folder / ("seed" + std::to_string(n++)), std::ios::binary) << seed;
        }
    }
    std::filesystem::remove(png);
    std::filesystem::remove(jpg);
    return 0;
}
