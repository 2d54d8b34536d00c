#pragma once
// The developer tools' plain parts: the screenshot's next file name, the image dump's sizes,
// index page and files, the memory report's text and the overlays' texts.
#include <cstdint>
#include <string>
#include <vector>

class MemoryImage;

// Thousands separated by commas; "" for a negative number (as CommaSeparate, on 64 bits).
std::string CommaText(int64_t n);

// "image<n+1>.png" for the largest n that a "*.png" name of the folder reads as
// "image%d.png"; "image1.png" when there is none. `folder` ends with a separator.
std::string NextScreenshotFileName(const std::string& folder);

// Makes the screenshot folder (no trailing separator) when it is missing. False when it
// cannot be made, or when a link or anything but a real folder stands in its place: a
// screenshot is never written through a link.
bool PrepareScreenshotFolder(const std::string& folder);

// What one image holds in memory, in bytes (0: the form is not there).
struct ImageMemoryRow {
    std::string name;
    int32_t width = 0, height = 0;
    int64_t bits = 0;        // 32-bit pixels
    int64_t palettized = 0;  // palette indices and the palette
    int64_t surface = 0;     // a display surface of the picture
    int32_t textureType = 0;
    int64_t texture = 0;
    int64_t nativeAlpha = 0;
    int64_t rlAlpha = 0;
    int64_t rlAdditive = 0;
    bool isVolatile = false, forced = false, hasAlpha = false, hasTrans = false;
    int64_t Total() const { return bits + palettized + surface + texture + nativeAlpha + rlAlpha + rlAdditive; }
};
ImageMemoryRow DescribeImageMemory(MemoryImage& image);

// "A8R8G8B8", "A4R4G4B4", "R5G6B5", "Palette8" for types 1, 2, 4, 8; "" otherwise.
const char* TextureTypeName(int32_t type);

// The dump's index page for rows already ordered largest first; `timeText` is the local
// time in asctime's form, line end included.
std::string BuildImageListHtml(const std::vector<ImageMemoryRow>& rows, const std::string& timeText);

// Orders the rows largest total first (equal totals keep their order).
void SortImageRowsLargestFirst(std::vector<ImageMemoryRow>& rows, std::vector<size_t>* order = nullptr);

// The 64 x 64 thumbnail's source pixel for thumbnail pixel (x, y).
int32_t ThumbnailSourceColumn(int32_t x, int32_t width);
int32_t ThumbnailSourceRow(int32_t y, int32_t height);

// Replaces `folder` (the dump folder, no trailing separator) by a fresh empty folder. A link
// in its place is removed as a link; nothing is deleted through it.
bool RecreateDumpFolder(const std::string& folder);

// Writes "img%04d.png" and "thumb%04d.jpg" of one image's 32-bit pixels into the folder
// (which ends with a separator).
void WriteDumpImageFiles(const std::string& folder, size_t index, const uint32_t* pixels, int32_t width,
                         int32_t height);

// The lines of the "Video Stats" box.
struct MemoryReportFacts {
    bool is3D = false;
    const char* support = "Unsupported";  // "Recommended", "Supported" or "Unsupported"
    int32_t imageCount = 0;
    int32_t soundCount = 0;
    int64_t videoTotal = 0, videoFree = 0;
    int64_t textureTotal = 0;
    int32_t textureCount[4] = {};  // types 1, 2, 4, 8
    int64_t textureBytes[4] = {};
};
std::string BuildMemoryReportText(const MemoryReportFacts& facts);

// "%02d:%02d:%02d" of the time left in a demo, `updatesLeft` updates of `frameTime` ms.
std::string FormatDemoTimeLeft(int32_t updatesLeft, int32_t frameTime);
