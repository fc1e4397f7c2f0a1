#include "console/platform.h"
#include "harness.h"
#include "options_fixture.h"
#include "setup/game_options.h"
#include "setup/level_select.h"
#include "shell/main_menu.h"
#include "shell/program.h"
#include "shell/title.h"

#include <string>

namespace {

using MatchFromMenuTest = FileTest;

bool MenuShown() {
    return ScreenText(36, 15, 10) == "START GAME" && ScreenText(39, 35, 4) == "QUIT" &&
           ScreenText(35, 8, 12) != "GAME OPTIONS";
}

// The whole road of a match: START GAME on the menu, "Start game" on the options screen, one
// level played by two computer players, its results, and back to the menu, which then quits.
TEST_F(MatchFromMenuTest, StartGamePlaysALevelShowsTheResultsAndComesBackToTheMenu) {
    ResetGameOptions();
    ResetLevelSelection();
    ResetMenuState();
    // Two computer players, speed 10, a goal of 10 points, a single game on "Level 2 ".
    std::string file = OptionsFile(
        {"0",  "2",  "1",      "1", "1", "10", "10", "10", "0", "1",   "1", "1", "UP", "DO",
         "LE", "RI", "RETURN", "+", "-", "E",  "X",  "S",  "F", "TAB", "Q", "A", "1",  "Level 2 "});
    PutFile("KS3.OPT", file);

    int optionsScreens = 0, levelStarts = 0, goalsReached = 0, resultScreens = 0,
        menusAfterMatch = 0;
    bool matchOver = false;
    MemoryPlatform.keyFeeder = [&](int& key, bool blocking, uint64_t) {
        if (!blocking) return false;
        std::string screen = ScreenDump();
        if (MenuShown()) {
            if (matchOver) ++menusAfterMatch;
            // START GAME first; after the match up to QUIT and out.
            key = !matchOver ? ' ' : Menu.selected == MENU_QUIT ? ' ' : PLATFORM_EXTENDED + SCAN_UP;
            return true;
        }
        if (ScreenText(35, 8, 12) == "GAME OPTIONS" && ScreenText(9, 13, 10) == "Start game") {
            ++optionsScreens;
            EXPECT_EQ(ScreenText(61, 28, 8), "Level 2 ");
            EXPECT_EQ(ScreenAttr(61, 28) & 15, 3); // the level under the cursor
            key = ' ';
            return true;
        }
        if (screen.find("Press SPACE to start game...") != std::string::npos) ++levelStarts;
        // The computer players steer to the bonus: one of them reaches the goal of 10 points.
        // (Unsteered, worm 1 drives straight into the wall in column 24 in the 24th tick.)
        if (screen.find("Level completed!") != std::string::npos) ++goalsReached;
        if (screen.find("W O N") != std::string::npos ||
            screen.find("TIED GAME") != std::string::npos) {
            ++resultScreens;
            EXPECT_EQ(screen.find("TIED GAME"), std::string::npos);
            matchOver = true;
            EXPECT_NE(screen.find("Level 2"), std::string::npos); // the level that was chosen
        }
        key = ' ';
        return true;
    };
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(optionsScreens, 1);
    EXPECT_EQ(levelStarts, 1);
    EXPECT_EQ(goalsReached, 1);
    EXPECT_GE(resultScreens, 1);
    EXPECT_EQ(menusAfterMatch, 2); // UP wraps from START GAME to QUIT, then SPACE
    EXPECT_EQ(GetFile("KS3.OPT"), file);
}

} // namespace
