// The walkable grid and its A* routes on small grids with routes worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/cPathFinder.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;

namespace {

// A grid of 10-unit cells with its corner at the origin: cell (c, r) has its centre at
// (10c + 5, 10r + 5).
class SmallGrid {
public:
    // Create takes sizes in map units, hence the factor 10. The grid is created before the finder
    // is given its address, and both live in the same object, so the finder's grid lasts as long
    // as the finder is used.
    SmallGrid(int columns, int rows) {
        grid.Create(columns * 10, rows * 10, 10, 10, Vector2(0, 0));
        finder.Init(&grid);
    }
    void Block(int column, int row) { grid.Cell(column, row)->blocked = 1; }
    static Vector2 Centre(int column, int row) {
        return Vector2(10.0f * column + 5, 10.0f * row + 5);
    }
    bool Route(int fromColumn, int fromRow, int toColumn, int toRow) {
        return finder.FindPath(Centre(fromColumn, fromRow), Centre(toColumn, toRow));
    }
    // The route as cells, goal first.
    std::vector<std::pair<int, int>> RouteCells() const {
        std::vector<std::pair<int, int>> cells;
        // Dividing a centre by the cell size drops the half cell: x = 35 gives column 3.
        for (const Vector2& p : finder.GetRoute()) {
            cells.emplace_back(static_cast<int>(p.x) / 10, static_cast<int>(p.y) / 10);
        }
        return cells;
    }
    cTileMap grid;
    cPathFinder finder;
};

using Cells = std::vector<std::pair<int, int>>;

TEST(cPathFinderTest, ExactRoutes) {
    {
        SCOPED_TRACE("straight: the goal only");
        SmallGrid g(5, 5);
        ASSERT_TRUE(g.Route(0, 0, 4, 0));
        // The start is left out of a route, and so are cells passed without a change of direction.
        EXPECT_EQ(g.RouteCells(), (Cells{{4, 0}}));
    }
    {
        SCOPED_TRACE("diagonal then straight: the turn cell is added");
        SmallGrid g(4, 3);
        // The way goes diagonally over (1, 1) to (2, 2) and then straight to (3, 2), so (2, 2) is
        // the one turn.
        ASSERT_TRUE(g.Route(0, 0, 3, 2));
        EXPECT_EQ(g.RouteCells(), (Cells{{3, 2}, {2, 2}}));
    }
    {
        SCOPED_TRACE("two equal routes round a block: the first opened is taken");
        SmallGrid g(3, 3);
        g.Block(1, 1);
        ASSERT_TRUE(g.Route(0, 0, 2, 2));
        // The path is (0, 0), (1, 0), (2, 1), (2, 2), with a turn at both middle cells. Its mirror
        // image through (0, 1) and (1, 2) costs the same, so this result depends on the order in
        // which neighbours are opened and on how ties are kept in the open list.
        EXPECT_EQ(g.RouteCells(), (Cells{{2, 2}, {2, 1}, {1, 0}}));
    }
    {
        SCOPED_TRACE("diagonal squeeze between two blocked cells is allowed");
        SmallGrid g(2, 2);
        g.Block(1, 0);
        g.Block(0, 1);
        ASSERT_TRUE(g.Route(0, 0, 1, 1));
        EXPECT_EQ(g.RouteCells(), (Cells{{1, 1}}));
    }
    {
        SCOPED_TRACE("start and goal in one cell");
        SmallGrid g(3, 3);
        ASSERT_TRUE(g.Route(1, 1, 1, 1));
        EXPECT_EQ(g.RouteCells(), (Cells{{1, 1}}));
    }
}

TEST(cPathFinderTest, NoRouteLeavesTheRouteEmpty) {
    SmallGrid g(4, 3);
    // Finding a route first gives the finder something to clear, so the empty route after the
    // blocked goal shows that a failure discards the old result.
    ASSERT_TRUE(g.Route(0, 0, 3, 2));
    g.Block(3, 2);
    EXPECT_FALSE(g.Route(0, 0, 3, 2)) << "blocked goal";
    EXPECT_TRUE(g.finder.GetRoute().empty());
    EXPECT_FALSE(g.Route(3, 2, 0, 0)) << "blocked start";
    EXPECT_FALSE(g.finder.FindPath({5, 5}, {5, 35})) << "goal below the grid";
    // The start lies more than one cell before the corner. At -5 it would still count as column 0,
    // because the division truncates toward zero.
    EXPECT_FALSE(g.finder.FindPath({-15, 5}, {5, 5})) << "start before the grid";
    // Converting a float this large to int is undefined in C++, so the range has to be checked
    // before the conversion.
    EXPECT_FALSE(g.finder.FindPath({5, 5}, {1e30f, 5})) << "goal far away";
    // The wall fills column 2 in all three rows, leaving no diagonal gap. The goal (3, 0) itself
    // is free, so the search has to run out of cells to fail.
    for (int row = 0; row < 3; ++row) g.Block(2, row);
    EXPECT_FALSE(g.Route(0, 0, 3, 0)) << "a wall across the grid";
    EXPECT_TRUE(g.finder.GetRoute().empty());
    EXPECT_TRUE(g.Route(0, 0, 1, 2)) << "the search state of a failed search is reset";
}

TEST(cPathFinderTest, OpenListKeepsEqualCostsInInsertionOrder) {
    cTileMap grid;
    grid.Create(30, 10, 10, 10, Vector2(0.5f, 0));
    cPathFinder finder;
    finder.Init(&grid);
    PathCell* a = grid.Cell(0, 0);
    PathCell* b = grid.Cell(1, 0);
    PathCell* c = grid.Cell(2, 0);
    // The costs are set before the cells are inserted, as the place in the list is chosen at
    // insertion. The cheapest, c, goes to the front, while a and b tie at 20 and stay in the order
    // they came.
    a->f = 20;
    b->f = 20;
    c->f = 10;
    finder.InsertOpen(a);
    finder.InsertOpen(b);
    finder.InsertOpen(c);
    EXPECT_EQ(finder.GetOpenList(), (std::vector<PathCell*>{c, a, b}));
    finder.RemoveFromOpen(a);
    EXPECT_EQ(a->flags & kPathCellOpen, 0);
    // Removing a cell that is no longer in the list changes nothing.
    finder.RemoveFromOpen(a);
    EXPECT_EQ(finder.GetOpenList(), (std::vector<PathCell*>{c, b}));
}

TEST(cTileMapTest, SizesAndDefaults) {
    cTileMap grid;
    grid.Create(0, 0, 0, 0, Vector2(-700, 0));
    EXPECT_EQ(grid.GetColumns(), 44);
    EXPECT_EQ(grid.GetRows(), 33);
    grid.Create(-100, 50, -3, 16, Vector2(0, 0));
    EXPECT_EQ(grid.GetColumns(), 44) << "a negative size takes the default";
    // 50 / 16 is 3.125, and a partial cell counts as a whole one, which gives 4 rows.
    EXPECT_EQ(grid.GetRows(), 4);
    // The request would need 4 * 10^18 cells. Create returns false and leaves a grid of the
    // default size, not the previous one, which had 4 rows.
    EXPECT_FALSE(grid.Create(2000000000, 2000000000, 1, 1, Vector2(0, 0)));
    EXPECT_EQ(grid.GetColumns(), 44);
    EXPECT_EQ(grid.GetRows(), 33);

    TempDir dir;
    // Defaults are taken value by value: sx=-5 becomes 1400 while sy=100 with cells of 25 gives 4
    // rows, and a corner x of 0 becomes -700 while y keeps 12.5.
    const std::string map = dir.WriteFile("a.map",
        "[map]\nsx=-5\nsy=100\n[elem]\nsx=0\nsy=25\n[corner]\nx=0\ny=12.5\n");
    grid.LoadFromIni(map);
    EXPECT_EQ(grid.GetMapWidth(), 1400);
    EXPECT_EQ(grid.GetColumns(), 44);
    EXPECT_EQ(grid.GetRows(), 4);
    EXPECT_EQ(grid.GetCorner().x, -700.0f);
    EXPECT_EQ(grid.GetCorner().y, 12.5f);
    // A missing file gives the defaults for everything, so the rows go back from 4 to 33.
    grid.LoadFromIni(dir.Str() + "/none.map");
    EXPECT_EQ(grid.GetRows(), 33);
}

TEST(cTileMapTest, CoordinatesToCells) {
    cTileMap grid;
    grid.Create(50, 40, 10, 10, Vector2(100, 200));
    struct Case {
        float x;
        int column;
    } columns[] = {{50, 0}, {100, 0}, {114.4f, 1}, {114.6f, 1}, {149.6f, 4}, {150, 4}, {400, 4}};
    // ColumnOf clamps to the grid: 50 lies before the corner and gives 0, 400 lies past the end
    // and gives 4. RowOf(240) works out as 40 / 10 = 4, one past the last row, and is clamped to
    // 3.
    for (const Case& c : columns) EXPECT_EQ(grid.ColumnOf(c.x), c.column) << c.x;
    EXPECT_EQ(grid.RowOf(240), 3) << "the far edge of an exact multiple is the last row";
    EXPECT_EQ(grid.RowOf(199), 0);

    // CellAt does not clamp. (95 - 100) / 10 is -0.5 and truncates to column 0, while 90 gives -1
    // and 150 gives 5, both outside the grid.
    EXPECT_EQ(grid.CellAt(Vector2(95, 205)), grid.Cell(0, 0)) << "within a cell before the corner";
    EXPECT_EQ(grid.CellAt(Vector2(90, 205)), nullptr);
    EXPECT_EQ(grid.CellAt(Vector2(150, 205)), nullptr);
    EXPECT_EQ(grid.CellAt(Vector2(149, 239)), grid.Cell(4, 3));
    EXPECT_EQ(grid.Cell(5, 0), nullptr);
}

TEST(cTileMapTest, BlockPolygonBlocksTouchedCellsInsideTheBoundingRange) {
    SmallGrid g(4, 3);
    // A 10 x 10 square over cell (1, 0), placed at (10, 0). The cells it merely touches to
    // the right and below are blocked; the column to its left lies outside its range.
    const Vector2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // With the offset added the square spans x 10 to 20 and y 0 to 10. Its edges at x = 20 and y =
    // 10 already fall into column 2 and row 1.
    g.grid.BlockPolygon(Vector2(10, 0), square, 4, 1);
    std::vector<std::pair<int, int>> blocked;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (g.grid.Cell(column, row)->blocked) blocked.emplace_back(column, row);
        }
    }
    EXPECT_EQ(blocked, (Cells{{1, 0}, {2, 0}, {1, 1}, {2, 1}}));

    g.grid.ResetSearch();
    EXPECT_EQ(g.grid.Cell(1, 0)->blocked, 1) << "only Create clears blocked cells";
    const Vector2 point[1] = {{35, 25}};
    // The point is the centre of cell (3, 2), so the cell stays free because of the number of
    // points and not because of their place.
    g.grid.BlockPolygon(Vector2(0, 0), point, 1, 1);
    EXPECT_EQ(g.grid.Cell(3, 2)->blocked, 0) << "a single point blocks nothing";
}

}  // namespace
