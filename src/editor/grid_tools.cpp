#include "editor/grid_tools.h"

namespace {

void Write(Arena& grid, GridChange& change, int x, int y, ArenaCell cell) {
    grid[x][y] = cell;
    change.cells[static_cast<size_t>(change.count++)] =
        Position{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
}

} // namespace

GridChange PutPiece(Arena& grid, int x, int y, ArenaCell piece) {
    GridChange change;
    Write(grid, change, x, y, piece);
    return change;
}

GridChange EraseAt(Arena& grid, int x, int y) {
    GridChange change;
    Write(grid, change, x, y, ArenaCell{' ', grid[x][y].attr});
    return change;
}

GridChange FillRegion(Arena& grid, int x, int y, ArenaCell fill) {
    GridChange change;
    const ArenaCell target = grid[x][y];
    if (target == fill) return change;
    // A blank region is one region whatever the colours of its blanks.
    auto matches = [&](const ArenaCell& cell) {
        return target.glyph == ' ' ? cell.glyph == ' ' : cell == target;
    };
    // The cells written so far are also the queue of cells whose neighbours are still to look at.
    ArenaGrid<bool> filled{};
    filled[x][y] = true;
    Write(grid, change, x, y, fill);
    for (int head = 0; head < change.count; ++head) {
        const Position p = change.cells[static_cast<size_t>(head)];
        for (Direction d : {DIR_UP, DIR_LEFT, DIR_DOWN, DIR_RIGHT}) {
            const int nx = p.x + DIR_DX[d];
            const int ny = p.y + DIR_DY[d];
            if (OnGrid(nx, ny) && !filled[nx][ny] && matches(grid[nx][ny])) {
                filled[nx][ny] = true;
                Write(grid, change, nx, ny, fill);
            }
        }
    }
    return change;
}
