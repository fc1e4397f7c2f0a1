// The twenty item kinds as one table: what the item display, the Random upgrade award, the shop,
// the computer player and the manual all read, so a name, price, cap, description, icon or the
// computer's chance to use it is written down once.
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

// A value for each SkillLevel 1 to 4 (index 0 unused).
using BySkill = std::array<int, 5>;

// Everything that is a fact of one kind; the code reads it from the kind's row.
struct ArsenalKindInfo {
    std::string_view name;
    ItemClass itemClass;
    int16_t price;                // of one item in the upgrade shop; half of it back on a sale
    uint8_t cap;                  // the most items of the kind a player holds
    std::string_view description; // the shop's line about it
    // The computer's chance in 100 to use the selected item when its moment has come (a good shot
    // at its target, the worm bogged for a Boost, frozen for a Defrost, stuck for a Wormhole or a
    // Phaseshift, a calm level for a Buddyworm; for the Blocker and Tripper at any time), by
    // skill. All zero where the chance is worked out from the worms (Freezer, Food, Immunity) or
    // the kind is never selected (Shield, Crosshairs).
    BySkill useChance;
    std::string_view upgradeText; // the Random upgrade award's text
    uint8_t upgradeAmount;        // what one award adds (Crosshairs: sets 1)
    bool shown;                   // drawn in the item display (not the Shield and Crosshairs)
    uint8_t icon;                 // code page 437 glyph, or ICON_SMASHER_GLYPH
    uint8_t iconColour;           // console colour, or ICON_PLAYER_COLOUR / ICON_PLAYER_DARK
};

namespace kinds_detail {
constexpr ItemClass W = ItemClass::Weapon;
constexpr ItemClass D = ItemClass::Device;
constexpr uint8_t CAP = ITEM_CAP;
constexpr uint8_t ONE = CROSSHAIRS_CAP;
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

// Indexed by ArsenalKind 1-20; entry 0 is unused. Each kind is one row of two lines: name, class,
// price, cap, the shop's description, the computer's use chance by skill; the award's text and
// amount, shown in the item display, icon glyph and colour.
// clang-format off
inline constexpr std::array<ArsenalKindInfo, ARSENAL_KINDS + 1> TABLE = {{
    {"", W, 0, 0, "", {}, "", 0, false, 0, 0},
    {"Stinger",    W, 4,   CAP, "Hit worm loses one length",        {0, 25, 50, 90, 0},
     "Stinger x5",  5, true,  GLYPH_SQUARE,       ICON_PLAYER_COLOUR},
    {"Laser",      W, 5,   CAP, "Hit worm loses one length",        {0, 25, 50, 90, 0},
     "Laser x3",    3, true,  GLYPH_DASH,         ICON_PLAYER_COLOUR},
    {"Smasher",    W, 10,  CAP, "Destroys walls",                   {0, 40, 60, 80, 0},
     "Smasher x3",  3, true,  ICON_SMASHER_GLYPH, ICON_PLAYER_COLOUR},
    {"Blocker",    W, 15,  CAP, "Creates a solid block",            {0, 2, 1, 0, 0},
     "Blocker x3",  3, true,  GLYPH_BLOCK,        C(COLOUR_LIGHT_BLUE)},
    {"Tripper",    W, 20,  CAP, "Proximity mine",                   {0, 2, 1, 0, 0},
     "Tripper x2",  2, true,  GLYPH_SUN,          C(COLOUR_RED)},
    {"Atomizer",   W, 30,  CAP, "Hit worm loses four length",       {0, 25, 50, 80, 0},
     "Atomizer x2", 2, true,  GLYPH_STAR,         C(COLOUR_YELLOW)},
    {"Bogger",     W, 35,  CAP, "Hit worm moves slower",            {0, 25, 50, 80, 0},
     "Bogger x2",   2, true,  GLYPH_STAR,         C(COLOUR_LIGHT_RED)},
    {"Reverser",   W, 40,  CAP, "Hit worm's controls are reversed", {0, 25, 50, 80, 0},
     "Reverser",    1, true,  GLYPH_STAR,         C(COLOUR_LIGHT_MAGENTA)},
    {"Freezer",    W, 60,  CAP, "Hit worm freezes",                 {},
     "Freezer",     1, true,  GLYPH_STAR,         C(COLOUR_WHITE)},
    {"Cloaker",    W, 70,  CAP, "Hit worm becomes invisible",       {0, 25, 50, 80, 0},
     "Cloaker",     1, true,  GLYPH_STAR,         C(COLOUR_BLUE)},
    {"Food",       D, 10,  CAP, "Adds one to your length",          {},
     "Food x4",     4, true,  GLYPH_BAR,          C(COLOUR_LIGHT_RED)},
    {"Boost",      D, 15,  CAP, "Your worm moves faster",           {0, 25, 50, 100, 0},
     "Boost x2",    2, true,  GLYPH_BAR,          C(COLOUR_WHITE)},
    {"Autopilot",  D, 20,  CAP, "Computer controls your worm",      {0, 0, 0, 0, 0},
     "Autopilot",   1, true,  GLYPH_BAR,          ICON_PLAYER_DARK},
    {"Defrost",    D, 25,  CAP, "Unfreezes a frozen worm",          {0, 25, 50, 100, 100},
     "Defrost",     1, true,  GLYPH_BAR,          C(COLOUR_YELLOW)},
    {"Wormhole",   D, 25,  CAP, "Creates a shortcut",               {0, 25, 50, 100, 0},
     "Wormhole x2", 2, true,  GLYPH_SECTION,      C(COLOUR_LIGHT_BLUE)},
    {"Shield",     D, 35,  CAP, "Protects against crash",           {},
     "Shield",      1, false, 0,                  0},
    {"Phaseshift", D, 40,  CAP, "Pass through walls",               {0, 25, 50, 100, 0},
     "Phaseshift",  1, true,  GLYPH_BAR,          C(COLOUR_LIGHT_BLUE)},
    {"Immunity",   D, 50,  CAP, "Immunity to weapon's fire",        {},
     "Immunity",    1, true,  GLYPH_BAR,          C(COLOUR_LIGHT_MAGENTA)},
    {"Buddyworm",  D, 70,  CAP, "A new worm will assist you",       {0, 25, 50, 100, 0},
     "Buddyworm",   1, true,  GLYPH_AT,           ICON_PLAYER_DARK},
    {"Crosshairs", D, 100, ONE, "Targeting aid",                    {},
     "Crosshairs",  1, false, 0,                  0},
}};
// clang-format on
} // namespace kinds_detail

inline constexpr const std::array<ArsenalKindInfo, ARSENAL_KINDS + 1>& ARSENAL_TABLE =
    kinds_detail::TABLE;

// The Laser's icon colour is not fixed: it follows laserRecharge (LaserColour).
inline bool IsWeapon(int kind) {
    return ARSENAL_TABLE[kind].itemClass == ItemClass::Weapon;
}
// The most items of this kind a player may hold: 30, Crosshairs 1.
inline int KindCap(int kind) {
    return ARSENAL_TABLE[kind].cap;
}
// What one item of the kind costs in the upgrade shop.
inline int KindPrice(int kind) {
    return ARSENAL_TABLE[kind].price;
}
// The icon glyph and colour of kind for player p (1 or 2); the Laser's colour is the player's
// colour here, the item display colours it by its recharge.
uint8_t KindIconGlyph(int kind, int p);
uint8_t KindIconColour(int kind, int p);
