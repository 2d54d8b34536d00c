/*
 * Holds the walkable grid as one row-major vector of cells and converts between world points and
 * cells. LoadFromIni passes sizes and corner to Create, which builds the cells; BlockPolygon marks
 * those a shape touches, and a path search keeps its working state in the same cells. Points are
 * taken relative to mCorner and divided by the cell size. Cell pointers refer into mCells, so
 * Create and FreeCells invalidate them.
 */
#include "game/world/cTileMap.h"

#include <cmath>

#include "game/util/PolygonCollision.h"
#include "gui/data/IniRead.h"

namespace {

// Whole units, nearest (ties to even, as the FPU's default mode).
int32_t RoundToInt(float value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Rounds up so a partial cell at the edge still counts: 1000 units in cells of 15 give 1014 / 15 =
// 67. The 64-bit sum can't overflow.
int32_t CeilDiv(int32_t size, int32_t cell) {
    return static_cast<int32_t>((static_cast<int64_t>(size) + cell - 1) / cell);
}

}  // namespace

cTileMap::~cTileMap() { FreeCells(); }

void cTileMap::LoadFromIni(const std::string& mapFile) {
    Vector2 corner(IniReadFloat(mapFile, "corner", "x"), IniReadFloat(mapFile, "corner", "y"));
    // A coordinate of exactly 0 takes the default, so a corner at 0 can't be set from the file.
    if (corner.x == 0.0f) corner.x = kDefaultCornerX;
    if (corner.y == 0.0f) corner.y = kDefaultCornerY;
    if (!std::isfinite(corner.x)) corner.x = kDefaultCornerX;
    if (!std::isfinite(corner.y)) corner.y = kDefaultCornerY;
    Create(IniReadInt(mapFile, "map", "sx"), IniReadInt(mapFile, "map", "sy"),
           IniReadInt(mapFile, "elem", "sx"), IniReadInt(mapFile, "elem", "sy"), corner);
}

// Returns false when the requested sizes needed more than kMaxCells cells; a default grid is built
// all the same, so there are cells either way. A size of zero or less is replaced on its own and
// doesn't by itself make the result false.
bool cTileMap::Create(int32_t mapWidth, int32_t mapHeight, int32_t cellWidth, int32_t cellHeight,
                      const Vector2& corner) {
    FreeCells();
    if (mapWidth <= 0) mapWidth = kDefaultMapWidth;
    if (mapHeight <= 0) mapHeight = kDefaultMapHeight;
    if (cellWidth <= 0) cellWidth = kDefaultCellSize;
    if (cellHeight <= 0) cellHeight = kDefaultCellSize;
    bool fits = true;
    if (static_cast<int64_t>(CeilDiv(mapWidth, cellWidth)) * CeilDiv(mapHeight, cellHeight) >
        kMaxCells) {
        fits = false;
        mapWidth = kDefaultMapWidth;
        mapHeight = kDefaultMapHeight;
        cellWidth = cellHeight = kDefaultCellSize;
    }
    mMapWidth = mapWidth;
    mMapHeight = mapHeight;
    mCellWidth = cellWidth;
    mCellHeight = cellHeight;
    mCorner = corner;
    mColumns = CeilDiv(mapWidth, cellWidth);
    mRows = CeilDiv(mapHeight, cellHeight);
    mCells.assign(static_cast<size_t>(mColumns) * static_cast<size_t>(mRows), PathCell{});
    ResetSearch();
    return fits;
}

// Leaves blocked untouched, so obstacles outlast a search, and leaves g, h and f, which mean
// nothing until a flag is set again.
void cTileMap::ResetSearch() {
    for (int32_t r = 0; r < mRows; ++r) {
        for (int32_t c = 0; c < mColumns; ++c) {
            PathCell& cell = mCells[static_cast<size_t>(c + r * mColumns)];
            cell.column = c;
            cell.row = r;
            cell.flags = 0;
            cell.parent = nullptr;
        }
    }
}

void cTileMap::FreeCells() {
    mCells.clear();
    mCells.shrink_to_fit();
    mColumns = mRows = 0;
}

int32_t cTileMap::ColumnOf(float x) const {
    if (mColumns <= 0) return 0;
    const float relative = x - mCorner.x;
    if (!(relative >= 0.0f)) return 0;  // before the corner (or not a number)
    if (relative > static_cast<float>(mMapWidth)) return mColumns - 1;
    const int32_t column = RoundToInt(relative) / mCellWidth;
    // A point on the far edge needs the clamp: with a map 100 wide and cells of 10, relative 100
    // gives column 10, and the last is 9.
    return column < mColumns ? column : mColumns - 1;
}

int32_t cTileMap::RowOf(float y) const {
    if (mRows <= 0) return 0;
    const float relative = y - mCorner.y;
    if (!(relative >= 0.0f)) return 0;
    if (relative > static_cast<float>(mMapHeight)) return mRows - 1;
    const int32_t row = RoundToInt(relative) / mCellHeight;
    return row < mRows ? row : mRows - 1;
}

PathCell* cTileMap::CellAt(const Vector2& point) {
    if (mColumns <= 0 || mRows <= 0) return nullptr;
    const float rx = point.x - mCorner.x;
    const float ry = point.y - mCorner.y;
    // Far outside the grid (or not a number): no cell, and no overflowing conversion.
    const float limit = 1e9f;
    if (!(std::fabs(rx) < limit) || !(std::fabs(ry) < limit)) return nullptr;
    // No clamping as in ColumnOf: an index past the last column or row makes Cell return null.
    return Cell(RoundToInt(rx) / mCellWidth, RoundToInt(ry) / mCellHeight);
}

PathCell* cTileMap::Cell(int32_t column, int32_t row) {
    // Column and row are checked separately, as column -1 of row 1 would otherwise land on the
    // last cell of row 0. FindPath relies on the null for neighbours over the edge.
    if (column < 0 || row < 0 || column >= mColumns || row >= mRows) return nullptr;
    return &mCells[static_cast<size_t>(column + row * mColumns)];
}

const PathCell* cTileMap::Cell(int32_t column, int32_t row) const {
    return const_cast<cTileMap*>(this)->Cell(column, row);
}

Vector2 cTileMap::CellCentre(int32_t column, int32_t row) const {
    return Vector2(static_cast<float>(column * mCellWidth) + mCorner.x +
                       static_cast<float>(mCellWidth) / 2.0f,
                   static_cast<float>(row * mCellHeight) + mCorner.y +
                       static_cast<float>(mCellHeight) / 2.0f);
}

// The polygon's points are relative to position. Cells that collide take value and the others keep
// theirs, so shapes add up; FindPath treats any non-zero value as blocked and 0 as free.
void cTileMap::BlockPolygon(const Vector2& position, const Vector2* polygon, int count,
                            uint8_t value) {
    if (polygon == nullptr || count < 1 || mCells.empty()) return;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(polygon[i].x) || !std::isfinite(polygon[i].y)) return;
    }
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    const float w = static_cast<float>(mCellWidth);
    const float h = static_cast<float>(mCellHeight);
    const Vector2 square[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};

    // The bounding box in whole units: the first point rounded, the others truncated.
    float left = std::nearbyint(polygon[0].x), right = left;
    float top = std::nearbyint(polygon[0].y), bottom = top;
    for (int i = 1; i < count; ++i) {
        const float x = std::trunc(polygon[i].x);
        const float y = std::trunc(polygon[i].y);
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        if (y > bottom) bottom = y;
    }
    const float px = std::nearbyint(position.x);
    const float py = std::nearbyint(position.y);
    // ColumnOf and RowOf clamp to the grid, which keeps the index into mCells in range for a shape
    // partly or wholly outside.
    const int32_t firstColumn = ColumnOf(left + px), lastColumn = ColumnOf(right + px);
    const int32_t firstRow = RowOf(top + py), lastRow = RowOf(bottom + py);

    for (int32_t row = firstRow; row <= lastRow; ++row) {
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            const Vector2 centre(mCorner.x + static_cast<float>(column) * w + w / 2,
                                 mCorner.y + static_cast<float>(row) * h + h / 2);
            const Vector2 offset(centre.x - position.x, centre.y - position.y);
            Vector2 normal;
            float time = 1.0f;
            if (PolygonsCollide(square, 4, polygon, count, offset, Vector2(), normal, time)) {
                mCells[static_cast<size_t>(column + row * mColumns)].blocked = value;
            }
        }
    }
}
