// Image loading as the program does it, from files on disk: the format probing of
// LoadImageAnyFormat (by extension, then TGA, JPEG, PNG, GIF, JPEG 2000) and the "_" alpha
// image merged into the main one or standing alone, with the program's own pixel limit.
// Input: a knob byte, the main file's size in two bytes (little-endian), then the main file's
// bytes followed by the alpha file's. The knob picks each file's format and the name asked for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/imagefiles/ImageLib.h"

namespace {

// The folder the fuzzed files are written to, removed with everything in it when the process
// ends.
struct TempFolder {
    std::string path;
    TempFolder() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        path = std::string(base) + "/vorn-fuzz-images-XXXXXX";
        if (!mkdtemp(path.data())) std::abort();
        ImageLib::LoadJ2KLibrary();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& Folder() {
    static const TempFolder folder;
    return folder.path;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const char* const kExtensions[] = {".tga", ".jpg", ".png", ".gif", ".j2k", ".jp2", ".PNG", ".Gif"};
    static const char* const kAsked[] = {"pic", "pic.png", "pic.gif", "PIC.bmp", "pic.j2k", "Pic.tga"};
    const uint8_t knobs = data[0];
    const size_t rest = size - 3;
    const size_t mainSize = std::min<size_t>(rest, size_t(data[1]) | size_t(data[2]) << 8);
    const std::string& folder = Folder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    // Knob bits: 0-2 the main file's format, 3-5 the alpha file's, 6-7 (with 0-2) the name.
    if (mainSize > 0) WriteFile(folder + "/pic" + kExtensions[knobs & 7], data + 3, mainSize);
    if (rest > mainSize) WriteFile(folder + "/_pic" + kExtensions[(knobs >> 3) & 7], data + 3 + mainSize, rest - mainSize);
    AlphaImageColor = uint32_t(knobs) * 0x010203u;

    const std::string asked = folder + "\\" + kAsked[(knobs >> 6 ^ knobs) % std::size(kAsked)];
    auto image = LoadImageAnyFormat(asked, (knobs & 0x40) == 0 || mainSize == 0);
    if (image) {
        if (image->GetWidth() <= 0 || image->GetHeight() <= 0 ||
            uint64_t(image->GetWidth()) * uint64_t(image->GetHeight()) > ImageLib::kMaxPixelCount) {
            __builtin_trap();
        }
        // Touch every pixel so that a short allocation shows.
        volatile uint32_t sum = 0;
        const size_t count = size_t(image->GetWidth()) * size_t(image->GetHeight());
        for (size_t i = 0; i < count; ++i) sum = sum + image->GetBits()[i];
    }
    return 0;
}
