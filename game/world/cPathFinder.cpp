/*
 * Searches the tile grid for a route and reduces it to its turning points. FindPath clears the old
 * search, then repeatedly takes the first cell of the open list, which InsertOpen keeps sorted by
 * f, and updates its neighbours until the goal comes to the front; BuildPath then follows the
 * parent pointers back. Costs, flags and parents are stored in the grid's own cells, so a grid can
 * serve one search at a time, and Init must attach it first.
 */
#include "game/world/cPathFinder.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kStraightCost = 10;
constexpr int kDiagonalCost = 14;

struct Offset {
    int32_t column;
    int32_t row;
};
// The order in which a cell's neighbours are tried: it decides between routes of equal cost.
constexpr Offset kNeighbours[8] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                   {1, 0},  {1, 1},   {0, 1},  {-1, 1}};

int32_t Estimate(int32_t column, int32_t row, int32_t goalColumn, int32_t goalRow) {
    return kStraightCost * (std::abs(column - goalColumn) + std::abs(row - goalRow));
}

}  // namespace

void cPathFinder::Init(cTileMap* grid, int32_t capacity) {
    mGrid = grid;
    mOpen.clear();
    mOpen.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
}

void cPathFinder::Reset() {
    // Flags and list are cleared together, as kPathCellOpen has to match membership of mOpen.
    if (mGrid != nullptr) mGrid->ResetSearch();
    mOpen.clear();
}

void cPathFinder::InsertOpen(PathCell* cell) {
    auto it = std::find_if(mOpen.begin(), mOpen.end(),
                           [cell](const PathCell* other) { return other->f > cell->f; });
    mOpen.insert(it, cell);
    cell->flags |= kPathCellOpen;
}

void cPathFinder::RemoveFromOpen(PathCell* cell) {
    auto it = std::find(mOpen.begin(), mOpen.end(), cell);
    if (it == mOpen.end()) return;
    mOpen.erase(it);
    cell->flags &= static_cast<uint8_t>(~kPathCellOpen);
}

bool cPathFinder::FindPath(const Vector2& start, const Vector2& goal) {
    mRoute.clear();
    if (mGrid == nullptr) return false;
    PathCell* startCell = mGrid->CellAt(start);
    PathCell* goalCell = mGrid->CellAt(goal);
    if (startCell == nullptr || goalCell == nullptr || startCell->blocked != 0 ||
        goalCell->blocked != 0) {
        return false;
    }
    Reset();
    const int32_t goalColumn = mGrid->ColumnOf(goal.x);
    const int32_t goalRow = mGrid->RowOf(goal.y);
    const int32_t startColumn = mGrid->ColumnOf(start.x);
    const int32_t startRow = mGrid->RowOf(start.y);

    startCell->g = 0;
    startCell->h = startCell->f = Estimate(startColumn, startRow, goalColumn, goalRow);
    startCell->parent = nullptr;
    InsertOpen(startCell);

    while (!mOpen.empty()) {
        PathCell* current = mOpen.front();
        if (current == goalCell) {
            BuildPath(goalCell);
            return true;
        }
        for (const Offset& step : kNeighbours) {
            PathCell* next = mGrid->Cell(current->column + step.column, current->row + step.row);
            if (next == nullptr || next->blocked != 0) continue;
            const int32_t cost = (step.column != 0 && step.row != 0) ? kDiagonalCost : kStraightCost;
            const int32_t g = current->g + cost;
            // ResetSearch leaves g alone, so next->g may date from an earlier search; it counts
            // only when a flag shows the cell was reached in this one.
            const bool seen = (next->flags & (kPathCellOpen | kPathCellClosed)) != 0;
            if (seen && g >= next->g) continue;
            next->parent = current;
            next->h = Estimate(next->column, next->row, goalColumn, goalRow);
            next->g = g;
            next->f = g + next->h;
            // f has changed, so an open cell is taken out and put back to keep the list sorted; a
            // closed one reached more cheaply is opened again.
            if ((next->flags & kPathCellOpen) != 0) RemoveFromOpen(next);
            next->flags &= static_cast<uint8_t>(~kPathCellClosed);
            InsertOpen(next);
        }
        // Removal goes by pointer because current may no longer be at the front: a diagonal step
        // toward the goal can add 14 to g and take 20 off h, so the neighbour's f is 6 lower and
        // it goes in ahead.
        RemoveFromOpen(current);
        current->flags |= kPathCellClosed;
    }
    return false;
}

void cPathFinder::BuildPath(PathCell* goal) {
    mRoute.clear();
    if (goal == nullptr || mGrid == nullptr) return;
    mRoute.push_back(mGrid->CellCentre(goal->column, goal->row));
    if (goal->parent == nullptr) return;
    int32_t dc = goal->column - goal->parent->column;
    int32_t dr = goal->row - goal->parent->row;
    for (PathCell* p = goal; p->parent != nullptr; p = p->parent) {
        const PathCell* s = p->parent;
        const int32_t c = p->column - s->column;
        const int32_t r = p->row - s->row;
        // For cells (0,0), (1,1), (2,2), (3,2), (4,2) the route is the centres of (4,2) and (2,2);
        // the start cell isn't listed.
        if (c != dc || r != dr) {
            mRoute.push_back(mGrid->CellCentre(p->column, p->row));
            dc = c;
            dr = r;
        }
    }
}
