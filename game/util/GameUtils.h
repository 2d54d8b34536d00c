#pragma once
// Small helpers shared by the world, its objects, the prototypes, the shop and the minigames:
// whole-file reading, image loading with a warning, cell and part drawing onto a quad, short
// text formatting and the mapping of a customer's minigame result. The INI value readers with
// fixed fall-backs are gui/data/IniRead.h (IniReadString, IniReadInt, IniReadFloat,
// IniReadSectionNames); they return by value, so a result never changes under its caller.
// Thread rule: any thread, except the drawing helpers (main thread only). LoadImageOrWarn may
// run on the loading thread (the services' loader and message box allow it).
#include <cstdint>
#include <memory>
#include <string>

#include "base/AppString.h"
#include "base/RgbaColor.h"
#include "graphics/context/Graphics.h"

class Image;
class MemoryImage;

// True when the game-data file can be opened for reading (it is closed again).
bool FileExists(const std::string& path);

// Reads a whole game-data file. A file that cannot be opened gives 0 and leaves `out`
// untouched; a file of size 0 (or an unreadable size) leaves `out` null and returns that size;
// otherwise `out` holds the bytes and the number of bytes read is returned.
int32_t ReadWholeFile(const std::string& path, std::unique_ptr<uint8_t[]>& out);

// The image of a data path such as "data\objects\cook\idle0.tga", with one cell row and in
// palette form when it has few colours; owned by the caller. Null for an empty path; a file
// that cannot be loaded shows "image\n<path>\nnot found!" titled "Error" and gives null.
MemoryImage* LoadImageOrWarn(const std::string& path);
// LoadImageOrWarn's two halves, for loaders that decode on one thread and tell the player on
// another: the image or null, silently; and the warning for a non-empty path.
MemoryImage* LoadGameImage(const std::string& path);
void WarnImageNotFound(const std::string& path);
// The texture flag LoadImageOrWarn sets on every image it loads.
inline constexpr int32_t kGameImageTextureFlag = 8;

void DeleteImage(Image* image);
// Sets the number of cell rows (cells are stacked vertically); fewer than one counts as one.
// Returns the image; nothing for null.
Image* SetImageCellCount(Image* image, int32_t rows);
MemoryImage* SetImageCellCount(MemoryImage* image, int32_t rows);

// Corner order of a quad: top-left, top-right, bottom-right, bottom-left of the unflipped
// picture. One colour per corner.
// Draws cell `cell` of the image onto the quad with the given draw mode (0 normal, 4 the
// image's shape filled with the vertex colour, 5 the vertex colour added over the shape).
void DrawImageQuad(Graphics* g, Image* image, const QuadPoint quad[4], const RgbaColor colours[4],
                   bool flipX, bool flipY, int32_t drawMode, int32_t cell);
// The same with a source rectangle in pixels in place of a cell.
void DrawImageQuadPart(Graphics* g, Image* image, const QuadPoint quad[4],
                       const RgbaColor colours[4], bool flipX, bool flipY, int32_t drawMode,
                       float left, float top, float right, float bottom);

// printf-style formatting cut to 127 characters.
std::string FormatShortText(const char* format, ...) __attribute__((format(printf, 1, 2)));
AppString CStringToAppString(const std::string& text);

// What a customer makes of a minigame result state: 1 becomes 0, 3 becomes 4, others stay.
// (The customer prototype's AdjustMinigameResult.)
int32_t AdjustMinigameResult(int32_t state);
