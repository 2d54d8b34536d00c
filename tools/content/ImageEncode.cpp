// Picture files in the format their path names.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/imagefiles/ImageLib.h"
#include "tools/content/PictureFiles.h"

namespace content {
namespace {

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Uncompressed 32-bit TGA, rows stored top to bottom, 8 bits of alpha.
void EncodeTga(int width, int height, const std::vector<uint32_t>& pixels, std::vector<uint8_t>* bytes) {
    uint8_t head[18] = {};
    head[2] = 2;
    head[12] = uint8_t(width);
    head[13] = uint8_t(width >> 8);
    head[14] = uint8_t(height);
    head[15] = uint8_t(height >> 8);
    head[16] = 32;
    head[17] = 0x28;
    // Sized once and written in place: pictures run to hundreds of kilobytes each.
    bytes->assign(18 + pixels.size() * 4, 0);
    std::copy(head, head + 18, bytes->begin());
    uint8_t* out = bytes->data() + 18;
    for (const uint32_t p : pixels) {
        out[0] = uint8_t(p);
        out[1] = uint8_t(p >> 8);
        out[2] = uint8_t(p >> 16);
        out[3] = uint8_t(p >> 24);
        out += 4;
    }
}

}  // namespace

bool EncodePicture(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels,
                   std::vector<uint8_t>* bytes, const std::string& scratchFile, std::string* error) {
    const std::string ext = LowerExtension(path);
    if (ext == ".tga") {
        EncodeTga(width, height, pixels, bytes);
        return true;
    }
    const bool png = ext == ".png";
    if (!png && ext != ".jpg" && ext != ".jpeg") {
        *error = "a picture is written as .png, .jpg or .tga, not \"" + ext + "\"";
        return false;
    }
    ImageLib::Image image;
    if (!image.Create(width, height)) {
        *error = "out of memory";
        return false;
    }
    std::copy(pixels.begin(), pixels.end(), image.GetBits());
    // The writers write files; the bytes are read back from a scratch file.
    const std::string scratch = scratchFile + ext;
    if (!(png ? ImageLib::WritePNG(scratch, image) : ImageLib::WriteJPEG(scratch, image))) {
        *error = "the image writer failed on " + scratch;
        return false;
    }
    std::ifstream in(scratch, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(scratch);
    return !bytes->empty();
}

}  // namespace content
