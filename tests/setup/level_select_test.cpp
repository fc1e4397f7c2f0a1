#include "console/console.h"
#include "harness.h"
#include "setup/level_select.h"

#include <filesystem>

namespace {

class LevelSelectTest : public FileTest {
  protected:
    // count - 11 level files named L01.LVL, L02.LVL, ... in the directory ("" the working one).
    static void MakeLevels(int count, const std::string& dir = "") {
        if (!dir.empty()) std::filesystem::create_directory(dir);
        // The 11 built-in levels come first in the list, so file n becomes entry n + 11 and a
        // count of 11 makes no files. The leading zero keeps the sorted order equal to the numeric
        // one.
        for (int i = 1; i <= count - 11; ++i) {
            std::string name = (i < 10 ? "L0" : "L") + std::to_string(i) + ".LVL";
            PutFile(dir.empty() ? name : dir + "/" + name, "x");
        }
    }
    static std::array<std::string, PLAYLIST_MAX> NoPlaylist() { return {}; }
    static void Down(int times) {
        for (int i = 0; i < times; ++i) HandleLevelBoxKey(SCAN_DOWN, true);
    }
};

TEST_F(LevelSelectTest, FilesFollowTheBuiltInLevelsSortedAndUpperCased) {
    std::filesystem::create_directory("LEVELS");
    PutFile("LEVELS/beta.lvl", "x");
    PutFile("LEVELS/ALPHA.LVL", "x");
    PutFile("LEVELS/gamma.Lvl", "x");
    // Names are cut or padded to eight characters, so this one is listed as "LONGNAME".
    PutFile("LEVELS/LONGNAME1.LVL", "x");
    PutFile("LEVELS/AB.LVL", "x");
    PutFile("LEVELS/ABC.LVL", "x");
    PutFile("LEVELS/notes.txt", "x");
    PutFile("LEVELS/.hidden.LVL", "x");
    // A directory is no level, even with the right extension. Together with the text file, the
    // hidden file and the name holding a line break it is left out, which gives 11 + 6 = 17
    // entries.
    std::filesystem::create_directory("LEVELS/X.LVL");
    PutFile("LEVELS/bad\nname.LVL", "x");
    PutFile("ROOT.LVL", "x"); // not in the level directory
    BuildLevelList("LEVELS");
    const char* expected[] = {"Level 1 ", "Level 2 ", "Level 3 ", "Level 4 ", "Level 5 ",
                              "Level 6 ", "Level 7 ", "Level 8 ", "Level 9 ", "Level 10",
                              "Level 11", "AB      ", "ABC     ", "ALPHA   ", "BETA    ",
                              "GAMMA   ", "LONGNAME"};
    ASSERT_EQ(Levels.count, 17);
    for (int i = 1; i <= 17; ++i) EXPECT_EQ(Levels.names[i], expected[i - 1]) << i;
}

TEST_F(LevelSelectTest, OnlyAPlainDirectoryNameIsSearched) {
    std::filesystem::create_directories("sub/deep");
    PutFile("sub/deep/DEEP.LVL", "x");
    PutFile("HERE.LVL", "x");
    // An empty name, a path with a slash and ".." all fall back to the working directory, which
    // adds HERE to the 11 built-in levels. A plain name that does not exist adds nothing and does
    // not fall back.
    for (const char* directory : {"", "sub/deep", "..", "NOSUCH"}) {
        BuildLevelList(directory);
        EXPECT_EQ(Levels.count, std::string(directory) == "NOSUCH" ? 11 : 12) << directory;
        if (Levels.count == 12) {
            EXPECT_EQ(Levels.names[12], "HERE    ") << directory;
        }
    }
}

// As many files as the level manager lists follow the built-in levels, and no more.
TEST_F(LevelSelectTest, TheListStopsAfterAThousandFiles) {
    for (int i = 0; i < 1005; ++i) PutFile("F" + std::to_string(1000 + i) + ".LVL", "");
    BuildLevelList("");
    EXPECT_EQ(Levels.count, 1011);
    for (int i = 13; i <= 1011; ++i) ASSERT_LT(Levels.names[i - 1], Levels.names[i]);
}

TEST_F(LevelSelectTest, ElevenEntriesShowNoArrowsAndDoNotScroll) {
    BuildLevelList("");
    LevelBox.editing = true;
    // List row n is on screen row 26 + n, so the 11 rows end at 37. The cursor stops there, since
    // there is nothing below to scroll to.
    Down(15);
    EXPECT_EQ(Levels.levelCursorRow, 11);
    EXPECT_EQ(Levels.levelListTop, 1);
    EXPECT_EQ(Text(61, 27, 8), "Level 1 ");
    EXPECT_EQ(Text(61, 37, 8), "Level 11");
    EXPECT_EQ(Fg(61, 37), 11);
    EXPECT_EQ(Fg(61, 36), 1);
    EXPECT_EQ(Text(70, 27, 1), " ");
    EXPECT_EQ(Text(70, 37, 1), " ");
}

TEST_F(LevelSelectTest, HoldingDownScrollsUntilTheLastEntryIsOnTheLastRow) {
    MakeLevels(30);
    BuildLevelList("");
    LevelBox.editing = true;
    Down(10);
    EXPECT_EQ(Levels.levelListTop, 1);
    Down(1);
    EXPECT_EQ(Levels.levelListTop, 2);
    EXPECT_EQ(Text(70, 27, 1), "↑");
    EXPECT_EQ(Text(70, 37, 1), "↓");
    EXPECT_EQ(Fg(70, 27), 1);
    // The top entry can go no further than 30 - 11 + 1 = 20. 18 of these presses get it there and
    // the rest do nothing. The entry under the cursor is top + row - 1 = 20 + 11 - 1 = 30, which
    // is L19.
    Down(40);
    EXPECT_EQ(Levels.levelListTop, 20);
    EXPECT_EQ(Levels.levelCursorRow, 11);
    EXPECT_EQ(CursorLevel(), 30);
    EXPECT_EQ(Text(61, 37, 8), "L19     ");
    EXPECT_EQ(Text(70, 37, 1), " ");
    for (int i = 0; i < 10; ++i) HandleLevelBoxKey(SCAN_UP, true);
    EXPECT_EQ(Levels.levelCursorRow, 1);
    // The cursor first walks up to row 1, and only then does the list move. The top becomes 19,
    // which is file 19 - 11 = 8.
    HandleLevelBoxKey(SCAN_UP, true);
    EXPECT_EQ(Levels.levelListTop, 19);
    EXPECT_EQ(Text(61, 27, 8), "L08     ");
}

TEST_F(LevelSelectTest, RestoringTheBoxKeepsTheStoredLevelInView) {
    struct Case {
        int count;
        long top;
        int entry; // 0: a name no entry has
        int expectedTop, expectedRow;
    };
    // The stored top is first held between 1 and count - 10. If the entry is then out of view, the
    // top becomes entry - 10, but at least 1: with 30 entries, top 3 and entry 25 it is 15, on row
    // 11. An entry in view keeps the top: 7 under top 5 is on row 3. An unknown name goes back to
    // the start.
    const Case cases[] = {
        {30, 3, 25, 15, 11}, {20, 40, 15, 10, 6}, {20, 40, 5, 1, 5},  {30, 5, 7, 5, 3},
        {30, 0, 11, 1, 11},  {30, 9, 0, 1, 1},    {11, 7, 11, 1, 11},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A directory for each case, so that files from earlier cases do not add to the count.
        std::string dir = "CASE" + std::to_string(++n);
        MakeLevels(c.count, dir);
        BuildLevelList(dir);
        std::string name = c.entry > 0 ? Levels.names[c.entry] : "GONE    ";
        RestoreLevelState(c.top, name, NoPlaylist());
        EXPECT_EQ(Levels.levelListTop, c.expectedTop) << c.count << " " << c.top << " " << c.entry;
        EXPECT_EQ(Levels.levelCursorRow, c.expectedRow)
            << c.count << " " << c.top << " " << c.entry;
    }
}

TEST_F(LevelSelectTest, RestoredPlaylistDropsUnknownNamesAndEndsAtAnEmptyLine) {
    PutFile("ALPHA.LVL", "x");
    BuildLevelList("");
    RestoreLevelState(1, "Level 1 ",
                      {"ALPHA   ", "GONE    ", "Level 3 ", "ALPHA   ", "", "Level 5 "});
    ASSERT_EQ(LevelPlaylist.length, 3);
    EXPECT_EQ(PlaylistName(1), "ALPHA   ");
    EXPECT_EQ(PlaylistName(2), "Level 3 ");
    EXPECT_EQ(PlaylistName(3), "ALPHA   ");
    OptionLines lines;
    StoreLevelState(lines);
    EXPECT_EQ(lines[27], "1");
    EXPECT_EQ(lines[28], "Level 1 ");
    EXPECT_EQ(lines[29], "ALPHA   ");
    EXPECT_EQ(lines[31], "ALPHA   ");
    EXPECT_EQ(lines[32], "");
    EXPECT_EQ(lines[39], "");

    // From the file: a line of blanks is a name no level has, passed over; only an empty line
    // ends the playlist.
    lines = OptionLines{};
    int n = FIRST_PLAYLIST_LINE;
    for (const char* line : {"ALPHA", "        ", " ", "Level 3 ", "", "Level 5 "})
        lines[n++] = line;
    RestoreLevelStateFromLines(lines);
    ASSERT_EQ(LevelPlaylist.length, 2);
    EXPECT_EQ(PlaylistName(1), "ALPHA   ");
    EXPECT_EQ(PlaylistName(2), "Level 3 ");
}

TEST_F(LevelSelectTest, PlaylistEditing) {
    BuildLevelList("");
    LevelBox.editing = true;
    // Without this flag the playlist is not drawn and the keys that change it do nothing.
    LevelBox.fullGame = true;
    DrawLevelFrames();
    EXPECT_EQ(Text(44, 25, 12), "┌ Playlist ┐");
    EXPECT_EQ(Text(59, 25, 14), "┌── Levels ──┐");
    EXPECT_EQ(Fg(59, 25), 11);
    Down(2); // Level 3
    for (int i = 0; i < 3; ++i) HandleLevelBoxKey(SCAN_LEFT, true);
    Down(1);
    HandleLevelBoxKey(SCAN_LEFT, true); // Level 4 last
    HandleLevelBoxKey(SCAN_UP, true);
    HandleLevelBoxKey(SCAN_RIGHT, true); // removes the third Level 3, not the first
    ASSERT_EQ(LevelPlaylist.length, 3);
    EXPECT_EQ(Text(46, 27, 8), "Level 3 ");
    EXPECT_EQ(Text(46, 28, 8), "Level 3 ");
    EXPECT_EQ(Text(46, 29, 8), "Level 4 ");
    EXPECT_EQ(Text(46, 30, 8), "        ");
    EXPECT_EQ(Fg(46, 27), 3);
    HandleLevelBoxKey(SCAN_UP, true);
    HandleLevelBoxKey(SCAN_RIGHT, true); // Level 2 is not in the playlist
    EXPECT_EQ(LevelPlaylist.length, 3);

    // Three entries are there already, so eight of these presses fill the playlist to 11 and the
    // other four are ignored.
    for (int i = 0; i < 12; ++i) HandleLevelBoxKey(SCAN_LEFT, true);
    ASSERT_EQ(LevelPlaylist.length, 11);
    EXPECT_EQ(Text(46, 37, 8), "Level 2 ");

    HandleLevelBoxKey('c', false);
    EXPECT_EQ(LevelPlaylist.length, 0);
    EXPECT_EQ(Text(46, 27, 8), "        ");
    EXPECT_EQ(Text(46, 37, 8), "        ");
    HandleLevelBoxKey(SCAN_RIGHT, true); // nothing to remove
    EXPECT_EQ(LevelPlaylist.length, 0);
}

TEST_F(LevelSelectTest, ASingleGameOnlyMovesTheCursor) {
    BuildLevelList("");
    LevelBox.editing = true;
    DrawLevelFrames();
    EXPECT_EQ(Text(44, 25, 12), "            ");
    // fullGame is not set here, so the keys that add to and clear the playlist are ignored, while
    // moving the cursor still works.
    HandleLevelBoxKey(SCAN_LEFT, true);
    HandleLevelBoxKey('C', false);
    EXPECT_EQ(LevelPlaylist.length, 0);
    HandleLevelBoxKey(SCAN_DOWN, true);
    EXPECT_EQ(CursorLevelName(), "Level 2 ");
}

TEST_F(LevelSelectTest, BoxColoursFollowTheState) {
    BuildLevelList("");
    struct Case {
        bool editing, locked;
        int frame, cursor;
    };
    for (Case c : {Case{false, false, 3, 3}, Case{true, false, 11, 11}, Case{false, true, 1, 1}}) {
        LevelBox.editing = c.editing;
        LevelBox.locked = c.locked;
        LevelBox.fullGame = true;
        DrawLevelFrames();
        EXPECT_EQ(Fg(59, 25), c.frame);
        // Column 72 is the right edge of the 14-cell frame that starts at column 59, so both sides
        // are checked. The playlist frame at column 44 does not take the editing colour 11: it is
        // 3, or 1 when locked.
        EXPECT_EQ(Fg(72, 30), c.frame);
        EXPECT_EQ(Fg(61, 27), c.cursor);
        EXPECT_EQ(Fg(61, 28), 1);
        EXPECT_EQ(Fg(44, 25), c.locked ? 1 : 3);
    }
}

} // namespace
