/*
 * Checks how the 80 by 45 cells of a level turn into text and back. Cells are taken row by row,
 * each as a piece letter and a colour letter, with Y and a count in front of a pair that repeats.
 * The tests go from the letter tables to whole, damaged and overlong bodies, then to the magic
 * line in front of a body, and end with the glyphs that cap walls at entrances. Decoding often
 * starts on a grid with a different filling, so that a cell the decoder missed shows up.
 */
#include "levels/level_file.h"

#include "console/console.h"

#include "arena_checks.h"

#include <gtest/gtest.h>
#include <string>

namespace {

Arena Filled(uint8_t glyph, uint8_t attr) {
    Arena grid;
    for (auto& column : grid) column.fill(ArenaCell{glyph, attr});
    return grid;
}

// The cells of row y from column x on, as the player reads them.
std::string RowText(const Arena& grid, int y, int x = 1, int length = 80) {
    std::string bytes;
    for (int i = 0; i < length; ++i) bytes += static_cast<char>(grid[x + i][y].glyph);
    return Cp437ToUtf8(bytes);
}

TEST(LevelPieces, CodesLettersAndGlyphsAgree) {
    const std::string_view glyphs[] = {"║", "═", "╔", "╗", "╚", "╝", "╠", "╦", "╣", "╩", "╬", " ",
                                       "│", "─", "┌", "┐", "└", "┘", "├", "┬", "┤", "┴", "┼", "█"};
    // Codes 1 to 24 are the letters A to X. Code 12, the letter L, is the blank, which is also
    // what a glyph outside the table is encoded as.
    for (int code = 1; code <= 24; ++code) {
        char letter = static_cast<char>('A' + code - 1);
        uint8_t glyph = G(glyphs[code - 1]);
        EXPECT_EQ(PieceCodeToGlyph(code), glyph) << code;
        EXPECT_EQ(LetterToGlyph(letter), glyph) << letter;
        EXPECT_EQ(GlyphToPieceCode(glyph), code) << code;
    }
    for (char notAPiece : {'Y', 'Z', '@', 'a', 'x', '0', ' ', '\0', '\x1A'})
        EXPECT_EQ(LetterToGlyph(notAPiece), ' ') << int(notAPiece);
    for (int notACode : {0, 25, -1, 255}) EXPECT_EQ(PieceCodeToGlyph(notACode), ' ');
    EXPECT_EQ(GlyphToPieceCode('@'), 12);
}

TEST(LevelPieces, ColourLetters) {
    for (int colour = 1; colour <= 15; ++colour)
        EXPECT_EQ(LetterToColour(static_cast<char>('@' + colour)), colour);
    // The fallback 9 is also the value of the letter I, so an unknown colour letter reads like I.
    for (char other : {'@', 'P', 'Y', 'a', 'i', '9', '\0'}) EXPECT_EQ(LetterToColour(other), 9);
}

TEST(LevelText, EmptyLevelDecodesToTheFrameAndEncodesBack) {
    std::string expected = "CIY78BIDIAIY78LI";
    // Runs ignore row ends: Y2AI joins the right wall of one row to the left wall of the next. The
    // text comes to 16 + 42 * 9 + 11 = 405 characters for 159 + 42 * 80 + 81 = 3600 cells.
    for (int i = 0; i < 42; ++i) expected += "Y2AIY78LI";
    expected += "AIEIY78BIFI";
    ASSERT_EQ(EMPTY_LEVEL_TEXT, expected);
    ASSERT_EQ(EMPTY_LEVEL_TEXT.size(), 405u);

    Arena grid = Filled(219, 4);
    DecodeLevelText(EMPTY_LEVEL_TEXT, grid);
    EXPECT_EQ(
        RowText(grid, 1), "╔" + [] {
            std::string s;
            for (int i = 0; i < 78; ++i) s += "═";
            return s;
        }() + "╗");
    for (int y = 2; y <= 44; ++y)
        EXPECT_EQ(RowText(grid, y), "║" + std::string(78, ' ') + "║") << y;
    EXPECT_EQ(RowText(grid, 45, 1, 2), "╚═");
    EXPECT_EQ(RowText(grid, 45, 79, 2), "═╝");
    for (int x = 1; x <= 80; ++x)
        for (int y = 1; y <= 45; ++y) ASSERT_EQ(grid[x][y].attr, 9) << x << "," << y;

    Arena frame;
    DrawDefaultFrame(frame);
    EXPECT_EQ(Difference(grid, frame), "");
    EXPECT_EQ(EncodeLevelText(grid), EMPTY_LEVEL_TEXT);
}

TEST(LevelText, GridWithoutRunsEncodesToTwoCharactersACell) {
    Arena grid;
    for (int y = 1; y <= 45; ++y)
        for (int x = 1; x <= 80; ++x) {
            // i counts the cells in reading order. Neighbours differ in both glyph and colour,
            // also across a row end, so no run can form and 3600 cells take 7200 characters.
            int i = (y - 1) * 80 + x;
            grid[x][y] = {PieceCodeToGlyph(1 + i % 24), static_cast<uint8_t>(1 + i % 15)};
        }
    std::string body = EncodeLevelText(grid);
    EXPECT_EQ(body.size(), 7200u);
    EXPECT_EQ(body.find('Y'), std::string::npos);
    Arena back = Filled(' ', 9);
    DecodeLevelText(body, back);
    EXPECT_EQ(Difference(back, grid), "");
}

TEST(LevelText, RunCrossesTheRowEnd) {
    Arena grid = Filled(' ', 9);
    for (int x = 75; x <= 80; ++x) grid[x][3] = {219, 12};
    for (int x = 1; x <= 4; ++x) grid[x][4] = {219, 12};
    std::string body = EncodeLevelText(grid);
    // Two full rows and 74 cells give 234 blanks, then 6 + 4 blocks form one run of 10, and 3600 -
    // 244 = 3356 blanks remain.
    EXPECT_EQ(body, "Y234LIY10XLY3356LI");
    Arena back = Filled(205, 2);
    DecodeLevelText(body, back);
    EXPECT_EQ(Difference(back, grid), "");
}

TEST(LevelText, WorkedExample) {
    Arena grid = Filled(' ', 9);
    DecodeLevelText("Y3ALXLY2NL", grid);
    EXPECT_EQ(RowText(grid, 1, 1, 7), "║║║█── ");
    for (int x = 1; x <= 6; ++x) EXPECT_EQ(grid[x][1].attr, 12);
    // Two equal cells already become a run, though Y2NL is no shorter than NLNL. The comparison
    // stops before the run of blanks that fills the rest of the grid.
    EXPECT_EQ(EncodeLevelText(grid).substr(0, 10), "Y3ALXLY2NL");
}

// Damaged bodies: what the first cells of a grid that held ═ in colour 2 become.
TEST(LevelText, DamagedBodiesDecodeByTheRules) {
    struct Case {
        std::string body;
        std::string firstCells; // row 1, columns 1-4
        std::array<int, 4> colours;
    };
    // The literal with byte 26 is split because a C right after \x1A would be read as another hex
    // digit. The one with NULs needs its explicit length, or the string would end before its first
    // character.
    const Case cases[] = {
        {"Y0AIDD", "╗═══", {4, 2, 2, 2}}, // a run of 0 writes nothing
        {"YAIDD", "╗═══", {4, 2, 2, 2}},  // so does a run without digits
        {"ZZBE", " ═══", {9, 5, 2, 2}},   // unknown letters: blank, colour 9
        {"CIB", "╔═══", {9, 2, 2, 2}},    // a token cut short is dropped
        {"CIY5", "╔═══", {9, 2, 2, 2}},   // also a run cut short
        {"Y2XA\x1A"
         "CI",
         "██══",
         {1, 1, 2, 2}},                                    // byte 26 ends the data
        {std::string("\0\0XO", 4), " █══", {9, 15, 2, 2}}, // NUL is just another character
        {"CIy2AI", "╔ ║═", {9, 9, 9, 2}},                  // lower case "y" is no run
    };
    for (const Case& c : cases) {
        Arena grid = Filled(205, 2);
        DecodeLevelText(c.body, grid);
        EXPECT_EQ(RowText(grid, 1, 1, 4), c.firstCells) << c.body;
        for (int x = 1; x <= 4; ++x) EXPECT_EQ(grid[x][1].attr, c.colours[x - 1]) << c.body;
        EXPECT_EQ(grid[80][45], (ArenaCell{205, 2})) << c.body;
    }
}

TEST(LevelText, OverlongBodiesStopAtTheLastCell) {
    // Twenty nines do not fit in 64 bits, so the count cannot simply be added up digit by digit.
    // The second run is one cell too long, and the third body goes on with a whole frame after the
    // grid is full.
    for (std::string body : {std::string("Y99999999999999999999XC"), std::string("Y3601XCBI"),
                             std::string("Y3600XC") + EMPTY_LEVEL_TEXT.data()}) {
        Arena grid = Filled(' ', 9);
        DecodeLevelText(body, grid);
        EXPECT_EQ(Difference(grid, Filled(219, 3)), "") << body.substr(0, 12);
    }
    // A short body leaves the rest of the grid as it was.
    Arena grid;
    DrawDefaultFrame(grid);
    DecodeLevelText("Y80XD", grid);
    // The texts are UTF-8, where a block takes three bytes, so 80 cells compare as 240 bytes.
    EXPECT_EQ(RowText(grid, 1), std::string(80 * 3, ' ').replace(0, 240, [] {
        std::string s;
        for (int i = 0; i < 80; ++i) s += "█";
        return s;
    }()));
    EXPECT_EQ(RowText(grid, 2, 1, 2), "║ ");
}

TEST(LevelText, MagicLineDecidesWhetherAFileIsALevel) {
    struct Case {
        std::string text;
        bool isLevel;
    };
    const Case cases[] = {
        {"KS3LEVEL\r\nXD", true},
        {"KS3LEVEL\nXD", true},
        {"KS3LEVEL", true},
        {"KS3LEVEL \r\nXD", false},
        {"ks3level\r\nXD", false},
        {"KS3LEVE\r\nXD", false},
        {"", false},
        {"\r\nKS3LEVEL\r\nXD", false},
        {"KS3HISCORES\r\n", false},
    };
    for (const Case& c : cases) {
        Arena grid;
        DrawDefaultFrame(grid);
        EXPECT_EQ(DecodeLevelFileText(c.text, grid), c.isLevel) << c.text;
        bool decoded = grid[1][1].glyph == 219;
        // A file can be a level and still have no body: the bare magic line of 8 characters is
        // accepted but leaves the frame's corner at 1,1, while XD turns that cell into a block.
        EXPECT_EQ(decoded, c.isLevel && c.text.size() > 10) << c.text;
    }
    Arena grid;
    DrawDefaultFrame(grid);
    EXPECT_EQ(LevelFileText(grid), "KS3LEVEL\r\n" + std::string(EMPTY_LEVEL_TEXT));
}

TEST(EntranceCaps, WholeTable) {
    // glyph, then positions 1-4.
    const std::array<std::string_view, 5> rows[] = {
        {"║", "╝", "╗", "╚", "╔"}, {"│", "┘", "┐", "└", "┌"}, {"╔", "═", "╔", "═", "╔"},
        {"╗", "═", "╗", "═", "╗"}, {"╚", "╚", "═", "╚", "═"}, {"╝", "╝", "═", "╝", "═"},
        {"╠", "╚", "╔", "╚", "╔"}, {"╣", "╝", "╗", "╝", "╗"}, {"╦", "═", "╦", "═", "╦"},
        {"╩", "╩", "═", "╩", "═"}, {"╬", "╩", "╦", "╩", "╦"}, {"┌", "─", "┌", "─", "┌"},
        {"┐", "─", "┐", "─", "┐"}, {"└", "└", "─", "└", "─"}, {"┘", "┘", "─", "┘", "─"},
        {"├", "└", "┌", "└", "┌"}, {"┤", "┘", "┐", "┘", "┐"}, {"┬", "─", "┬", "─", "┬"},
        {"┴", "┴", "─", "┴", "─"}, {"┼", "┴", "┬", "┴", "┬"}, {"═", "═", "═", "═", "═"},
        {"─", "─", "─", "─", "─"}, {"█", "█", "█", "█", "█"}, {" ", " ", " ", " ", " "},
        {"@", " ", " ", " ", " "}, {"o", " ", " ", " ", " "},
    };
    // Positions 1 and 3 take away a wall's downward arm, 2 and 4 its upward arm: ╬ becomes ╩ or ╦.
    // A plain vertical wall also gains an arm, to the left at 1 and 2, to the right at 3 and 4.
    // Horizontal walls and blocks stay as they are, and a glyph that is no piece becomes blank.
    for (const auto& row : rows)
        for (int position = 1; position <= 4; ++position)
            EXPECT_EQ(CapEntranceWall(position, G(row[0])), G(row[position]))
                << row[0] << " at position " << position;
}

} // namespace
