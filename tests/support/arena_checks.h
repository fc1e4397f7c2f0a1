// Helpers of the level tests: a glyph written as UTF-8, and the first arena cell where two arenas
// differ.
#pragma once

#include "console/console.h"
#include "world/match_state.h"

#include <cstdint>
#include <string>
#include <string_view>

// The code page 437 byte of one glyph written as UTF-8.
inline uint8_t G(std::string_view utf8) {
    return static_cast<uint8_t>(Cp(utf8)[0]);
}

// "" when the 80 by 45 cells agree, else the first cell that differs.
inline std::string Difference(const Arena& got, const Arena& want) {
    for (int y = 1; y <= 45; ++y)
        for (int x = 1; x <= 80; ++x)
            if (!(got[x][y] == want[x][y]))
                return "(" + std::to_string(x) + "," + std::to_string(y) + ") holds " +
                       std::to_string(got[x][y].glyph) + "/" + std::to_string(got[x][y].attr) +
                       ", not " + std::to_string(want[x][y].glyph) + "/" +
                       std::to_string(want[x][y].attr);
    return "";
}
