#include "editor/level_manager.h"

#include "console/files.h"
#include "levels/build_arena.h"
#include "setup/level_select.h"

#include "../setup/fixtures.h"
#include "editor_fixture.h"

#include <filesystem>

namespace {

class ManagerTest : public EditorFileTest {
  protected:
    // Level files L01.LVL ... of the empty level.
    static void MakeLevels(int count) {
        for (int i = 1; i <= count; ++i)
            PutLevel((i < 10 ? "L0" : "L") + std::to_string(i) + ".LVL", EmptyLevel());
    }
    // The selection bracket around list row k of a shot, with the name in cyan.
    bool BracketAt(size_t shot, int k) const {
        int y = 13 + 2 * k;
        return ShotText(shot, 21, y, 3) == "─┤ " &&
               ShotText(shot, 22, y - 1, 12) == "┌──      ──┐" &&
               ShotText(shot, 33, y, 2) == "├─" && ShotFg(shot, 22, y - 1) == COLOUR_WHITE &&
               ShotFg(shot, 23, y - 1) == COLOUR_LIGHT_GREY &&
               ShotFg(shot, 24, y + 1) == COLOUR_DARK_GREY && ShotFg(shot, 24, y) == COLOUR_CYAN;
    }
    // The menu texts and panel sides that the boxes cover.
    bool MenuIntact(size_t shot) const {
        return ShotText(shot, 45, 19, 16) == "F3: delete level" &&
               ShotText(shot, 45, 21, 16) == "F4: rename level" &&
               ShotText(shot, 45, 23, 14) == "F5: copy level" &&
               ShotText(shot, 42, 26, 22) == "└────────────────────┘" &&
               ShotText(shot, 37, 19, 1) == "│" && ShotFg(shot, 37, 19) == COLOUR_LIGHT_BLUE &&
               ShotFg(shot, 37, 20) == COLOUR_BLUE && ShotFg(shot, 42, 23) == COLOUR_BLUE &&
               ShotText(shot, 42, 25, 1) == "│" && ShotText(shot, 37, 21, 1) == " ";
    }
};

TEST_F(ManagerTest, AnEmptyDirectoryOffersOnlyANewLevel) {
    Manage({{K_F2, K_F3, K_F4, K_F5},
            // The name typed in lower case, with blanks, punctuation and a ninth character.
            Keys{K_F1} + Chars("ma ze.-12345") + Keys{K_ENTER},
            {K_ESC}});
    // The screen, and no box or list after F2-F5.
    EXPECT_EQ(ShotText(0, 35, 8, 12), "LEVEL EDITOR");
    EXPECT_EQ(ShotFg(0, 35, 8), COLOUR_WHITE);
    EXPECT_NE(ShotText(0, 28, 2, 24), std::string(24, ' ')); // the banner
    EXPECT_EQ(ShotText(0, 18, 12, 46), "┌───── Levels ─────┐    ┌─────── Menu ───────┐");
    EXPECT_EQ(ShotFg(0, 18, 12), COLOUR_LIGHT_BLUE);
    EXPECT_EQ(ShotFg(0, 25, 12), COLOUR_WHITE);
    EXPECT_EQ(ShotText(0, 18, 44, 46), "└──────────────────┘    └────────────────────┘");
    EXPECT_EQ(ShotText(0, 42, 30, 22), "┌─── Subdirectory ───┐");
    EXPECT_EQ(ShotFg(0, 47, 30), COLOUR_WHITE);
    // The side walls fade: light blue, one blue cell, nothing.
    for (auto [x, y, fg] : {std::tuple{18, 19, COLOUR_LIGHT_BLUE},
                            {18, 20, COLOUR_BLUE},
                            {37, 36, COLOUR_BLUE},
                            {63, 14, COLOUR_LIGHT_BLUE},
                            {63, 15, COLOUR_BLUE},
                            {42, 33, COLOUR_BLUE},
                            {63, 43, COLOUR_LIGHT_BLUE}}) {
        EXPECT_EQ(ShotText(0, x, y, 1), "│") << x << "," << y;
        EXPECT_EQ(ShotFg(0, x, y), fg) << x << "," << y;
    }
    EXPECT_EQ(ShotText(0, 18, 21, 1) + ShotText(0, 63, 16, 1) + ShotText(0, 42, 34, 1), "   ");
    EXPECT_EQ(ShotText(0, 45, 15, 13), "F1: new level");
    EXPECT_EQ(ShotText(0, 45, 17, 14), "F2: edit level");
    EXPECT_TRUE(MenuIntact(0));
    EXPECT_EQ(ShotText(0, 45, 36, 18), "press F6 and enter");
    EXPECT_EQ(ShotFg(0, 45, 36), COLOUR_LIGHT_GREY);
    EXPECT_EQ(ShotFg(0, 51, 36), COLOUR_WHITE);
    EXPECT_EQ(ShotText(0, 47, 40, 12), "┌──────────┐");
    EXPECT_EQ(ShotText(0, 47, 41, 12), "│          │");
    EXPECT_EQ(ShotText(0, 25, 47, 31), "Use '↑' and '↓' to select level");
    EXPECT_EQ(ShotText(0, 23, 49, 36), "Press ESC to return to the main menu");
    for (int y = 14; y <= 42; ++y) EXPECT_EQ(ShotText(0, 21, y, 15), std::string(15, ' ')) << y;

    EXPECT_TRUE(Exists("MAZE1234.LVL"));
    EXPECT_EQ(Difference(LevelOnDisk("MAZE1234.LVL"), EmptyLevel()), "");
    EXPECT_FALSE(Exists("KS3.TMP"));
    EXPECT_EQ(ListName(1, 1), "MAZE1234");
    EXPECT_TRUE(BracketAt(1, 1));
    EXPECT_EQ(LevelManager.fileCount, 1);
    // ESC leaves a cleared screen.
    EXPECT_EQ(ScreenText(1, 8, 80), std::string(80, ' '));
}

TEST_F(ManagerTest, OrdinaryLevelFilesAreListedByTheirUpperCaseNamesInCodeOrder) {
    for (const char* name : {"b.lvl", "A.LVL", "AB1.LVL", "LONGNAME1.LVL", "a-2.Lvl"})
        PutLevel(name, EmptyLevel());
    PutFile("NOTES.TXT", "x");
    PutFile(".HIDDEN.LVL", "x");
    std::filesystem::create_directory("DIR.LVL");
    std::filesystem::create_symlink("A.LVL", "LINK.LVL");
    Manage({{}, {K_ESC}});
    std::vector<std::string> listed;
    for (int k = 1; k <= 6; ++k) listed.push_back(ListName(0, k));
    EXPECT_EQ(listed, (std::vector<std::string>{"A", "A-2", "AB1", "B", "LONGNAME", ""}));
    EXPECT_TRUE(BracketAt(0, 1));
    EXPECT_EQ(ShotFg(0, 24, 17), COLOUR_BLUE);
    EXPECT_EQ(ShotText(0, 35, 14, 1) + ShotText(0, 35, 42, 1), "  ");
}

TEST_F(ManagerTest, TwentyLevelsScrollUnderTheBracket) {
    MakeLevels(20);
    Manage({Times(13, K_DOWN), {K_DOWN}, Times(10, K_DOWN), Times(14, K_UP), {K_ESC}});
    // Thirteen presses take the bracket to row 14, with more below.
    EXPECT_TRUE(BracketAt(0, 14));
    EXPECT_EQ(ListName(0, 14), "L14");
    EXPECT_EQ(ShotText(0, 35, 42, 1), "↓");
    EXPECT_EQ(ShotFg(0, 35, 42), COLOUR_BLUE);
    EXPECT_EQ(ShotText(0, 35, 14, 1), " ");
    // The fourteenth scrolls.
    EXPECT_EQ(ListName(1, 1), "L02");
    EXPECT_EQ(ListName(1, 14), "L15");
    EXPECT_TRUE(BracketAt(1, 14));
    EXPECT_EQ(ShotText(1, 35, 14, 1), "↑");
    // Scrolling stops with the last level on row 14.
    EXPECT_EQ(ListName(2, 1), "L07");
    EXPECT_EQ(ListName(2, 14), "L20");
    EXPECT_TRUE(BracketAt(2, 14));
    EXPECT_EQ(ShotText(2, 35, 42, 1), " ");
    // Up: thirteen presses to row 1, the fourteenth scrolls back one.
    EXPECT_EQ(ListName(3, 1), "L06");
    EXPECT_TRUE(BracketAt(3, 1));
    EXPECT_EQ(LevelManager.firstShown, 6);
    EXPECT_EQ(LevelManager.selectedRow, 1);
}

TEST_F(ManagerTest, DeletingTheLastOfTenMovesTheBracketUp) {
    MakeLevels(10);
    Manage({Times(9, K_DOWN) + Keys{K_F3},
            {K_ENTER},
            {K_F3, 'n'},
            Times(6, K_UP) + Keys{K_F3, 'y'},
            {K_ESC}});
    EXPECT_EQ(ShotText(0, 30, 21, 20), "Really delete level?");
    EXPECT_EQ(ShotBg(0, 30, 21), COLOUR_BLUE);
    EXPECT_EQ(ShotText(0, 37, 23, 6), "Yes No");
    EXPECT_FALSE(Exists("L10.LVL"));
    EXPECT_EQ(ListName(1, 9), "L09");
    EXPECT_TRUE(BracketAt(1, 9));
    EXPECT_EQ(ListName(1, 10), "");
    EXPECT_TRUE(MenuIntact(1));
    // No keeps the file and takes the box away.
    EXPECT_TRUE(Exists("L09.LVL"));
    EXPECT_EQ(ShotText(2, 30, 21, 15), std::string(15, ' '));
    EXPECT_TRUE(MenuIntact(2));
    EXPECT_TRUE(BracketAt(2, 9));
    // Deleting another level leaves the bracket where it is, on the next level.
    EXPECT_FALSE(Exists("L03.LVL"));
    EXPECT_TRUE(BracketAt(3, 3));
    EXPECT_EQ(ListName(3, 3), "L04");
    EXPECT_EQ(ListName(3, 8), "L09");
}

TEST_F(ManagerTest, DeletingInAScrolledListKeepsTheListFull) {
    MakeLevels(20);
    Manage({Times(19, K_DOWN) + Keys{K_F3, 'y'}, {K_ESC}});
    EXPECT_EQ(LevelManager.firstShown, 6);
    EXPECT_EQ(ListName(0, 1), "L06");
    EXPECT_EQ(ListName(0, 14), "L19");
    EXPECT_TRUE(BracketAt(0, 14));
}

TEST_F(ManagerTest, EscWhileTypingANewNameCreatesNothing) {
    for (const char* name : {"A.LVL", "B.LVL", "C.LVL"}) PutLevel(name, EmptyLevel());
    Manage({{K_DOWN, K_DOWN, K_F1, 'x'}, {K_ESC}, {K_ESC}});
    // While a name is typed the names stand one row lower.
    EXPECT_EQ(ShotText(0, 24, 15, 1), "X");
    EXPECT_EQ(ShotFg(0, 24, 15), COLOUR_CYAN);
    EXPECT_EQ(ListName(0, 2), "A");
    EXPECT_EQ(ListName(0, 4), "C");
    EXPECT_EQ(ShotFg(0, 24, 17), COLOUR_BLUE);
    EXPECT_EQ(ShotText(0, 22, 14, 1), "┌");
    // Cancelled: the bracket on the first level, no file.
    EXPECT_TRUE(BracketAt(1, 1));
    EXPECT_EQ(ListName(1, 1), "A");
    EXPECT_EQ(ListName(1, 3), "C");
    EXPECT_EQ(ListName(1, 4), "");
    EXPECT_FALSE(Exists("X.LVL"));
}

TEST_F(ManagerTest, ANewLevelOverAnExistingOneAsksFirst) {
    PutLevel("MAZE.LVL", Marked());
    PutLevel("ZOO.LVL", Marked());
    Manage({{K_F1, 'm', 'a', 'z', 'e', K_ENTER}, {'n'}, {K_ENTER}, {'y'}, {K_ESC}});
    EXPECT_EQ(ShotText(0, 22, 21, 38), "A level with that name already exists.");
    EXPECT_EQ(ShotText(0, 28, 22, 25), "Overwrite existing level?");
    EXPECT_EQ(ShotText(0, 37, 24, 6), "Yes No");
    // No: back to the name, which is still there to be changed.
    EXPECT_EQ(ShotText(1, 24, 15, 4), "MAZE");
    EXPECT_EQ(ShotFg(1, 24, 15), COLOUR_CYAN);
    EXPECT_EQ(ListName(1, 2), "MAZE");
    EXPECT_EQ(ListName(1, 3), "ZOO");
    EXPECT_TRUE(MenuIntact(1));
    // Yes: the level is empty again and selected.
    EXPECT_EQ(Difference(LevelOnDisk("MAZE.LVL"), EmptyLevel()), "");
    EXPECT_TRUE(BracketAt(3, 1));
    EXPECT_EQ(ListName(3, 2), "ZOO");
    EXPECT_TRUE(MenuIntact(3));
}

TEST_F(ManagerTest, TheSubdirectoryComesFromLine40AndIsStoredThereAlone) {
    // Every other line of the options file is kept byte for byte.
    auto options = [](const std::string& line40) {
        std::string text = "1\r\nodd line \r\n\r\nx\ty\r\n";
        for (int n = 5; n <= 39; ++n) text += std::to_string(n) + "\r\n";
        return text + line40 + "\r\n";
    };
    PutFile("KS3.OPT", options("LEVELS"));
    std::filesystem::create_directory("LEVELS");
    PutLevel("LEVELS/INSIDE.LVL", EmptyLevel());
    PutLevel("OUTSIDE.LVL", EmptyLevel());
    Manage({{},
            Keys{K_F6} + Times(6, KEY_BACKSPACE) + Chars("nodir") + Keys{K_ENTER},
            {K_F1},
            {K_SPACE},
            Keys{K_F6} + Times(5, KEY_BACKSPACE) + Keys{K_ENTER},
            {K_ESC}});
    EXPECT_EQ(ShotText(0, 49, 41, 8), "LEVELS  ");
    EXPECT_EQ(ListName(0, 1), "INSIDE");
    // A missing directory is taken, and lists nothing.
    EXPECT_EQ(ShotText(1, 49, 41, 8), "NODIR   ");
    EXPECT_EQ(ListName(1, 1), "");
    // F1 into it is refused.
    EXPECT_EQ(ShotText(2, 28, 21, 27), "Unable to create new level!");
    EXPECT_EQ(ShotText(2, 22, 23, 38), "The selected directory does not exist.");
    EXPECT_EQ(ShotText(2, 27, 25, 28), "Press any key to continue...");
    EXPECT_EQ(ShotFg(2, 27, 25), COLOUR_LIGHT_GREY);
    EXPECT_EQ(ShotBg(2, 27, 25), COLOUR_BLUE);
    EXPECT_TRUE(MenuIntact(3));
    EXPECT_EQ(ShotText(3, 19, 21, 26), std::string(26, ' '));
    EXPECT_FALSE(Exists("NODIR"));
    // An empty name means the working directory.
    EXPECT_EQ(ListName(4, 1), "OUTSIDE");
    EXPECT_EQ(GetFile("KS3.OPT"), options(""));
}

// The name is typed in upper case; the directory on disk may have any case, and is the one
// listed, created into and played from.
TEST_F(ManagerTest, ALowerCaseSubdirectoryIsChosenByItsUpperCaseName) {
    std::filesystem::create_directory("levels");
    PutLevel("levels/inside.lvl", Marked());
    Manage({Keys{K_F6} + Chars("levels") + Keys{K_ENTER},
            Keys{K_F1} + Chars("new") + Keys{K_ENTER},
            {K_ESC}});
    EXPECT_EQ(ShotText(0, 49, 41, 8), "LEVELS  ");
    EXPECT_EQ(ListName(0, 1), "INSIDE");
    EXPECT_EQ(ListName(1, 1), "INSIDE");
    EXPECT_EQ(ListName(1, 2), "NEW");
    EXPECT_TRUE(BracketAt(1, 2));
    EXPECT_EQ(Difference(LevelOnDisk("levels/NEW.LVL"), EmptyLevel()), "");
    EXPECT_FALSE(Exists("LEVELS"));
    // The options screen lists the same levels, and the loader finds them.
    BuildLevelList(LevelDirectory());
    ASSERT_EQ(Levels.count, 13);
    EXPECT_EQ(Levels.names[12], "INSIDE  ");
    EXPECT_EQ(FindLevelFile("INSIDE  "), "levels/inside.lvl");
}

TEST_F(ManagerTest, TheSubdirectoryIsKeptInANewOptionsFileWithTheDefaults) {
    std::filesystem::create_directory("LEVELS");
    PutLevel("LEVELS/INSIDE.LVL", EmptyLevel());
    Manage({{K_F6, 'l', 'e', 'v', 'e', 'l', 's', K_ENTER}, {K_ESC}});
    std::string expected = DEFAULT_OPTIONS_FILE;
    expected.insert(expected.size() - 2, "LEVELS");
    EXPECT_EQ(GetFile("KS3.OPT"), expected);
    EXPECT_EQ(ListName(0, 1), "INSIDE");
    EXPECT_TRUE(BracketAt(0, 1));
}

TEST_F(ManagerTest, CopyingMakesALevelWithTheSameCells) {
    PutLevel("MAZE.LVL", Marked());
    PutLevel("OTHER.LVL", EmptyLevel());
    std::string other = GetFile("OTHER.LVL");
    Manage({{K_F5},
            {'2', K_ENTER},
            Keys{K_UP, K_F5} + Times(4, KEY_BACKSPACE) + Chars("OTHER") + Keys{K_ENTER},
            {'n'},
            {K_ESC},
            Keys{K_F5} + Times(4, KEY_BACKSPACE) + Chars("OTHER") + Keys{K_ENTER},
            {'y'},
            {K_ESC}});
    // The name is typed on an empty row under the source, starting from the source's name.
    EXPECT_EQ(ListName(0, 1), "MAZE");
    EXPECT_EQ(ShotFg(0, 24, 15), COLOUR_BLUE);
    EXPECT_EQ(ShotText(0, 24, 17, 4), "MAZE");
    EXPECT_EQ(ShotFg(0, 24, 17), COLOUR_CYAN);
    EXPECT_EQ(ShotText(0, 22, 16, 1), "┌");
    EXPECT_EQ(ListName(0, 3), "OTHER");
    EXPECT_EQ(Difference(LevelOnDisk("MAZE2.LVL"), Marked()), "");
    EXPECT_FALSE(Exists("KS3.TMP"));
    EXPECT_EQ(ListName(1, 2), "MAZE2");
    EXPECT_TRUE(BracketAt(1, 2));
    // Onto an existing level: No goes back to the name, ESC cancels, and the level is kept.
    EXPECT_EQ(ShotText(2, 22, 21, 38), "A level with that name already exists.");
    EXPECT_EQ(ShotText(3, 24, 17, 5), "OTHER");
    EXPECT_TRUE(MenuIntact(3));
    EXPECT_TRUE(BracketAt(4, 1)); // back on the source
    EXPECT_EQ(ShotText(5, 37, 24, 6), "Yes No");
    // Yes replaces it.
    EXPECT_EQ(Difference(LevelOnDisk("OTHER.LVL"), Marked()), "");
    EXPECT_EQ(ListName(6, 3), "OTHER");
    EXPECT_TRUE(BracketAt(6, 3));
    EXPECT_TRUE(MenuIntact(6));
}

TEST_F(ManagerTest, ACopyFromAnUnreadableLevelLeavesTheTargetAlone) {
    PutFile("BIG.LVL", std::string(CIPHER_MAX_FILE + 1, 'x'));
    PutLevel("OTHER.LVL", Marked());
    std::string other = GetFile("OTHER.LVL");
    Manage({Keys{K_F5} + Times(3, KEY_BACKSPACE) + Chars("OTHER") + Keys{K_ENTER, 'y'},
            {K_SPACE},
            {K_ESC}});
    EXPECT_EQ(ShotText(0, 29, 21, 14), "Error: BIG.LVL");
    EXPECT_EQ(GetFile("OTHER.LVL"), other);
    EXPECT_FALSE(Exists("KS3.TMP"));
    EXPECT_TRUE(MenuIntact(1));
}

TEST_F(ManagerTest, RenamingGivesTheFileTheNewNameAndReplacesInOneStep) {
    PutLevel("A.LVL", Marked(5, 5));
    PutLevel("B.LVL", Marked(6, 6));
    Manage({{K_F4, KEY_BACKSPACE, 'c', K_ENTER},
            {K_F4, KEY_BACKSPACE, 'b', K_ENTER},
            {'n'},
            {K_ESC},
            {K_F4, KEY_BACKSPACE, 'b', K_ENTER, 'y'},
            {K_ESC}});
    EXPECT_EQ(ListName(0, 1), "B");
    EXPECT_EQ(ListName(0, 2), "C");
    EXPECT_TRUE(BracketAt(0, 2));
    // Onto B: the question; No goes back to the name typed.
    EXPECT_EQ(ShotText(1, 28, 22, 25), "Overwrite existing level?");
    EXPECT_EQ(ShotText(2, 24, 17, 1), "B");
    EXPECT_TRUE(MenuIntact(2));
    EXPECT_EQ(ListName(3, 2), "C"); // cancelled
    // Yes: B holds what was A, and C is gone.
    EXPECT_EQ(Difference(LevelOnDisk("B.LVL"), Marked(5, 5)), "");
    EXPECT_FALSE(Exists("A.LVL"));
    EXPECT_FALSE(Exists("C.LVL"));
    EXPECT_EQ(ListName(4, 1), "B");
    EXPECT_EQ(ListName(4, 2), "");
    EXPECT_TRUE(BracketAt(4, 1));
    EXPECT_TRUE(MenuIntact(4));
}

// No to the overwrite question brings the typed name back over the whole field, with none of the
// old name's letters left after it.
TEST_F(ManagerTest, RenameAnsweredNoShowsOnlyTheTypedName) {
    PutLevel("A.LVL", EmptyLevel());
    PutLevel("NEWB.LVL", EmptyLevel());
    Manage({Keys{K_DOWN, K_F4} + Times(4, KEY_BACKSPACE) + Keys{'a', K_ENTER},
            {'n'},
            {K_ESC},
            {K_ESC}});
    EXPECT_EQ(ShotText(0, 28, 22, 25), "Overwrite existing level?");
    EXPECT_EQ(ShotText(1, 24, 17, 1), "A");
    EXPECT_EQ(ShotFg(1, 24, 17), COLOUR_CYAN);
    EXPECT_EQ(ShotText(1, 26, 17, 7), std::string(7, ' ')); // after the cursor cell
    EXPECT_TRUE(MenuIntact(1));
    EXPECT_EQ(ListName(2, 2), "NEWB"); // cancelled
}

TEST_F(ManagerTest, AFailedRenameLeavesTheLevelWhole) {
    PutLevel("A.LVL", Marked());
    std::string a = GetFile("A.LVL");
    std::filesystem::create_directory("C.LVL");
    PutFile("C.LVL/keep", "x");
    Manage({{K_F4, KEY_BACKSPACE, 'c', K_ENTER}, {'y'}, {K_SPACE}, {K_ESC}});
    EXPECT_EQ(ShotText(0, 22, 21, 38), "A level with that name already exists.");
    EXPECT_EQ(ShotText(1, 29, 21, 12), "Error: A.LVL");
    EXPECT_EQ(GetFile("A.LVL"), a);
    EXPECT_EQ(GetFile("C.LVL/keep"), "x");
    EXPECT_EQ(ListName(2, 1), "A");
    EXPECT_TRUE(MenuIntact(2));
}

// A file listed in upper case is the file of that name in whatever letter case it has, for the
// manager, the editor, the options screen's level list and the level loader alike.
TEST_F(ManagerTest, ALevelListedInUpperCaseIsItsFileInAnyCase) {
    PutLevel("b.lvl", Marked(7, 7));
    PutLevel("e.lvl", EmptyLevel());
    Manage({{K_F2, K_SPACE, 's'},
            {K_SPACE, K_ESC},
            {K_F5, '2', K_ENTER},
            {K_UP, K_F4, KEY_BACKSPACE, 'c', K_ENTER},
            {K_DOWN, K_F3, 'y'},
            {K_ESC}});
    // The editor opened b.lvl.
    EXPECT_EQ(ShotText(0, 34, 21, 12), "Level saved!");
    EXPECT_EQ(ShotText(0, 7, 7, 1), "█");
    EXPECT_EQ(ShotFg(0, 7, 7), 12);
    EXPECT_TRUE(BracketAt(1, 1));
    EXPECT_EQ(ListName(2, 2), "B2");
    EXPECT_EQ(ListName(3, 1), "B2");
    EXPECT_EQ(ListName(3, 2), "C");
    EXPECT_EQ(ListName(3, 3), "E");
    EXPECT_EQ(ListName(4, 3), "");
    // Saved into b.lvl, copied from it, renamed from it; e.lvl deleted.
    Arena edited = Marked(7, 7);
    edited[40][23] = {186, 9};
    EXPECT_EQ(Difference(LevelOnDisk("B2.LVL"), edited), "");
    EXPECT_EQ(Difference(LevelOnDisk("C.LVL"), edited), "");
    for (const char* gone : {"b.lvl", "B.LVL", "e.lvl"}) EXPECT_FALSE(Exists(gone)) << gone;

    // The options screen's list and the loader agree on which file a name means.
    PutLevel("d.Lvl", Marked(8, 8));
    BuildLevelList("");
    EXPECT_EQ(Levels.count, 14);
    EXPECT_EQ(Levels.names[14], "D       ");
    EXPECT_EQ(FindLevelFile("D       "), "d.Lvl");
    EXPECT_EQ(LevelFilePath("", "D"), "d.Lvl");
    EXPECT_EQ(LevelFilePath("", "NEW"), "NEW.LVL");
    EXPECT_EQ(LevelFilePath("LEVELS", "NEW"), "LEVELS/NEW.LVL");
}

// A full list of 1000 levels says why no level is added, and the options screen lists the same
// 1000 files after the built-in levels.
TEST_F(ManagerTest, AFullListRefusesANewFileAndTheOptionsScreenListsTheSame) {
    auto fileName = [](int i) {
        std::string digits = std::to_string(i);
        return "L" + std::string(4 - digits.size(), '0') + digits + ".LVL";
    };
    for (int i = 1; i <= LEVEL_FILE_MAX; ++i) PutFile(fileName(i), "x");
    Manage({{K_F1},
            {K_SPACE},
            Keys{K_F5} + Times(5, KEY_BACKSPACE) + Chars("NEW") + Keys{K_ENTER},
            {K_SPACE},
            {K_ESC},
            {K_ESC}});
    for (size_t shot : {0u, 2u}) {
        EXPECT_EQ(ShotText(shot, 28, 21, 27), "Unable to create new level!") << shot;
        EXPECT_EQ(ShotText(shot, 25, 23, 31), "Too many levels (1000 at most).") << shot;
        EXPECT_EQ(ShotText(shot, 27, 25, 28), "Press any key to continue...") << shot;
        EXPECT_EQ(ShotBg(shot, 25, 23), COLOUR_BLUE) << shot;
    }
    // After the box: the list and the menu as they were; the copy's name is still there.
    EXPECT_TRUE(MenuIntact(1));
    EXPECT_TRUE(BracketAt(1, 1));
    EXPECT_EQ(ListName(1, 3), "L0003");
    EXPECT_EQ(ShotText(3, 24, 17, 3), "NEW");
    EXPECT_TRUE(MenuIntact(3));
    EXPECT_EQ(ListFilesWithExtension("", ".LVL", 2 * LEVEL_FILE_MAX).size(),
              static_cast<size_t>(LEVEL_FILE_MAX));

    BuildLevelList("");
    ASSERT_EQ(Levels.count, BUILT_IN_LEVELS + LEVEL_FILE_MAX);
    EXPECT_EQ(Levels.names[BUILT_IN_LEVELS + LEVEL_FILE_MAX], "L1000   ");
    // With more files on disk than are listed (put there by hand), both lists hold the same ones.
    PutFile("L1001.LVL", "x");
    ScanLevels();
    BuildLevelList("");
    ASSERT_EQ(LevelManager.fileCount, LEVEL_FILE_MAX);
    ASSERT_EQ(Levels.count, BUILT_IN_LEVELS + LEVEL_FILE_MAX);
    for (int i = 1; i <= LEVEL_FILE_MAX; ++i)
        ASSERT_EQ(Levels.names[static_cast<size_t>(BUILT_IN_LEVELS + i)],
                  LevelManager.names[static_cast<size_t>(i)])
            << i;
}

} // namespace

