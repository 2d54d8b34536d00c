#pragma once
// Drawing of whole picture cells for the minigame boards: white at an alpha, each cell as one
// quad, placed by its top-left corner or round its centre (integer halves of the cell size).
// A null picture draws nothing.
// Thread rule: main thread only.
#include <cstdint>

class Graphics;
class MemoryImage;

void DrawPictureAt(Graphics* g, MemoryImage* image, float left, float top, int32_t alpha, int32_t cell = 0);
void DrawPictureCentred(Graphics* g, MemoryImage* image, float cx, float cy, int32_t alpha, int32_t cell = 0);
