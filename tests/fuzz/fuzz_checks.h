// Shared by the fuzz targets: a failed check aborts with its reason, so that libFuzzer keeps the
// input, and the checks on a decoded level grid.
#pragma once

#include "levels/level_file.h"
#include "world/match_state.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline bool SameCells(const Arena& a, const Arena& b) {
    for (int x = 1; x <= ARENA_WIDTH; ++x)
        if (std::memcmp(&a[x][1], &b[x][1], ARENA_HEIGHT * sizeof(ArenaCell)) != 0) return false;
    return true;
}

// Every decoded cell is a piece in colour 1-15 (column 0 and row 0 of the grid are unused), and,
// with roundTrip, the grid survives encoding and decoding.
inline void CheckGrid(const Arena& grid, bool roundTrip = true) {
    static const std::array<bool, 256> piece = [] {
        std::array<bool, 256> table{};
        for (int code = 1; code <= PIECE_COUNT; ++code) table[PieceCodeToGlyph(code)] = true;
        return table;
    }();
    for (int x = 1; x <= ARENA_WIDTH; ++x) {
        const ArenaCell* column = grid[x].data();
        for (int y = 1; y <= ARENA_HEIGHT; ++y) {
            Check(piece[column[y].glyph], "a cell that is no piece");
            Check(column[y].attr >= 1 && column[y].attr <= 15, "a colour outside 1-15");
        }
    }
    if (!roundTrip) return;
    std::string body = EncodeLevelText(grid);
    Check(body.size() <= 2 * static_cast<size_t>(ARENA_CELLS), "a body longer than 7200");
    Arena back;
    for (auto& column : back) column.fill(ArenaCell{219, 4});
    DecodeLevelText(body, back);
    Check(SameCells(back, grid), "encoding does not decode back");
}
