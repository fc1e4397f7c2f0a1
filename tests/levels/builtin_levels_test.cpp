/*
 * Checks the built-in layouts purely as grids in memory, each drawn over a fresh default frame by
 * BuiltIn. Levels 1 to 10 are held by exact wall counts, by matching strokes wherever two line
 * pieces touch, and by a table of chosen cells. Level 11 is checked by its properties instead: the
 * pieces it uses, the area it covers and whether its free cells can be reached. The checks
 * complement each other, since a count misses a shifted wall and a joint check misses a wall that
 * ends too early.
 */
#include "levels/builtin_levels.h"

#include "levels/build_arena.h"
#include "levels/level_file.h"

#include "arena_checks.h"
#include "harness.h"

#include <algorithm>
#include <string>

namespace {

// A name that is not built in draws nothing, so the result is then the bare frame.
Arena BuiltIn(std::string_view name) {
    Arena grid;
    DrawDefaultFrame(grid);
    DrawBuiltInLevel(name, grid);
    return grid;
}

// The strokes of a line piece: up, left, down, right.
struct Strokes {
    // The brace lists in TABLE rely on this field order.
    bool up, left, down, right;
};
// Returns false and leaves s unchanged for a glyph outside the table, such as a blank or a solid
// block.
bool StrokesOf(uint8_t glyph, Strokes& s) {
    struct Entry {
        std::string_view glyph;
        Strokes strokes;
    };
    // Single and double lines with the same shape have the same strokes, so the joint check does
    // not tell a single line from a double one.
    static const Entry TABLE[] = {
        {"║", {1, 0, 1, 0}}, {"═", {0, 1, 0, 1}}, {"╔", {0, 0, 1, 1}}, {"╗", {0, 1, 1, 0}},
        {"╚", {1, 0, 0, 1}}, {"╝", {1, 1, 0, 0}}, {"╠", {1, 0, 1, 1}}, {"╦", {0, 1, 1, 1}},
        {"╣", {1, 1, 1, 0}}, {"╩", {1, 1, 0, 1}}, {"╬", {1, 1, 1, 1}}, {"│", {1, 0, 1, 0}},
        {"─", {0, 1, 0, 1}}, {"┌", {0, 0, 1, 1}}, {"┐", {0, 1, 1, 0}}, {"└", {1, 0, 0, 1}},
        {"┘", {1, 1, 0, 0}},
    };
    for (const Entry& e : TABLE)
        if (G(e.glyph) == glyph) {
            s = e.strokes;
            return true;
        }
    return false;
}

// Where two wall pieces touch, a stroke of one towards the other is met by a stroke back, so a
// wall shifted by a cell or a wrong junction shows up as a broken joint.
std::string BrokenJoint(const Arena& grid) {
    // Looks only right and down, so each pair of neighbours is compared once. The tests against 80
    // and 45 also keep the lookups inside the grid.
    for (int x = 1; x <= 80; ++x) {
        for (int y = 1; y <= 45; ++y) {
            Strokes a{}, b{};
            if (!StrokesOf(grid[x][y].glyph, a)) continue;
            // Strokes must agree both ways: ═ beside ║ is broken because only one side reaches
            // across, while ║ beside ║ is fine because neither does. A stroke towards a blank is
            // allowed, since walls may end anywhere. The test on StrokesOf comes first, so b is
            // compared only after it was filled for this neighbour.
            if (x < 80 && StrokesOf(grid[x + 1][y].glyph, b) && a.right != b.left)
                return "(" + std::to_string(x) + "," + std::to_string(y) + ") and its right";
            if (y < 45 && StrokesOf(grid[x][y + 1].glyph, b) && a.down != b.up)
                return "(" + std::to_string(x) + "," + std::to_string(y) + ") and below";
        }
    }
    return "";
}

// Leaves out the border ring, so junctions set into the frame, such as ╦ in row 1, are not
// counted.
int InteriorWalls(const Arena& grid) {
    int n = 0;
    for (int x = 2; x <= 79; ++x)
        for (int y = 2; y <= 44; ++y) n += grid[x][y].glyph != ' ';
    return n;
}

TEST(BuiltInLevels, NamesAreWholeEightCharacterStrings) {
    EXPECT_EQ(BuiltInLevelNumber("Level 1 "), 1);
    EXPECT_EQ(BuiltInLevelNumber("Level 9 "), 9);
    EXPECT_EQ(BuiltInLevelNumber("Level 10"), 10);
    EXPECT_EQ(BuiltInLevelNumber("Level 11"), 11);
    // A match needs the exact case and all eight characters: "Level 1" lacks its final space and
    // "Level 1  " has one too many.
    for (std::string_view other : {"Level 1", "level 1 ", "Level 12", "Level 1  ", "LEVEL 2 ", ""})
        EXPECT_EQ(BuiltInLevelNumber(other), 0) << other;
    Arena frame;
    DrawDefaultFrame(frame);
    // "Level 1 " is a built-in name but has no walls of its own, so it must equal the frame left
    // by the two unknown names. Comparing the encoded text covers the border too.
    for (std::string_view nothing : {"Level 1 ", "Level 1", "MAZE    "}) {
        Arena grid = BuiltIn(nothing);
        EXPECT_EQ(InteriorWalls(grid), 0) << nothing;
        EXPECT_EQ(EncodeLevelText(grid), EMPTY_LEVEL_TEXT) << nothing;
    }
}

// Wall cells inside the frame, summed from each level's list of walls, and the joints.
TEST(BuiltInLevels, EveryLevelHasItsWallsAndNoBrokenJoint) {
    // Indexed by level minus one. Level 2, for example, has column 25 from row 2 to 25 and column
    // 55 from row 21 to 44, 24 cells each, which makes 48.
    const int interiorWalls[] = {0, 48, 108, 108, 276, 144, 276, 432, 114, 271};
    for (int l = 1; l <= 10; ++l) {
        Arena grid = BuiltIn(BUILT_IN_LEVEL_NAMES[l - 1]);
        EXPECT_EQ(InteriorWalls(grid), interiorWalls[l - 1]) << "level " << l;
        EXPECT_EQ(BrokenJoint(grid), "") << "level " << l;
        for (int x = 1; x <= 80; ++x)
            for (int y = 1; y <= 45; ++y) ASSERT_EQ(grid[x][y].attr, 9) << l;
    }
}

// Cells that pin each layout down: the ends of walls, the gaps and the junctions.
TEST(BuiltInLevels, LayoutsCellByCell) {
    // x is the column and y the row, both counted from 1.
    struct Cell {
        int level, x, y;
        std::string_view glyph;
    };
    // Wall ends are mostly pinned by a pair, the last wall cell and the blank after it, as with
    // (25, 25) and (25, 26) in level 2. A wall one cell too long or too short then fails by
    // position.
    const Cell cells[] = {
        {2, 25, 1, "╦"},   {2, 25, 2, "║"},   {2, 25, 25, "║"},  {2, 25, 26, " "},
        {2, 55, 20, " "},  {2, 55, 21, "║"},  {2, 55, 44, "║"},  {2, 55, 45, "╩"},
        {3, 20, 14, "╔"},  {3, 60, 14, "╗"},  {3, 20, 31, "╚"},  {3, 60, 31, "╝"},
        {3, 38, 14, "═"},  {3, 39, 14, " "},  {3, 41, 31, " "},  {3, 42, 31, "═"},
        {3, 20, 30, "║"},  {3, 60, 15, "║"},  {4, 40, 1, "╦"},   {4, 40, 3, "║"},
        {4, 40, 4, " "},   {4, 40, 6, " "},   {4, 40, 7, "║"},   {4, 40, 23, "╬"},
        {4, 40, 42, " "},  {4, 40, 43, "║"},  {4, 40, 45, "╩"},  {4, 1, 23, "╠"},
        {4, 4, 23, "═"},   {4, 5, 23, " "},   {4, 7, 23, " "},   {4, 8, 23, "═"},
        {4, 73, 23, "═"},  {4, 74, 23, " "},  {4, 76, 23, " "},  {4, 80, 23, "╣"},
        {5, 8, 7, "║"},    {5, 8, 6, " "},    {5, 8, 13, "╠"},   {5, 21, 13, "╬"},
        {5, 60, 33, "╬"},  {5, 73, 33, "╣"},  {5, 74, 13, " "},  {5, 73, 39, "║"},
        {5, 73, 40, " "},  {5, 47, 20, " "},  {5, 47, 26, " "},  {5, 47, 27, "║"},
        {6, 9, 9, "╔"},    {6, 10, 9, "═"},   {6, 11, 9, "╗"},   {6, 9, 10, "╚"},
        {6, 11, 10, "╝"},  {6, 69, 36, "╔"},  {6, 71, 37, "╝"},  {6, 72, 36, " "},
        {7, 9, 9, "╔"},    {7, 20, 9, "╗"},   {7, 20, 21, "║"},  {7, 20, 22, " "},
        {7, 20, 25, "║"},  {7, 28, 17, "╚"},  {7, 39, 17, "═"},  {7, 40, 17, " "},
        {7, 42, 29, " "},  {7, 43, 29, "═"},  {7, 53, 29, "╗"},  {7, 28, 18, " "},
        {7, 72, 37, "╝"},  {7, 61, 37, "╚"},  {7, 53, 37, "╝"},  {7, 62, 9, "═"},
        {8, 7, 7, "╔"},    {8, 40, 7, " "},   {8, 42, 39, " "},  {8, 43, 39, "═"},
        {8, 13, 22, " "},  {8, 13, 25, "║"},  {8, 19, 27, "╚"},  {8, 62, 19, "╗"},
        {8, 68, 33, "╝"},  {8, 74, 38, "║"},  {8, 74, 39, "╝"},  {8, 40, 13, "═"},
        {9, 1, 23, "╠"},   {9, 2, 23, "═"},   {9, 7, 23, "═"},   {9, 8, 23, " "},
        {9, 74, 23, "═"},  {9, 80, 23, "╣"},  {9, 8, 20, "═"},   {9, 14, 20, " "},
        {9, 73, 26, "═"},  {9, 74, 26, " "},  {9, 7, 20, " "},   {9, 20, 26, "═"},
        {10, 19, 1, "╦"},  {10, 31, 1, "╦"},  {10, 31, 2, "║"},  {10, 31, 3, " "},
        {10, 62, 1, "╦"},  {10, 45, 7, "╔"},  {10, 55, 7, " "},  {10, 62, 7, "╣"},
        {10, 62, 9, "╚"},  {10, 63, 9, "═"},  {10, 64, 9, "╗"},  {10, 64, 10, "║"},
        {10, 74, 14, "╔"}, {10, 80, 14, "╣"}, {10, 13, 15, "╔"}, {10, 19, 15, "╩"},
        {10, 30, 15, "╦"}, {10, 31, 15, "╩"}, {10, 37, 15, " "}, {10, 45, 15, "╣"},
        {10, 64, 17, "╠"}, {10, 74, 17, "╝"}, {10, 62, 18, "╔"}, {10, 64, 18, "╝"},
        {10, 45, 20, "╠"}, {10, 48, 20, " "}, {10, 62, 20, "╣"}, {10, 1, 28, "╠"},
        {10, 13, 28, "╩"}, {10, 16, 28, "╗"}, {10, 62, 28, "╠"}, {10, 73, 28, " "},
        {10, 80, 28, "╣"}, {10, 30, 30, "╠"}, {10, 45, 30, "╩"}, {10, 47, 30, "╗"},
        {10, 16, 37, "╚"}, {10, 24, 37, "╦"}, {10, 30, 37, "╝"}, {10, 56, 37, "╔"},
        {10, 62, 37, "╝"}, {10, 24, 45, "╩"}, {10, 47, 45, "╩"}, {10, 56, 45, "╩"},
        {10, 30, 31, "║"}, {10, 30, 32, " "}, {10, 47, 39, " "}, {10, 47, 42, "║"},
    };
    for (const Cell& c : cells) {
        Arena grid = BuiltIn(BUILT_IN_LEVEL_NAMES[c.level - 1]);
        EXPECT_EQ(grid[c.x][c.y].glyph, G(c.glyph))
            << "level " << c.level << " at (" << c.x << "," << c.y << ") is not " << c.glyph;
    }
}

// The name level: single-line outlines only, within its two bands, closed wherever two pieces
// touch, and with every floor cell reachable from the left entrance (so the inside of every
// letter has a way in).
TEST(BuiltInLevels, NameLevelIsHollowSingleLineLettersWithWaysIn) {
    Arena grid = BuiltIn("Level 11");
    const std::string_view allowed[] = {"─", "│", "┌", "┐", "└", "┘"};
    int walls = 0;
    // The leftmost and rightmost wall column of each band of letters.
    std::array<int, 2> left{99, 99}, right{0, 0};
    // Only the interior is walked, because the frame is made of double lines, which the allowed
    // list would reject.
    for (int x = 2; x <= 79; ++x) {
        for (int y = 2; y <= 44; ++y) {
            uint8_t g = grid[x][y].glyph;
            if (g == ' ') continue;
            ++walls;
            // Rows 22 to 24 between the bands would count towards the first one, but a wall there
            // already fails the inBand check below.
            const size_t band = y >= 25 ? 1 : 0;
            left[band] = std::min(left[band], x);
            right[band] = std::max(right[band], x);
            bool ok = false;
            for (auto a : allowed) ok = ok || g == G(a);
            EXPECT_TRUE(ok) << "(" << x << "," << y << ")";
            bool inBand = (y >= 7 && y <= 21) || (y >= 25 && y <= 39);
            EXPECT_TRUE(inBand && x >= 8 && x <= 73) << "(" << x << "," << y << ")";
        }
    }
    EXPECT_EQ(left, (std::array<int, 2>{8, 8}));
    EXPECT_EQ(right, (std::array<int, 2>{73, 73}));
    // The count is a range here, unlike the exact totals of levels 1 to 10.
    EXPECT_GE(walls, 550);
    EXPECT_LE(walls, 650);
    EXPECT_EQ(BrokenJoint(grid), "");

    // Every outline is broken by gaps: a flood from the entrance reaches every free cell.
    std::array<std::array<bool, 46>, 81> seen{};
    // Starts at the interior cell just inside the left entrance at (1, 5). Cells are marked as
    // seen when they are pushed, not when they are popped, so none is queued twice and reached
    // counts each cell once.
    std::vector<std::pair<int, int>> todo{{2, 5}};
    seen[2][5] = true;
    int reached = 0;
    while (!todo.empty()) {
        // Copies the pair, because pop_back destroys the element and a reference would dangle.
        auto [x, y] = todo.back();
        todo.pop_back();
        ++reached;
        // Steps go in four directions only, so two walls touching at a corner leave no way through
        // between them.
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            int nx = x + dx[d], ny = y + dy[d];
            // InInterior has to come first, as it keeps the indices into seen and grid in range.
            if (InInterior(nx, ny) && !seen[nx][ny] && grid[nx][ny].glyph == ' ') {
                seen[nx][ny] = true;
                todo.push_back({nx, ny});
            }
        }
    }
    // The interior has 78 columns by 43 rows, 3354 cells. Subtracting the walls leaves the free
    // cells, so one closed pocket anywhere makes the count fall short.
    EXPECT_EQ(reached, 78 * 43 - walls);
    // The letter bands hold floor inside the outlines, not only around them: the K's stem.
    EXPECT_EQ(grid[9][10].glyph, ' ');
    EXPECT_TRUE(seen[9][10]);
}

} // namespace
