#include "levels/build_arena.h"
#include "world/options_file.h"

#include "levels/builtin_levels.h"
#include "levels/cipher.h"
#include "levels/level_file.h"

#include "arena_checks.h"
#include "error_boxes.h"
#include "harness.h"

#include <filesystem>

namespace {

Arena Frame() {
    Arena grid;
    DrawDefaultFrame(grid);
    return grid;
}

// What the last BuildArena read from a level file: the arena with its entrances closed again.
Arena ArenaAsLoaded() {
    // Works on a copy, so Match stays as built. Only glyphs are put back; the colours are those in
    // Match.arena. The callers build for two players, so both saved glyphs belong to the level
    // just built.
    Arena grid = Match.arena;
    grid[1][5].glyph = Match.level.entranceGlyph[1];
    grid[80][41].glyph = Match.level.entranceGlyph[2];
    return grid;
}

// The outer ring counts as wall in the content map even where its glyph is blank, so expected
// values need the position as well as the glyph.
bool IsBorder(int x, int y) {
    return x == 1 || x == 80 || y == 1 || y == 45;
}

class BuildArenaTest : public FileTest {
  protected:
    // The text has to be enciphered with the level key: a plain level file plays as the empty
    // level.
    static void PutLevel(const std::string& name, const Arena& grid) {
        PutFile(name, EncipherFileText(LevelFileText(grid), LEVEL_FILE_KEY));
    }
    static void PutOptions(const std::string& line40) {
        std::string text;
        for (int line = 1; line <= 39; ++line) text += "0\r\n";
        PutFile("KS3.OPT", text + line40 + "\r\n");
    }
    // A recognisable layout: a block in colour 12 at (10, 10).
    static Arena Marked() {
        // The cell at (10, 10) is blank in the default frame, so this one block is enough for
        // LoadedMarked to tell which of two files was read, or that none was.
        Arena grid = Frame();
        grid[10][10] = {219, 12};
        return grid;
    }
    static bool LoadedMarked() { return Match.arena[10][10] == (ArenaCell{219, 12}); }
};

TEST_F(BuildArenaTest, EmptyFrameWithBothEntrancesOpen) {
    BuildArena("Level 1 ", 2);
    EXPECT_EQ(Text(1, 1, 3), "╔══");
    EXPECT_EQ(Text(78, 45, 3), "══╝");
    // Reads column 1 downwards, rows 3 to 7. On the screen the posts above and below the gap turn
    // outwards as corners, while the arena still holds the straight piece 186 there.
    EXPECT_EQ(Text(1, 3, 1) + Text(1, 4, 1) + Text(1, 5, 1) + Text(1, 6, 1) + Text(1, 7, 1),
              "║╝ ╗║");
    EXPECT_EQ(Text(80, 39, 1) + Text(80, 40, 1) + Text(80, 41, 1) + Text(80, 42, 1) +
                  Text(80, 43, 1),
              "║╚ ╔║");
    EXPECT_EQ(Fg(1, 4), 9);
    EXPECT_EQ(Fg(80, 42), 9);
    EXPECT_EQ(Text(2, 20, 78), std::string(78, ' '));
    // The arena keeps the posts' own glyphs; the entrance cells are open.
    EXPECT_EQ(Match.arena[1][4].glyph, 186);
    EXPECT_EQ(Match.arena[1][5].glyph, ' ');
    EXPECT_EQ(Match.arena[80][41].glyph, ' ');
    EXPECT_EQ(Match.level.entranceGlyph[1], 186);
    EXPECT_EQ(Match.level.entranceGlyph[2], 186);
    for (int x = 1; x <= 80; ++x) {
        for (int y = 1; y <= 45; ++y) {
            // Just the two entrance cells are opened in the content map; the posts beside them
            // stay wall.
            bool entrance = (x == 1 && y == 5) || (x == 80 && y == 41);
            uint8_t want = IsBorder(x, y) && !entrance ? CONTENT_WALL : CONTENT_EMPTY;
            ASSERT_EQ(Match.content[x][y], want) << x << "," << y;
        }
    }
}

TEST_F(BuildArenaTest, OnePlayerOpensOnlyTheLeftEntrance) {
    BuildArena("Level 1 ", 1);
    EXPECT_EQ(Text(1, 5, 1), " ");
    EXPECT_EQ(Match.content[1][5], CONTENT_EMPTY);
    // With one player the right side keeps its plain wall on the screen, in the content map and in
    // the arena.
    EXPECT_EQ(Text(80, 40, 1) + Text(80, 41, 1) + Text(80, 42, 1), "║║║");
    EXPECT_EQ(Match.content[80][41], CONTENT_WALL);
    EXPECT_EQ(Match.arena[80][41].glyph, 186);
}

TEST_F(BuildArenaTest, EveryBuiltInLevelIsDrawnClassifiedAndEntered) {
    for (int l = 1; l <= 11; ++l) {
        std::string_view name = BUILT_IN_LEVEL_NAMES[l - 1];
        ResetConsole();
        BuildArena(name, 2);
        Arena want = Frame();
        // The expected grid is drawn without BuildArena, so a mistake in opening or restoring the
        // entrances cannot appear on both sides of the comparison.
        DrawBuiltInLevel(name, want);
        EXPECT_EQ(Difference(ArenaAsLoaded(), want), "") << name;
        EXPECT_EQ(Text(1, 4, 1) + Text(1, 5, 1) + Text(1, 6, 1), "╝ ╗") << name;
        EXPECT_EQ(Text(80, 40, 1) + Text(80, 41, 1) + Text(80, 42, 1), "╚ ╔") << name;
        for (int x = 1; x <= 80; ++x) {
            for (int y = 1; y <= 45; ++y) {
                // The entrances and their posts are left out because the screen shows corner
                // pieces there while the arena keeps the level's own glyphs. Their screen text was
                // checked just above.
                if (x == 1 && y >= 4 && y <= 6) continue;
                if (x == 80 && y >= 40 && y <= 42) continue;
                const ArenaCell& cell = Match.arena[x][y];
                ASSERT_EQ(ScreenGlyph(x, y), cell.glyph) << name << " (" << x << "," << y << ")";
                if (cell.glyph != ' ') {
                    ASSERT_EQ(ScreenAttr(x, y), 9) << name;
                }
                uint8_t content =
                    cell.glyph != ' ' || IsBorder(x, y) ? CONTENT_WALL : CONTENT_EMPTY;
                ASSERT_EQ(Match.content[x][y], content) << name << " (" << x << "," << y << ")";
            }
        }
    }
}

TEST_F(BuildArenaTest, JunctionsAndGapsOfLevels2And4) {
    BuildArena("Level 2 ", 2);
    EXPECT_EQ(Text(25, 1, 1), "╦");
    EXPECT_EQ(Text(55, 45, 1), "╩");
    EXPECT_EQ(Match.content[25][25], CONTENT_WALL);
    EXPECT_EQ(Match.content[25][26], CONTENT_EMPTY);

    BuildArena("Level 4 ", 2);
    EXPECT_EQ(Text(40, 23, 1), "╬");
    EXPECT_EQ(Match.content[40][23], CONTENT_WALL);
    // These are cells in the gaps of the four arms. The top gap, for example, covers rows 4 to 6
    // of column 40, so (40, 5) is its middle.
    for (auto [x, y] : {std::pair{40, 5}, {6, 23}, {40, 41}, {75, 23}}) {
        EXPECT_EQ(Text(x, y, 1), " ") << x << "," << y;
        EXPECT_EQ(Match.content[x][y], CONTENT_EMPTY) << x << "," << y;
    }
    EXPECT_EQ(Text(1, 23, 1) + Text(80, 23, 1), "╠╣");
}

TEST_F(BuildArenaTest, LevelFileKeepsItsColoursAndABlankBorderStaysSolid) {
    Arena grid = Frame();
    // Sets up the edge cases together: a border cell without a glyph, posts that are junctions, a
    // left entrance filled with a block and a right entrance that is already blank.
    grid[1][20] = {' ', 9};
    grid[10][10] = {219, 12};
    grid[1][4] = {G("┼"), 12};
    grid[1][5] = {219, 14};
    grid[80][40] = {G("╠"), 3};
    grid[80][41] = {' ', 9};
    PutLevel("maze.lvl", grid); // any letter case on disk
    auto& boxes = CollectErrorBoxes();
    BuildArena("MAZE    ", 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text(1, 20, 1), " ");
    EXPECT_EQ(Match.content[1][20], CONTENT_WALL);
    EXPECT_EQ(Text(10, 10, 1), "█");
    EXPECT_EQ(Attr(10, 10), 12);
    EXPECT_EQ(Match.content[10][10], CONTENT_WALL);
    // The post loses its stroke towards the entrance: a cross above the gap is shown without its
    // lower arm, and the right-hand ╠ becomes ╚ in the same way. The colour from the file is kept,
    // and the arena still holds the cross.
    EXPECT_EQ(Text(1, 4, 1), "┴");
    EXPECT_EQ(Attr(1, 4), 12);
    EXPECT_EQ(Match.arena[1][4].glyph, G("┼"));
    EXPECT_EQ(Match.level.entranceGlyph[1], 219);
    EXPECT_EQ(Text(1, 5, 1), " ");
    EXPECT_EQ(Match.content[1][5], CONTENT_EMPTY);
    EXPECT_EQ(Text(80, 40, 1), "╚");
    EXPECT_EQ(Attr(80, 40), 3);
    EXPECT_EQ(Match.level.entranceGlyph[2], ' ');
    EXPECT_EQ(Difference(ArenaAsLoaded(), grid), "");
    EXPECT_FALSE(std::filesystem::exists("KS3.TMP"));
}

TEST_F(BuildArenaTest, LevelDirectoryComesFromLine40) {
    // Two files share one name and differ only in the mark, so LoadedMarked tells which directory
    // was used. KS3.OPT changes between the builds with nothing reset, so each build has to read
    // the directory afresh.
    PutLevel("MAZE.LVL", Frame());
    std::filesystem::create_directory("LEVELS");
    PutLevel("LEVELS/MAZE.LVL", Marked());

    BuildArena("MAZE    ", 1); // no options file: the working directory
    EXPECT_FALSE(LoadedMarked());
    PutOptions("LEVELS");
    EXPECT_EQ(LevelDirectory(), "LEVELS");
    BuildArena("MAZE    ", 1);
    EXPECT_TRUE(LoadedMarked());
    PutOptions("");
    BuildArena("MAZE    ", 1);
    EXPECT_FALSE(LoadedMarked());
    PutFile("KS3.OPT", "0\r\n0\r\n"); // a short file has no line 40
    EXPECT_EQ(LevelDirectory(), "");
}

TEST_F(BuildArenaTest, OnlyAPlainDirectoryNameIsTaken) {
    // Here the marked file is the one in the working directory. If "sub/LEVELS" were accepted, the
    // unmarked frame would load and LoadedMarked would fail.
    PutLevel("MAZE.LVL", Marked());
    std::filesystem::create_directories("sub/LEVELS");
    PutLevel("sub/LEVELS/MAZE.LVL", Frame());
    // Covers separators, parent and absolute paths, a dot, a blank, control characters and nine
    // characters, one more than the longest good name below. The name with a NUL needs its
    // explicit length, or the string would end at "AB".
    const std::string bads[] = {"sub/LEVELS", "../LEVELS", "/tmp", "..",
                                "LEVELS12X",  "A\tB",      "A B",  std::string("AB\0", 3),
                                "LEV.ELS"};
    for (const std::string& bad : bads) {
        PutOptions(bad);
        EXPECT_EQ(LevelDirectory(), "") << bad;
        BuildArena("MAZE    ", 1);
        EXPECT_TRUE(LoadedMarked()) << bad;
    }
    for (std::string good : {"LEVELS", "levels", "L1", "ABCDEFGH"}) {
        PutOptions(good);
        EXPECT_EQ(LevelDirectory(), good);
    }
}

TEST_F(BuildArenaTest, UnreadableOptionsFileIsReportedAndTheWorkingDirectoryUsed) {
    // A directory in place of the options file makes it exist but impossible to read as a file,
    // which must give one error box and not stop the level from loading.
    std::filesystem::create_directory("KS3.OPT");
    PutLevel("MAZE.LVL", Marked());
    auto& boxes = CollectErrorBoxes();
    BuildArena("MAZE    ", 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: KS3.OPT"});
    EXPECT_TRUE(LoadedMarked());
    EXPECT_EQ(Text(27, 21, 20), std::string(20, ' ')) << "the box is cleared away";
}

TEST_F(BuildArenaTest, NamesThatAreNotBuiltInLookForAFile) {
    // A name that is not exactly built in is cut at its first space, so "Level 12" and "level 1 "
    // both look for LEVEL.LVL. LEVEL5.LVL is a decoy: "Level 5 " matches in full and must be drawn
    // from the built-in walls.
    PutLevel("LEVEL.LVL", Marked());
    PutLevel("LEVEL5.LVL", Marked());
    for (std::string_view name : {"Level 1", "level 1 ", "Level 12"}) {
        BuildArena(name, 1);
        EXPECT_TRUE(LoadedMarked()) << name;
    }
    BuildArena("Level 5 ", 1);
    EXPECT_FALSE(LoadedMarked());
    EXPECT_EQ(Text(8, 13, 2), "╠═");
}

TEST_F(BuildArenaTest, FilesThatAreNotLevelsPlayAsTheEmptyLevel) {
    std::string hiScores = "KS3HISCORES\r\n";
    for (int i = 0; i < 10; ++i) hiScores += "NOBODY\r\n0\r\n1.1.2026\r\n";
    // Begins with a complete marked level and is enciphered with the right key, so its size alone
    // can be the reason for refusing it.
    std::string oversized = LevelFileText(Marked()) + std::string(70000, 'X');
    struct Case {
        std::string what;
        std::string bytes;
    };
    // Each of these can be read from disk but does not decipher to a level, so the frame must stay
    // untouched and no error box may appear. The second case has the right first line under the
    // wrong key.
    const Case cases[] = {
        {"hi-score file", EncipherFileText(hiScores, HISCORE_FILE_KEY)},
        {"hi-score file that starts like a level",
         EncipherFileText("KS3LEVEL\r\nXL", HISCORE_FILE_KEY)},
        {"plain level", LevelFileText(Marked())},
        {"garbage", std::string("\x00\xFF\x1A\r\n\x7F", 6)},
        {"empty", ""},
    };
    auto& boxes = CollectErrorBoxes();
    for (const Case& c : cases) {
        PutFile("ODD.LVL", c.bytes);
        BuildArena("ODD     ", 2);
        EXPECT_EQ(Difference(ArenaAsLoaded(), Frame()), "") << c.what;
        EXPECT_EQ(Text(10, 10, 1), " ") << c.what;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(std::filesystem::exists("KS3.TMP"));

    // A file larger than any level cannot be read: the error box names it.
    PutFile("ODD.LVL", EncipherFileText(oversized, LEVEL_FILE_KEY));
    // The box list was still empty before this build, so the single entry expected below comes
    // from the oversized file.
    BuildArena("ODD     ", 2);
    EXPECT_EQ(Difference(ArenaAsLoaded(), Frame()), "");
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: ODD.LVL"});
    EXPECT_FALSE(std::filesystem::exists("KS3.TMP"));
}

TEST_F(BuildArenaTest, ShortBodyKeepsTheRestOfTheEmptyLevel) {
    // The body is one run of 85 cells, laid along the rows: 80 fill row 1 and the other 5 start
    // row 2. From the sixth cell of row 2 on, the empty level shows through.
    PutFile("SHORT.LVL", EncipherFileText("KS3LEVEL\r\nY85XM", LEVEL_FILE_KEY));
    BuildArena("SHORT   ", 2);
    EXPECT_EQ(Text(1, 1, 3), "███");
    EXPECT_EQ(Text(1, 2, 6), "█████ ");
    EXPECT_EQ(Attr(3, 2), 13);
    EXPECT_EQ(Text(80, 2, 1), "║");
    EXPECT_EQ(Text(1, 45, 2), "╚═");
}

TEST_F(BuildArenaTest, UnusableScratchFileIsReportedAndTheLevelIsEmpty) {
    PutLevel("MAZE.LVL", Marked());
    // A directory of this name keeps the scratch file from being used. One build then reports
    // KS3.TMP twice, and the marked level must not appear.
    std::filesystem::create_directory("KS3.TMP");
    auto& boxes = CollectErrorBoxes();
    BuildArena("MAZE    ", 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: KS3.TMP", "Error: KS3.TMP"}));
    EXPECT_FALSE(LoadedMarked());
    EXPECT_EQ(Text(1, 1, 3), "╔══");
    EXPECT_EQ(Text(27, 21, 20), std::string(20, ' '));
}

TEST_F(BuildArenaTest, BuiltInLevelsRoundTripThroughTheFileAndTheCipher) {
    for (int l = 1; l <= 11; ++l) {
        Arena grid = Frame();
        DrawBuiltInLevel(BUILT_IN_LEVEL_NAMES[l - 1], grid);
        std::string plain = LevelFileText(grid);
        PutFile("KS3.TMP", plain);
        std::string file = "L" + std::to_string(l) + ".LVL";
        EncipherTmpInto(false, file);
        // BuildArena deciphers through a file of this name, so the plain copy is removed first and
        // the level has to come from the enciphered file.
        std::filesystem::remove("KS3.TMP");
        ASSERT_EQ(GetFile(file).size(), plain.size());
        EXPECT_EQ(DecipherFileText(GetFile(file), LEVEL_FILE_KEY), plain);

        std::string name = "L" + std::to_string(l);
        // Pads to the eight characters of a level name: "L1" gets six spaces and "L11" five. None
        // of these is a built-in name, so the file is read.
        name.resize(8, ' ');
        BuildArena(name, 2);
        EXPECT_EQ(Difference(ArenaAsLoaded(), grid), "") << name;
    }
}

} // namespace
