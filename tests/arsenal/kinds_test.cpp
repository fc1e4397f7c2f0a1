#include <gtest/gtest.h>

#include "arsenal/kinds.h"
#include "console/console.h"

#include <string>

// The kinds as the players meet them: in the shop, the Random upgrade and the item display.
TEST(ArsenalKindsTest, EveryKindHasItsNameClassPriceAwardAndIcon) {
    struct Row {
        const char* name;
        bool weapon;
        int price;
        const char* award;
        int adds;
        const char* icon1; // player 1's icon in UTF-8, "" when never shown
        int colour1;
        const char* icon2;
        int colour2;
    } rows[ARSENAL_KINDS + 1] = {
        {},
        {"Stinger", true, 4, "Stinger x5", 5, "■", 11, "■", 10},
        {"Laser", true, 5, "Laser x3", 3, "-", 11, "-", 10},
        {"Smasher", true, 10, "Smasher x3", 3, "►", 11, "◄", 10},
        {"Blocker", true, 15, "Blocker x3", 3, "█", 9, "█", 9},
        {"Tripper", true, 20, "Tripper x2", 2, "☼", 4, "☼", 4},
        {"Atomizer", true, 30, "Atomizer x2", 2, "*", 14, "*", 14},
        {"Bogger", true, 35, "Bogger x2", 2, "*", 12, "*", 12},
        {"Reverser", true, 40, "Reverser", 1, "*", 13, "*", 13},
        {"Freezer", true, 60, "Freezer", 1, "*", 15, "*", 15},
        {"Cloaker", true, 70, "Cloaker", 1, "*", 1, "*", 1},
        {"Food", false, 10, "Food x4", 4, "|", 12, "|", 12},
        {"Boost", false, 15, "Boost x2", 2, "|", 15, "|", 15},
        {"Autopilot", false, 20, "Autopilot", 1, "|", 3, "|", 2},
        {"Defrost", false, 25, "Defrost", 1, "|", 14, "|", 14},
        {"Wormhole", false, 25, "Wormhole x2", 2, "§", 9, "§", 9},
        {"Shield", false, 35, "Shield", 1, "", 0, "", 0},
        {"Phaseshift", false, 40, "Phaseshift", 1, "|", 9, "|", 9},
        {"Immunity", false, 50, "Immunity", 1, "|", 13, "|", 13},
        {"Buddyworm", false, 70, "Buddyworm", 1, "@", 3, "@", 2},
        {"Crosshairs", false, 100, "Crosshairs", 1, "", 0, "", 0},
    };
    for (int k = 1; k <= ARSENAL_KINDS; ++k) {
        const Row& r = rows[k];
        const ArsenalKindInfo& info = ARSENAL_TABLE[k];
        EXPECT_EQ(info.name, r.name) << k;
        EXPECT_EQ(IsWeapon(k), r.weapon) << k;
        EXPECT_EQ(info.price, r.price) << k;
        EXPECT_EQ(info.upgradeText, r.award) << k;
        EXPECT_EQ(info.upgradeAmount, r.adds) << k;
        EXPECT_EQ(info.shown, *r.icon1 != '\0') << k;
        EXPECT_EQ(KindCap(k), k == KIND_CROSSHAIRS ? 1 : 30) << k;
        if (!info.shown) continue;
        EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(KindIconGlyph(k, 1)))), r.icon1)
            << k;
        EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(KindIconGlyph(k, 2)))), r.icon2)
            << k;
        EXPECT_EQ(KindIconColour(k, 1), r.colour1) << k;
        EXPECT_EQ(KindIconColour(k, 2), r.colour2) << k;
    }
}