// A drawing kept when a signal ended the editor goes with its level: deleted with it, moved
// with a rename (dropping the one of the level replaced), and dropped when a copy replaces the
// level, so no other level that later takes the name is offered it.
TEST_F(ManagerTest, AKeptDrawingGoesWithItsLevel) {
    PutLevel("A.LVL", Marked(5, 5));
    PutLevel("B.LVL", Marked(6, 6));
    PutLevel("C.LVL", Marked(7, 7));
    PutFile("A.RCV", "a");
    PutFile("B.RCV", "b");
    PutFile("C.RCV", "c");
    // Rename A to B (replacing B), copy B over C, delete B.
    Manage({{K_F4, KEY_BACKSPACE, 'b', K_ENTER, 'y'},
            Keys{K_F5, KEY_BACKSPACE} + Chars("C") + Keys{K_ENTER, 'y'},
            {K_UP, K_F3, 'y'},
            {K_ESC}});
    EXPECT_FALSE(Exists("A.RCV"));
    EXPECT_FALSE(Exists("C.RCV"));
    EXPECT_FALSE(Exists("B.RCV"));
    EXPECT_FALSE(Exists("B.LVL"));
    EXPECT_EQ(Difference(LevelOnDisk("C.LVL"), Marked(5, 5)), "");
}

TEST_F(ManagerTest, ARenameTakesTheKeptDrawingAlong) {
    PutLevel("A.LVL", Marked(5, 5));
    PutFile("A.RCV", "kept");
    Manage({{K_F4, KEY_BACKSPACE, 'd', K_ENTER}, {K_ESC}});
    EXPECT_FALSE(Exists("A.RCV"));
    EXPECT_EQ(GetFile("D.RCV"), "kept");
}
