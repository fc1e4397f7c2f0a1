// The twenty item kinds as one table: what the item display, the Random upgrade award, the shop,
// the computer player and the manual all read, so a name, price or icon is written down once.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "world/match_state.h"

enum class ItemClass : uint8_t { Weapon, Device };

// A colour of the kinds table that depends on the player: his own colour (11 or 10), or his dark
// colour (3 or 2). Any other value is the fixed console colour.
constexpr uint8_t ICON_PLAYER_COLOUR = 0xF0;
constexpr uint8_t ICON_PLAYER_DARK = 0xF1;
// The glyph of an icon that depends on the player: the Smasher's ► for player 1, ◄ for player 2.
constexpr uint8_t ICON_SMASHER_GLYPH = 0;

struct ArsenalKindInfo {
    std::string_view name;
    ItemClass itemClass;
    int16_t price;
    std::string_view upgradeText; // the Random upgrade award's text
    uint8_t upgradeAmount;        // what one award adds (Crosshairs: sets 1)
    bool shown;                   // drawn in the item display (not the Shield and Crosshairs)
    uint8_t icon;                 // code page 437 glyph, or ICON_SMASHER_GLYPH
    uint8_t iconColour;           // console colour, or ICON_PLAYER_COLOUR / ICON_PLAYER_DARK
};

namespace kinds_detail {
constexpr ItemClass W = ItemClass::Weapon;
constexpr ItemClass D = ItemClass::Device;
constexpr uint8_t GLYPH_SQUARE = 254;
constexpr uint8_t GLYPH_DASH = 45;
constexpr uint8_t GLYPH_BLOCK = 219;
constexpr uint8_t GLYPH_STAR = 42;
constexpr uint8_t GLYPH_BAR = 124;
constexpr uint8_t GLYPH_SECTION = 21;
constexpr uint8_t GLYPH_AT = 64;
constexpr uint8_t GLYPH_POINTER_RIGHT = 16;
constexpr uint8_t GLYPH_POINTER_LEFT = 17;
constexpr uint8_t C(int colour) {
    return static_cast<uint8_t>(colour);
}
} // namespace kinds_detail

// Indexed by ArsenalKind 1-20; entry 0 is unused.
inline constexpr std::array<ArsenalKindInfo, ARSENAL_KINDS + 1> ARSENAL_TABLE = {{
    {"", kinds_detail::W, 0, "", 0, false, 0, 0},
    {"Stinger", kinds_detail::W, 4, "Stinger x5", 5, true, kinds_detail::GLYPH_SQUARE,
     ICON_PLAYER_COLOUR},
    {"Laser", kinds_detail::W, 5, "Laser x3", 3, true, kinds_detail::GLYPH_DASH,
     ICON_PLAYER_COLOUR},
    {"Smasher", kinds_detail::W, 10, "Smasher x3", 3, true, ICON_SMASHER_GLYPH, ICON_PLAYER_COLOUR},
    {"Blocker", kinds_detail::W, 15, "Blocker x3", 3, true, kinds_detail::GLYPH_BLOCK,
     kinds_detail::C(COLOUR_LIGHT_BLUE)},
    {"Tripper", kinds_detail::W, 20, "Tripper x2", 2, true, GLYPH_SUN, kinds_detail::C(COLOUR_RED)},
    {"Atomizer", kinds_detail::W, 30, "Atomizer x2", 2, true, kinds_detail::GLYPH_STAR,
     kinds_detail::C(COLOUR_YELLOW)},
    {"Bogger", kinds_detail::W, 35, "Bogger x2", 2, true, kinds_detail::GLYPH_STAR,
     kinds_detail::C(COLOUR_LIGHT_RED)},
    {"Reverser", kinds_detail::W, 40, "Reverser", 1, true, kinds_detail::GLYPH_STAR,
     kinds_detail::C(COLOUR_LIGHT_MAGENTA)},
    {"Freezer", kinds_detail::W, 60, "Freezer", 1, true, kinds_detail::GLYPH_STAR,
     kinds_detail::C(COLOUR_WHITE)},
    {"Cloaker", kinds_detail::W, 70, "Cloaker", 1, true, kinds_detail::GLYPH_STAR,
     kinds_detail::C(COLOUR_BLUE)},
    {"Food", kinds_detail::D, 10, "Food x4", 4, true, kinds_detail::GLYPH_BAR,
     kinds_detail::C(COLOUR_LIGHT_RED)},
    {"Boost", kinds_detail::D, 15, "Boost x2", 2, true, kinds_detail::GLYPH_BAR,
     kinds_detail::C(COLOUR_WHITE)},
    {"Autopilot", kinds_detail::D, 20, "Autopilot", 1, true, kinds_detail::GLYPH_BAR,
     ICON_PLAYER_DARK},
    {"Defrost", kinds_detail::D, 25, "Defrost", 1, true, kinds_detail::GLYPH_BAR,
     kinds_detail::C(COLOUR_YELLOW)},
    {"Wormhole", kinds_detail::D, 25, "Wormhole x2", 2, true, kinds_detail::GLYPH_SECTION,
     kinds_detail::C(COLOUR_LIGHT_BLUE)},
    {"Shield", kinds_detail::D, 35, "Shield", 1, false, 0, 0},
    {"Phaseshift", kinds_detail::D, 40, "Phaseshift", 1, true, kinds_detail::GLYPH_BAR,
     kinds_detail::C(COLOUR_LIGHT_BLUE)},
    {"Immunity", kinds_detail::D, 50, "Immunity", 1, true, kinds_detail::GLYPH_BAR,
     kinds_detail::C(COLOUR_LIGHT_MAGENTA)},
    {"Buddyworm", kinds_detail::D, 70, "Buddyworm", 1, true, kinds_detail::GLYPH_AT,
     ICON_PLAYER_DARK},
    {"Crosshairs", kinds_detail::D, 100, "Crosshairs", 1, false, 0, 0},
}};

// The prices the match driver copies into Match.prices are the table's.
constexpr bool PricesMatchTable() {
    for (int k = 1; k <= ARSENAL_KINDS; ++k)
        if (ARSENAL_TABLE[k].price != ARSENAL_PRICE[k]) return false;
    return true;
}
static_assert(PricesMatchTable());

// The Laser's icon colour is not fixed: it follows laserRecharge (LaserColour).
inline bool IsWeapon(int kind) {
    return ARSENAL_TABLE[kind].itemClass == ItemClass::Weapon;
}
// The most items of this kind a player may hold: 30, Crosshairs 1.
inline int KindCap(int kind) {
    return kind == KIND_CROSSHAIRS ? CROSSHAIRS_CAP : ITEM_CAP;
}
// The icon glyph and colour of kind for player p (1 or 2); the Laser's colour is the player's
// colour here, the item display colours it by its recharge.
uint8_t KindIconGlyph(int kind, int p);
uint8_t KindIconColour(int kind, int p);
