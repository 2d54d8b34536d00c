#pragma once
// A* routes over the world's walkable grid. Steps cost 10 straight and 14 diagonal, the
// estimate is 10 x the Manhattan distance in cells, neighbours are tried in a fixed order and
// open cells of equal cost are expanded in the order they were opened, so a grid always gives
// the same route. The route lists the goal's centre first, then each cell where the direction
// changes, back toward the start (walkers take points from the back).
// Thread rule: main thread only (the search state lives in the grid's cells).
#include <cstdint>
#include <vector>

#include "game/world/cTileMap.h"

class cPathFinder {
public:
    static constexpr int32_t kDefaultOpenCapacity = 1500;

    // Attaches the grid (not owned) and reserves the open list.
    void Init(cTileMap* grid, int32_t capacity = kDefaultOpenCapacity);
    // Clears the grid's search state and the open list.
    void Reset();
    // Inserts before the first open cell of strictly greater f and marks the cell open.
    void InsertOpen(PathCell* cell);
    // Removes the cell from the open list (others keep their order); nothing when absent.
    void RemoveFromOpen(PathCell* cell);
    // True with the route filled when a route exists; false with an empty route when the start
    // or goal lies outside the grid or in a blocked cell, or nothing connects them.
    bool FindPath(const Vector2& start, const Vector2& goal);
    // Fills the route from the goal cell's parents.
    void BuildPath(PathCell* goal);

    const std::vector<Vector2>& GetRoute() const { return mRoute; }
    const std::vector<PathCell*>& GetOpenList() const { return mOpen; }
    cTileMap* GetGrid() const { return mGrid; }

private:
    std::vector<PathCell*> mOpen;
    cTileMap* mGrid = nullptr;
    std::vector<Vector2> mRoute;
};
