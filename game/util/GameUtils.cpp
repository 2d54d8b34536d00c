/*
 * Small helpers shared by the game: reading files, loading pictures, drawing a picture onto a
 * four-cornered shape, and formatting short texts. Loaded pictures pass through LoadGameImage,
 * which prepares them as single-cell pictures; LoadImageOrWarn adds a report on failure. Both quad
 * functions turn their source area into fractions of the picture and share one routine that draws
 * two triangles. Nothing here keeps state between calls, but the quad functions leave their tint
 * and draw mode set on the Graphics.
 */
#include "game/util/GameUtils.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "base/StringConvert.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "gui/data/GameFile.h"

// Tests by opening for reading, so a file that is present but cannot be opened counts as missing.
bool FileExists(const std::string& path) {
    GameFileHandle* file = OpenFileByMode(path, kFileRead);
    if (file == nullptr) return false;
    CloseFile(file);
    return true;
}

// Use the returned count, not the buffer, to judge success: if the file cannot be opened, the
// result is 0 and `out` keeps its old content, while an empty file clears it. The bytes get no
// terminating zero.
int32_t ReadWholeFile(const std::string& path, std::unique_ptr<uint8_t[]>& out) {
    GameFileHandle* file = OpenFileByMode(path, kFileRead);
    if (file == nullptr) return 0;
    const int32_t size = GetFileSize(file);
    if (size <= 0) {
        out.reset();
        CloseFile(file);
        return size;
    }
    out.reset(new uint8_t[static_cast<size_t>(size)]);
    const int32_t read = ReadFileBlock(file, 0, out.get(), size);
    CloseFile(file);
    return read;
}

namespace {

// The services' loader takes the path without its extension.
std::string WithoutExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("\\/");
    // A dot before the last slash belongs to a folder: "a.b\pic" stays whole, while "a\pic.tga"
    // becomes "a\pic".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

}  // namespace

MemoryImage* LoadImageOrWarn(const std::string& path) {
    MemoryImage* image = LoadGameImage(path);
    if (image == nullptr) WarnImageNotFound(path);
    return image;
}

void WarnImageNotFound(const std::string& path) {
    // An empty path is passed over silently, so LoadImageOrWarn returns null for it without a
    // report.
    if (!path.empty()) Services().ReportUnreadableFile(path, "image\n" + path + "\nnot found!", "Error");
}

MemoryImage* LoadGameImage(const std::string& path) {
    if (path.empty()) return nullptr;
    MemoryImage* image = Services().LoadImage(WithoutExtension(path));
    if (image == nullptr) return nullptr;
    image->mTextureFlags |= kGameImageTextureFlag;
    SetImageCellCount(image, 1);
    image->ConvertToPalette();
    return image;
}

void DeleteImage(Image* image) { delete image; }

Image* SetImageCellCount(Image* image, int32_t rows) {
    if (image == nullptr) return nullptr;
    // Held to at least 1, so a picture never ends up with zero or negative rows.
    image->mNumRows = rows < 1 ? 1 : rows;
    return image;
}

MemoryImage* SetImageCellCount(MemoryImage* image, int32_t rows) {
    // The cast selects the Image overload; without it this function would call itself without end.
    SetImageCellCount(static_cast<Image*>(image), rows);
    return image;
}

namespace {

void DrawQuadWithTexture(Graphics* g, Image* image, const QuadPoint quad[4],
                         const RgbaColor colours[4], bool flipX, bool flipY, int32_t drawMode,
                         float u0, float v0, float u1, float v1) {
    if (g == nullptr || image == nullptr) return;
    g->SetTintImages(false);
    g->SetDrawMode(drawMode);
    // Flipping swaps texture coordinates and leaves the corners alone, so the shape stays in place
    // and only its content is mirrored.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // Fixes the corner order callers must follow: upper left, upper right, lower right, lower left
    // of the picture.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    TriVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i] = TriVertex{quad[i].x, quad[i].y, us[i], vs[i], colours[i].ToArgb()};
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const TriVertex vertices[6] = {corners[0], corners[1], corners[2],
                                   corners[2], corners[3], corners[0]};
    g->DrawTrianglesTextured(image, vertices, 2);
}

}  // namespace

void DrawImageQuad(Graphics* g, Image* image, const QuadPoint quad[4], const RgbaColor colours[4],
                   bool flipX, bool flipY, int32_t drawMode, int32_t cell) {
    if (image == nullptr || image->GetHeight() <= 0) return;
    const float height = static_cast<float>(image->GetHeight());
    const float cellHeight = static_cast<float>(image->GetCellHeight());
    // Cells are stacked downwards. In a picture 120 high with cells of 40, cell 1 covers 40/120 to
    // 80/120 of the height. The cell number is not checked against the row count.
    const float top = cellHeight * static_cast<float>(cell) / height;
    const float bottom = top + cellHeight / height;
    DrawQuadWithTexture(g, image, quad, colours, flipX, flipY, drawMode, 0.0f, top, 1.0f, bottom);
}

void DrawImageQuadPart(Graphics* g, Image* image, const QuadPoint quad[4],
                       const RgbaColor colours[4], bool flipX, bool flipY, int32_t drawMode,
                       float left, float top, float right, float bottom) {
    if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
    const float width = static_cast<float>(image->GetWidth());
    const float height = static_cast<float>(image->GetHeight());
    // The edges arrive in picture pixels: left 50 and right 150 of a picture 200 wide become 0.25
    // and 0.75.
    DrawQuadWithTexture(g, image, quad, colours, flipX, flipY, drawMode, left / width,
                        top / height, right / width, bottom / height);
}

std::string FormatShortText(const char* format, ...) {
    // Holds 127 characters and the terminating zero; longer results are cut off, not refused.
    char buffer[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer);
}

AppString CStringToAppString(const std::string& text) { return StringToAppString(text); }

// Turns 1 into 0 and 3 into 4 and passes other values through, so callers never receive 1 or 3.
int32_t AdjustMinigameResult(int32_t state) {
    if (state == 1) return 0;
    if (state == 3) return 4;
    return state;
}
