#pragma once
// The walkable grid of a level's world: cells over the restaurant floor, blocked under the
// placement polygons of furniture. The route finder keeps its search state in the cells.
// Thread rule: built on the loading thread with its world, then main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/math/Vector2.h"

struct PathCell {
    uint8_t blocked = 0;  // non-zero: not walkable
    int32_t column = 0;
    int32_t row = 0;
    int32_t g = 0;  // cost from the start
    int32_t h = 0;  // estimated cost to the goal
    int32_t f = 0;  // g + h
    uint8_t flags = 0;
    PathCell* parent = nullptr;  // predecessor on the best route found
};

// PathCell::flags
inline constexpr uint8_t kPathCellOpen = 1;
inline constexpr uint8_t kPathCellClosed = 2;

class cTileMap {
public:
    // The grid a map file gives when it names no size of its own.
    static constexpr int32_t kDefaultMapWidth = 1400;
    static constexpr int32_t kDefaultMapHeight = 1050;
    static constexpr int32_t kDefaultCellSize = 32;
    static constexpr float kDefaultCornerX = -700.0f;
    static constexpr float kDefaultCornerY = 0.0f;
    // More cells than this are refused (a hostile map file must not allocate gigabytes).
    static constexpr int64_t kMaxCells = 1 << 22;

    cTileMap() = default;
    virtual ~cTileMap();
    cTileMap(const cTileMap&) = delete;
    cTileMap& operator=(const cTileMap&) = delete;

    // Reads [map] sx, sy, [elem] sx, sy and [corner] x, y of the map file; a value that reads
    // as 0 or less takes the default, and a grid too large to allocate takes the default sizes.
    // Then Create.
    void LoadFromIni(const std::string& mapFile);
    // Frees any previous cells, allocates columns x rows unblocked cells and resets the
    // search. Sizes of 0 or less take the defaults; false (and the default grid) when the
    // sizes give more than kMaxCells cells.
    bool Create(int32_t mapWidth, int32_t mapHeight, int32_t cellWidth, int32_t cellHeight,
                const Vector2& corner);
    // Coordinates and search state of every cell; blocked bytes stay.
    void ResetSearch();
    void FreeCells();

    // The column (row) of a coordinate, clamped into the grid.
    int32_t ColumnOf(float x) const;
    int32_t RowOf(float y) const;
    // The cell under a point, or null outside the grid. A point less than one cell before the
    // corner still falls into column (row) 0.
    PathCell* CellAt(const Vector2& point);
    // The cell at a column and row, or null outside the grid.
    PathCell* Cell(int32_t column, int32_t row);
    const PathCell* Cell(int32_t column, int32_t row) const;
    // The centre of a cell in world coordinates.
    Vector2 CellCentre(int32_t column, int32_t row) const;
    // Sets `value` in every cell the polygon, placed at `position`, touches or overlaps.
    void BlockPolygon(const Vector2& position, const Vector2* polygon, int count, uint8_t value);

    const Vector2& GetCorner() const { return mCorner; }
    int32_t GetMapWidth() const { return mMapWidth; }
    int32_t GetMapHeight() const { return mMapHeight; }
    int32_t GetCellWidth() const { return mCellWidth; }
    int32_t GetCellHeight() const { return mCellHeight; }
    int32_t GetColumns() const { return mColumns; }
    int32_t GetRows() const { return mRows; }
    std::vector<PathCell>& Cells() { return mCells; }

private:
    Vector2 mCorner;
    int32_t mMapWidth = 0;
    int32_t mMapHeight = 0;
    int32_t mCellWidth = 0;
    int32_t mCellHeight = 0;
    int32_t mColumns = 0;
    int32_t mRows = 0;
    std::vector<PathCell> mCells;
};
