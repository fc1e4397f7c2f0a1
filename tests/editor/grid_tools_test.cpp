#include "editor/grid_tools.h"

#include "harness.h"

#include <set>
#include <utility>

namespace {

using GridToolsTest = ScreenTest;

std::set<std::pair<int, int>> CellsOf(const GridChange& change) {
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < change.count; ++i)
        cells.insert(
            {change.cells[static_cast<size_t>(i)].x, change.cells[static_cast<size_t>(i)].y});
    return cells;
}

// A fill reports exactly the cells it wrote, starting where it was poured, and draws nothing: the
// editor draws the change. A ring of blocks (3,3)-(6,6) encloses four blanks of two colours.
TEST_F(GridToolsTest, AFillReportsTheCellsItWroteAndLeavesTheScreenToTheEditor) {
    Arena grid{};
    for (auto& column : grid) column.fill(ArenaCell{219, 9});
    for (int x = 4; x <= 5; ++x)
        for (int y = 4; y <= 5; ++y) grid[x][y] = ArenaCell{' ', static_cast<uint8_t>(x + y)};
    const std::string screenBefore = ScreenDump();

    const ArenaCell fill{205, 14};
    const GridChange change = FillRegion(grid, 4, 5, fill);
    ASSERT_EQ(change.count, 4);
    EXPECT_EQ(change.cells[0], (Position{4, 5}));
    EXPECT_EQ(CellsOf(change), (std::set<std::pair<int, int>>{{4, 4}, {4, 5}, {5, 4}, {5, 5}}));
    for (int x = 3; x <= 6; ++x)
        for (int y = 3; y <= 6; ++y)
            EXPECT_EQ(grid[x][y], (x >= 4 && x <= 5 && y >= 4 && y <= 5 ? fill : ArenaCell{219, 9}))
                << x << "," << y;
    EXPECT_EQ(ScreenDump(), screenBefore);

    // The region is the fill now: pouring it again writes nothing.
    EXPECT_EQ(FillRegion(grid, 5, 5, fill).count, 0);
}

} // namespace
