#include "graphics/imagefiles/ImageLib.h"

#include <algorithm>
#include <cctype>

#include "base/StringUtils.h"
#include "platform/FileSystem.h"

std::atomic<uint32_t> AlphaImageColor{0xFFFFFF};

namespace {

bool EqualsNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && !b[i];
}

// Index just past the last '\' or '/', 0 when there is none.
size_t FilePartStart(const std::string& name) {
    const size_t separator = name.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}

std::unique_ptr<ImageLib::Image> LoadMainImage(const std::string& name) {
    std::string base = name;
    std::string extension;
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot >= FilePartStart(name)) {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
    const bool any = extension.empty();

    std::unique_ptr<ImageLib::Image> image = ImageLib::LoadTGA(base + ".tga");
    if (!image) {
        image = ImageLib::LoadJPEG(base + ".jpg");
    }
    if (!image && (any || EqualsNoCase(extension, ".png"))) {
        image = ImageLib::LoadPNG(base + ".png");
    }
    if (!image && (any || EqualsNoCase(extension, ".gif"))) {
        image = ImageLib::LoadGIF(base + ".gif");
    }
    if (!image && (any || EqualsNoCase(extension, ".j2k"))) {
        image = ImageLib::LoadJPEG2000(base + ".j2k");
    }
    if (!image && (any || EqualsNoCase(extension, ".jp2"))) {
        image = ImageLib::LoadJPEG2000(base + ".jp2");
    }
    return image;
}

// Every probe for one picture (each format, and each of its "_" alpha image) names a file in
// the same folder, and data paths name folders in any letter case: resolving the whole path
// walks it a component at a time, a dozen system calls for a file that is not there. The
// folder is resolved once instead, when that changes only its letter case and separators (so
// the archive, which ignores both, still finds the same entries).
std::string WithFolderResolved(const std::string& fileName) {
    const size_t filePart = FilePartStart(fileName);
    if (filePart == 0) return fileName;
    const std::string folder = fileName.substr(0, filePart);
    const std::string resolved = platform::ResolvePath(folder);
    if (!SamePathNoCase(folder, resolved)) return fileName;
    return resolved + fileName.substr(filePart);
}

std::unique_ptr<ImageLib::Image> LoadWithAlpha(const std::string& fileName, bool lookForAlpha);

}  // namespace

std::unique_ptr<ImageLib::Image> LoadImageAnyFormat(const std::string& fileName, bool lookForAlpha) {
    return LoadWithAlpha(WithFolderResolved(fileName), lookForAlpha);
}

namespace {

std::unique_ptr<ImageLib::Image> LoadWithAlpha(const std::string& fileName, bool lookForAlpha) {
    std::unique_ptr<ImageLib::Image> image = LoadMainImage(fileName);
    if (!lookForAlpha) {
        return image;
    }
    const size_t filePart = FilePartStart(fileName);
    const std::string alphaName = fileName.substr(0, filePart) + "_" + fileName.substr(filePart);
    std::unique_ptr<ImageLib::Image> alpha = LoadWithAlpha(alphaName, false);
    if (!alpha) {
        return image;
    }
    const size_t count = static_cast<size_t>(alpha->GetWidth()) * static_cast<size_t>(alpha->GetHeight());
    const uint32_t* alphaBits = alpha->GetBits();
    if (image) {
        // An alpha image of another size is ignored.
        if (image->GetWidth() == alpha->GetWidth() && image->GetHeight() == alpha->GetHeight()) {
            uint32_t* bits = image->GetBits();
            for (size_t i = 0; i < count; ++i) {
                bits[i] = (bits[i] & 0x00FFFFFF) | (alphaBits[i] & 0xFF) << 24;
            }
        }
        return image;
    }
    const uint32_t color = AlphaImageColor.load() & 0x00FFFFFF;
    uint32_t* bits = alpha->GetBits();
    for (size_t i = 0; i < count; ++i) {
        bits[i] = (alphaBits[i] & 0xFF) << 24 | color;
    }
    return alpha;
}

}  // namespace
