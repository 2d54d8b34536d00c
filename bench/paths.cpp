// Routes per second on each episode's walkable grid, between random pairs of cells that can
// reach each other, beside the same number of routes on an open grid of the same size in the
// same run (the anchor). The ratio is episode time over open-grid time: furniture makes the
// search expand more cells, so it is above 1; it should stay small.
//   bench_paths [seconds per side]
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "files/PakInterface.h"
#include "game/world/cPathFinder.h"
#include "game/world/cWorld.h"
#include "graphics/memory/MemoryImage.h"
#include "gui/GuiServices.h"
#include "tests/support/QuietGuiServices.h"
#include "platform/FileSystem.h"

namespace {

// Pictures load from the data folder as in the game; nothing else is asked of the services.
class PathServices : public QuietGuiServices {
public:
    PathServices() : QuietGuiServices(1024, 768, 64, 64) {}
};

// The cells reachable from the first free cell nearest the grid's centre (8 neighbours).
std::vector<PathCell*> ReachableCells(cTileMap& grid) {
    const int columns = grid.GetColumns(), rows = grid.GetRows();
    PathCell* start = nullptr;
    for (int radius = 0; radius < columns + rows && start == nullptr; ++radius) {
        for (int dr = -radius; dr <= radius && start == nullptr; ++dr) {
            for (int dc = -radius; dc <= radius && start == nullptr; ++dc) {
                PathCell* cell = grid.Cell(columns / 2 + dc, rows / 2 + dr);
                if (cell != nullptr && cell->blocked == 0) start = cell;
            }
        }
    }
    std::vector<PathCell*> reached;
    if (start == nullptr) return reached;
    std::vector<char> seen(static_cast<size_t>(columns) * rows, 0);
    std::deque<PathCell*> queue{start};
    seen[static_cast<size_t>(start->column + start->row * columns)] = 1;
    while (!queue.empty()) {
        PathCell* cell = queue.front();
        queue.pop_front();
        reached.push_back(cell);
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                PathCell* next = grid.Cell(cell->column + dc, cell->row + dr);
                if (next == nullptr || next->blocked != 0) continue;
                char& mark = seen[static_cast<size_t>(next->column + next->row * columns)];
                if (mark == 0) {
                    mark = 1;
                    queue.push_back(next);
                }
            }
        }
    }
    return reached;
}

struct Pair {
    Vector2 from, to;
};

// Fixed pseudo-random pairs of reachable cells' centres.
std::vector<Pair> RandomPairs(cTileMap& grid, const std::vector<PathCell*>& cells, int count) {
    std::vector<Pair> pairs;
    uint32_t seed = 12345;
    auto next = [&seed](size_t n) {
        seed = seed * 214013u + 2531011u;
        return static_cast<size_t>((seed >> 8) % n);
    };
    for (int i = 0; i < count && !cells.empty(); ++i) {
        const PathCell* a = cells[next(cells.size())];
        const PathCell* b = cells[next(cells.size())];
        pairs.push_back({grid.CellCentre(a->column, a->row), grid.CellCentre(b->column, b->row)});
    }
    return pairs;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 1.0;
    if (!platform::SetWorkingFolder(VORN_GAME_DIR) || !MountPakArchive("main.pak")) {
        std::printf("paths: no built data in %s\n", VORN_GAME_DIR);
        return 1;
    }
    PathServices services;
    SetGuiServices(&services);
    constexpr int kPairs = 256;
    int failures = 0;
    for (int episode = 0; episode < 4; ++episode) {
        cWorld world;
        world.LoadMap("data\\maps\\episode" + std::to_string(episode), 0.0f, 1.0f);
        world.RebuildPathGrid();
        cTileMap& grid = world.GetTileMap();
        cPathFinder& finder = world.GetPathFinder();
        const std::vector<PathCell*> cells = ReachableCells(grid);
        const std::vector<Pair> pairs = RandomPairs(grid, cells, kPairs);
        int blocked = 0;
        for (const PathCell& cell : grid.Cells()) blocked += cell.blocked != 0;

        cTileMap open;
        open.Create(grid.GetMapWidth(), grid.GetMapHeight(), grid.GetCellWidth(), grid.GetCellHeight(),
                    grid.GetCorner());
        cPathFinder openFinder;
        openFinder.Init(&open);

        int found = 0;
        auto episodeRoutes = [&] {
            found = 0;
            for (const Pair& p : pairs) found += finder.FindPath(p.from, p.to);
        };
        auto openRoutes = [&] {
            for (const Pair& p : pairs) openFinder.FindPath(p.from, p.to);
        };
        const auto timed = bench::Interleave({openRoutes, episodeRoutes}, 5, seconds / 5);
        const double episodeSeconds = bench::Median(timed[1]);
        const double openSeconds = bench::Median(timed[0]);
        std::printf("episode %d: %dx%d cells, %d blocked, %zu reachable; %.0f routes/s (open grid %.0f), "
                    "ratio %.2f; %d of %d found\n",
                    episode, grid.GetColumns(), grid.GetRows(), blocked, cells.size(),
                    pairs.size() / episodeSeconds, pairs.size() / openSeconds, episodeSeconds / openSeconds,
                    found, static_cast<int>(pairs.size()));
        if (found != static_cast<int>(pairs.size())) ++failures;
    }
    SetGuiServices(nullptr);
    return failures == 0 ? 0 : 1;
}
