#include "arsenal/item_display.h"

#include "arsenal/kinds.h"
#include "world/cell_drawing.h"
#include "world/match_state.h"

#include <algorithm>
#include <array>

namespace {

constexpr int NAME_ROW = 46;
constexpr int ICON_ROW_1 = 47;
constexpr int ICON_ROW_2 = 48;
constexpr int NAME_WIDTH = 10;
constexpr int ICONS_PER_ROW = 15;
constexpr int ICONS_MAX = 2 * ICONS_PER_ROW;
// Player 1's name ends in column 12 and his icons follow column 1; player 2's name starts in
// column 69 and his icons follow column 64.
constexpr std::array<int, 3> NAME_FIELD_X = {0, 3, 69};
constexpr std::array<int, 3> ICON_BASE_X = {0, 1, 64};
constexpr int PLAYER1_NAME_END = 12;

struct Glyph {
    uint8_t glyph = ' ';
    uint8_t colour = COLOUR_LIGHT_GREY;
};

// Writes the cells of the display in turn as PutScreenGlyph does, with less work for a run of
// cells: the colour is set only when it differs from the cell before (on black, the attribute a
// colour gives does not depend on anything set earlier), and the cursor is moved only when the
// last write did not leave it on the cell.
struct DisplayWriter {
    int colour = -1;
    [[gnu::always_inline]] void Put(int x, int y, const Glyph& g) {
        if (g.colour != colour) {
            SetTextBackground(COLOUR_BLACK);
            SetTextColor(g.colour);
            colour = g.colour;
        }
        if (CellAt(x, y) == ScreenCell{g.glyph, Console.textAttr}) return;
        if (Console.cursorX != x || Console.cursorY != y) GotoXY(x, y);
        Write(static_cast<char>(g.glyph));
    }
};

} // namespace

uint8_t LaserColour(int recharge, int p) {
    if (recharge <= 0) return WORM_COLOUR[p];
    if (recharge <= 2) return COLOUR_LIGHT_RED;
    if (recharge <= 4) return COLOUR_RED;
    return COLOUR_DARK_GREY;
}

void DrawItemDisplay(int p) {
    const Arsenal& a = Match.arsenal[p];
    const int kind = a.selected;
    const int count = kind >= 1 && kind <= ARSENAL_KINDS ? a.count[kind] : 0;
    const bool laser = kind == KIND_LASER;
    const uint8_t laserColour = LaserColour(Match.worm[p].laserRecharge, p);

    // The whole display is composed first and only the cells that change are written.
    std::array<Glyph, NAME_WIDTH> name{};
    int icons = 0; // the icons shown, from the first cell on
    Glyph icon;
    if (count > 0) {
        const std::string_view text = ARSENAL_TABLE[kind].name;
        const uint8_t colour = laser ? laserColour : WORM_COLOUR[p];
        const int start = p == 1 ? PLAYER1_NAME_END + 1 - static_cast<int>(text.size()) : 69;
        for (size_t i = 0; i < text.size(); ++i) {
            const int at = start + static_cast<int>(i) - NAME_FIELD_X[p];
            if (at >= 0 && at < NAME_WIDTH)
                name[static_cast<size_t>(at)] = Glyph{static_cast<uint8_t>(text[i]), colour};
        }
        if (ARSENAL_TABLE[kind].shown) {
            icon = Glyph{KindIconGlyph(kind, p), laser ? laserColour : KindIconColour(kind, p)};
            icons = std::min(count, ICONS_MAX);
        }
    }
    DisplayWriter out;
    for (int i = 0; i < NAME_WIDTH; ++i)
        out.Put(NAME_FIELD_X[p] + i, NAME_ROW, name[static_cast<size_t>(i)]);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < ICONS_PER_ROW; ++i)
            out.Put(ICON_BASE_X[p] + 1 + i, ICON_ROW_1 + row,
                    row * ICONS_PER_ROW + i < icons ? icon : Glyph{});
}
