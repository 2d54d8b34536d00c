#pragma once
#include <cstdint>
#include <memory>

namespace platform {

// The system's own pointer shapes.
enum class SystemCursor {
    Arrow,
    IBeam,     // text beam
    Wait,      // hourglass
    No,        // slashed circle
    SizeAll,   // four-way arrows
    SizeNESW,  // north-east / south-west
    SizeNS,    // north / south
    SizeNWSE,  // north-west / south-east
    SizeWE,    // west / east
    Hand,
    Crosshair,
};

// A pointer shape. Main thread only.
class Cursor {
public:
    virtual ~Cursor() = default;
};

// Null when the system has no such shape (or no pointer at all).
std::unique_ptr<Cursor> CreateSystemCursor(SystemCursor shape);

// A shape from 0xAARRGGBB pixels (rows of width pixels, no padding) with its hot spot.
std::unique_ptr<Cursor> CreateImageCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY);

// A monochrome shape from the Windows AND and XOR planes: rows of width / 8 bytes, most
// significant bit leftmost. AND 0 / XOR 0 is black, 0 / 1 white, 1 / 0 transparent and
// 1 / 1 inverts the screen where the system can (black elsewhere). width must be a multiple of 8.
std::unique_ptr<Cursor> CreateMaskCursor(const uint8_t* andMask, const uint8_t* xorMask, int width,
                                         int height, int hotX, int hotY);

// Makes the shape the pointer over the program's windows. The cursor must outlive its use;
// null sets the arrow.
void SetCursor(const Cursor* cursor);

// Shows or hides the pointer over the program's windows.
void ShowCursor(bool show);

}  // namespace platform
