#include "shell/title.h"

#include "console/console.h"
#include "console/widgets.h"

#include <array>
#include <cstdlib>

void ScatterDots() {
    constexpr int BAND_SIZE = TITLE_DOT_COUNT / 2;
    for (int i = 0; i < TITLE_DOT_COUNT; ++i) {
        int bandStart = i < BAND_SIZE ? 0 : BAND_SIZE;
        int firstColumn = i < BAND_SIZE ? 1 : 59;
        DotPosition candidate;
        bool acceptable = false;
        while (!acceptable) {
            candidate.x = Random(22) + firstColumn;
            candidate.y = Random(40) + 3;
            acceptable = true;
            for (int j = bandStart; j < i; ++j) {
                const DotPosition& dot = Title.dots[static_cast<size_t>(j)];
                if ((dot.x == candidate.x && std::abs(dot.y - candidate.y) <= 1) ||
                    (dot.y == candidate.y && std::abs(dot.x - candidate.x) <= 1))
                    acceptable = false;
            }
        }
        Title.dots[static_cast<size_t>(i)] = candidate;
    }
}

namespace {

// One cell of the banner: its column (0-23) and row (0-2) within the art.
struct LogoCell {
    int column = -1;
    int row = 0;
};

using LogoStep = std::array<LogoCell, 3>;

// The order in which the logo's outline is traced, letter by letter: each step continues the lines
// of the one before, and where a line branches the branches grow together. Unused slots have
// column -1.
constexpr std::array<LogoStep, 32> LOGO_STEPS = {{
    // K: the stem from the top down, then both arms out of its middle
    {{{0, 0}}},
    {{{0, 1}}},
    {{{0, 2}, {1, 1}}},
    {{{1, 2}, {2, 1}}},
    {{{2, 2}, {2, 0}}},
    // e: from the middle bar up, down and right
    {{{4, 1}}},
    {{{4, 0}, {4, 2}, {5, 1}}},
    {{{5, 0}, {5, 2}}},
    // s: one stroke from its top left
    {{{7, 0}}},
    {{{8, 0}, {7, 1}}},
    {{{8, 1}}},
    {{{8, 2}}},
    {{{7, 2}}},
    // t: the cross, the stem and its foot
    {{{10, 0}}},
    {{{11, 0}, {10, 1}}},
    {{{10, 2}}},
    {{{11, 2}}},
    // r
    {{{13, 0}}},
    {{{14, 0}, {13, 1}}},
    {{{13, 2}}},
    // i: from the middle to both ends
    {{{16, 1}}},
    {{{16, 0}, {16, 2}}},
    // o: both sides round from the top left
    {{{18, 0}}},
    {{{19, 0}, {18, 1}}},
    {{{19, 1}, {18, 2}}},
    {{{19, 2}}},
    // n: the left leg, the arch and the right leg
    {{{21, 1}}},
    {{{21, 0}, {21, 2}}},
    {{{22, 0}}},
    {{{23, 0}}},
    {{{23, 1}}},
    {{{23, 2}}},
}};

constexpr int LOGO_ROW = 6;

} // namespace

void AnimateLogo() {
    SetTextColor(COLOUR_LIGHT_BLUE);
    const auto& art = BannerArt();
    for (const LogoStep& step : LOGO_STEPS) {
        Delay(50);
        for (const LogoCell& cell : step) {
            if (cell.column < 0) continue;
            GotoXY(BANNER_COLUMN + cell.column, LOGO_ROW + cell.row);
            Write(art[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.column)]);
        }
    }
    Delay(400);
    constexpr std::array<int, 6> FLASH = {1, 1, 11, 15, 11, 9};
    for (size_t i = 0; i < FLASH.size(); ++i) {
        SetTextColor(FLASH[i]);
        WriteXY(BANNER_DIGIT_COLUMN, LOGO_ROW + 1, "3");
        Delay(i + 1 < FLASH.size() ? 50 : 250);
    }
}
