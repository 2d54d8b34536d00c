// Overlay drawing of the stations through the published world view.
#include "game/stations/StationDraw.h"

#include <cmath>

#include "game/proto/cProtoDatabase.h"
#include "game/util/GameUtils.h"
#include "game/world/WorldView.h"
#include "graphics/memory/MemoryImage.h"

namespace station_draw {

namespace {

// Turns a world rectangle into four screen points, clockwise from the top left. The drawing
// functions here share it, so they agree on corner order and on the view.
void Quad(const Vector2& topLeft, float width, float height, QuadPoint out[4]) {
    const WorldView& view = PublishedWorldView();
    const Vector2 corners[4] = {view.ToScreen(topLeft), view.ToScreen({topLeft.x + width, topLeft.y}),
                                view.ToScreen({topLeft.x + width, topLeft.y + height}),
                                view.ToScreen({topLeft.x, topLeft.y + height})};
    for (int i = 0; i < 4; ++i) out[i] = QuadPoint{corners[i].x, corners[i].y};
}

}  // namespace

void FourColours(RgbaColor out[4], const RgbaColor& colour) {
    for (int i = 0; i < 4; ++i) out[i] = colour;
}

// A missing image measures 0, which lets callers work out a layout without checking for null
// first.
int32_t CellWidth(const MemoryImage* image) { return image != nullptr ? image->GetCellWidth() : 0; }
int32_t CellHeight(const MemoryImage* image) { return image != nullptr ? image->GetCellHeight() : 0; }

void DrawCentred(Graphics* g, MemoryImage* image, const Vector2& centre, float scale, const RgbaColor colours[4],
                 int32_t mode, int32_t cell) {
    if (image == nullptr) return;
    const float w = float(CellWidth(image)) * scale;
    const float h = float(CellHeight(image)) * scale;
    QuadPoint quad[4];
    Quad(Vector2(centre.x - w * 0.5f, centre.y - h * 0.5f), w, h, quad);
    DrawImageQuad(g, image, quad, colours, false, false, mode, cell);
}

void DrawLeftPart(Graphics* g, MemoryImage* image, const Vector2& centre, float scale, float width,
                  const RgbaColor colours[4], int32_t mode) {
    // Written as a negated comparison so that a width that is not a number is rejected as well.
    if (image == nullptr || !(width > 0.99f)) return;
    const float fullW = float(CellWidth(image));
    const float h = float(CellHeight(image));
    QuadPoint quad[4];
    // The left edge is that of the whole image, so only the right edge moves with width. A 100
    // wide image at scale 2 with width 40 starts 100 left of the centre and covers 80.
    Quad(Vector2(centre.x - fullW * scale * 0.5f, centre.y - h * scale * 0.5f), width * scale, h * scale, quad);
    // The source part is given in unscaled picture pixels; the scale is already in the quad.
    DrawImageQuadPart(g, image, quad, colours, false, false, mode, 0.0f, 0.0f, width, h);
}

void DrawProgressBar(Graphics* g, const Vector2& centre, int32_t done, int32_t total) {
    // Also keeps the division below from dividing by zero.
    if (total <= 0) return;
    RgbaColor white[4];
    FourColours(white, RgbaColor(255, 255, 255, 255));
    MemoryImage* empty = CommonImage("DATA\\ORDERS\\progressbar_empty.tga");
    MemoryImage* full = CommonImage("DATA\\ORDERS\\progressbar_full.tga");
    DrawCentred(g, empty, centre, 1.0f, white, 0);
    if (full == nullptr) return;
    // Whole pixels only: 50 of 200 on a 90 wide fill is 22.5, drawn as 22.
    const float width = std::floor(float(CellWidth(full)) * float(done) / float(total));
    // The fill starts at the bar's left edge.
    const float barW = float(empty != nullptr ? CellWidth(empty) : CellWidth(full));
    // DrawLeftPart expects the centre of the whole fill picture, so that centre is derived from
    // the bar's left edge. A 100 wide bar at 200 starts at 150; a 90 wide fill then gets centre
    // 195 and starts at 150 too.
    const Vector2 fillCentre(centre.x - barW * 0.5f + float(CellWidth(full)) * 0.5f, centre.y);
    DrawLeftPart(g, full, fillCentre, 1.0f, width, white, 0);
}

MemoryImage* CommonImage(const char* fileName) {
    const cProtoDatabase* database = GetProtoDatabase();
    return database != nullptr ? database->GetCommonImage(fileName) : nullptr;
}

}  // namespace station_draw
