/*
 * Draws the walls of the built-in levels into an arena grid, chosen by the level's list name.
 * DrawBuiltInLevel turns the name into a number, wraps the grid in a Painter and runs one drawing
 * function, which writes through Painter::Put and so changes glyphs only. The frame must be in the
 * grid first, as BuildArena arranges, because tees replace glyphs of the border and Level 1 adds
 * nothing to it. A gap is simply a cell left unpainted: BuildArena later enters each non-blank
 * glyph in the content map as a wall, so the picture painted here is also the map of obstacles.
 */
#include "levels/builtin_levels.h"

#include "console/console.h"

#include <string>

namespace {

// Single-byte character codes, the form a cell's glyph takes. BuildArena only distinguishes blank
// from non-blank, so a wrongly chosen joint spoils the look of a wall but not where it blocks.
constexpr uint8_t V = 186;        // ║
constexpr uint8_t H = 205;        // ═
constexpr uint8_t TOP_LEFT = 201; // ╔
constexpr uint8_t TOP_RIGHT = 187;
constexpr uint8_t BOTTOM_LEFT = 200;
constexpr uint8_t BOTTOM_RIGHT = 188;
// A tee is named after the side its stem points to, not the side it stands on: a wall leaving the
// left border starts with TEE_RIGHT at column 1, and one hanging from the top border with TEE_DOWN
// at row 1.
constexpr uint8_t TEE_RIGHT = 204; // ╠
constexpr uint8_t TEE_DOWN = 203;  // ╦
constexpr uint8_t TEE_LEFT = 185;  // ╣
constexpr uint8_t TEE_UP = 202;    // ╩
constexpr uint8_t CROSS = 206;     // ╬

// A straight wall: a column x from row a to row b, or a row y from column a to column b.
struct Run {
    int fixed;
    // Both ends are painted: {20, 15, 30} passed to Columns fills 16 cells, and equal ends make a
    // wall of one cell.
    int from;
    int to;
};

// A single piece at a cell.
struct Piece {
    int x;
    int y;
    uint8_t glyph;
};

// Later painting overwrites earlier painting, so where a run passes through a joint the run has to
// come first and the joint after it.
class Painter {
  public:
    explicit Painter(Arena& grid) : grid_(grid) {}
    // Coordinates are 1-based, column first. A cell that OnGrid refuses is dropped without notice,
    // so a mistyped coordinate shows up only as a missing piece. The cell's attr stays as the grid
    // already had it.
    void Put(int x, int y, uint8_t glyph) {
        if (OnGrid(x, y)) grid_[x][y].glyph = glyph;
    }
    void Column(int x, int y1, int y2) {
        for (int y = y1; y <= y2; ++y) Put(x, y, V);
    }
    void Row(int y, int x1, int x2) {
        for (int x = x1; x <= x2; ++x) Put(x, y, H);
    }
    // The count in the array type has to match its list. Too many entries do not compile, but
    // missing ones become {0, 0, 0} and are still passed on to be painted.
    template <size_t N> void Columns(const std::array<Run, N>& runs) {
        for (const Run& r : runs) Column(r.fixed, r.from, r.to);
    }
    template <size_t N> void Rows(const std::array<Run, N>& runs) {
        for (const Run& r : runs) Row(r.fixed, r.from, r.to);
    }
    template <size_t N> void Pieces(const std::array<Piece, N>& pieces) {
        for (const Piece& p : pieces) Put(p.x, p.y, p.glyph);
    }

  private:
    // Not owned: the grid has to outlive the painter, which DrawBuiltInLevel creates for a single
    // call.
    Arena& grid_;
};

// Level 2: two offset bars.
void Level2(Painter& p) {
    // The bars overlap in rows 21 to 25, so no row runs clear from side to side at that height;
    // the ways past are below row 25 at column 25 and above row 21 at column 55.
    p.Column(25, 2, 25);
    p.Put(25, 1, TEE_DOWN);
    p.Column(55, 21, 44);
    p.Put(55, 45, TEE_UP);
}

// Level 3: a box with a gap in the middle of its top and bottom sides.
void Level3(Painter& p) {
    p.Columns(std::array<Run, 2>{{{20, 15, 30}, {60, 15, 30}}});
    // The runs stop at column 38 and resume at 42, leaving columns 39 to 41 open. They also leave
    // out columns 20 and 60, where the corners go.
    p.Rows(std::array<Run, 4>{{{14, 21, 38}, {14, 42, 59}, {31, 21, 38}, {31, 42, 59}}});
    p.Pieces(std::array<Piece, 4>{
        {{20, 14, TOP_LEFT}, {60, 14, TOP_RIGHT}, {20, 31, BOTTOM_LEFT}, {60, 31, BOTTOM_RIGHT}}});
}

// Level 4: a cross through the middle with a gap in each arm.
void Level4(Painter& p) {
    // Each arm breaks for three cells near the border: rows 4 to 6 and 40 to 42 of the column,
    // columns 5 to 7 and 74 to 76 of the row. Cell 40, 23 is left to the cross.
    p.Columns(std::array<Run, 4>{{{40, 2, 3}, {40, 7, 22}, {40, 24, 39}, {40, 43, 44}}});
    p.Rows(std::array<Run, 4>{{{23, 2, 4}, {23, 8, 39}, {23, 41, 73}, {23, 77, 79}}});
    p.Pieces(std::array<Piece, 5>{{{40, 1, TEE_DOWN},
                                   {40, 45, TEE_UP},
                                   {1, 23, TEE_RIGHT},
                                   {80, 23, TEE_LEFT},
                                   {40, 23, CROSS}}});
}

// Level 5: two bands of six vertical bars joined by a horizontal wall.
void Level5(Painter& p) {
    for (int i = 0; i <= 5; ++i) {
        // The bars stand at columns 8, 21, 34, 47, 60 and 73. The joints below repeat these
        // numbers by hand, so a change of spacing has to be made there too.
        int x = 8 + 13 * i;
        p.Columns(std::array<Run, 4>{{{x, 7, 12}, {x, 14, 19}, {x, 27, 32}, {x, 34, 39}}});
    }
    for (int y : {13, 33}) {
        // The row is painted whole and the joints then replace its glyphs at the bar columns; in
        // the other order the row would wipe them out. It also fills rows 13 and 33, which the
        // bars skip.
        p.Row(y, 8, 73);
        p.Put(8, y, TEE_RIGHT);
        for (int x : {21, 34, 47, 60}) p.Put(x, y, CROSS);
        p.Put(73, y, TEE_LEFT);
    }
}

// Level 6: twenty-four small boxes, three cells wide and two high.
void Level6(Painter& p) {
    for (int j = 0; j <= 3; ++j) {
        for (int i = 0; i <= 5; ++i) {
            // The last box, i = 5 and j = 3, starts at 69, 36 and ends at 71, 37. Neighbouring
            // boxes are nine free columns and seven free rows apart.
            int x = 9 + 12 * i;
            int y = 9 + 9 * j;
            p.Pieces(std::array<Piece, 6>{{{x, y, TOP_LEFT},
                                           {x + 1, y, H},
                                           {x + 2, y, TOP_RIGHT},
                                           {x, y + 1, BOTTOM_LEFT},
                                           {x + 1, y + 1, H},
                                           {x + 2, y + 1, BOTTOM_RIGHT}}});
        }
    }
}

// Level 7: three tall boxes side by side; the outer two open inwards, the middle one is split
// across its waist.
void Level7(Painter& p) {
    // The breaks at rows 22 to 24 in columns 20 and 61 are the openings of the outer boxes. The
    // middle box stops at row 17 and starts again at row 29, and each of these two edges is open
    // at columns 40 to 42.
    p.Columns(std::array<Run, 10>{{{9, 10, 36},
                                   {20, 10, 21},
                                   {20, 25, 36},
                                   {28, 10, 16},
                                   {28, 30, 36},
                                   {53, 10, 16},
                                   {53, 30, 36},
                                   {61, 10, 21},
                                   {61, 25, 36},
                                   {72, 10, 36}}});
    p.Rows(std::array<Run, 10>{{{9, 10, 19},
                                {9, 29, 52},
                                {9, 62, 71},
                                {17, 29, 39},
                                {17, 43, 52},
                                {29, 29, 39},
                                {29, 43, 52},
                                {37, 10, 19},
                                {37, 29, 52},
                                {37, 62, 71}}});
    p.Pieces(std::array<Piece, 16>{{{9, 9, TOP_LEFT},
                                    {20, 9, TOP_RIGHT},
                                    {28, 9, TOP_LEFT},
                                    {53, 9, TOP_RIGHT},
                                    {61, 9, TOP_LEFT},
                                    {72, 9, TOP_RIGHT},
                                    {28, 17, BOTTOM_LEFT},
                                    {53, 17, BOTTOM_RIGHT},
                                    {28, 29, TOP_LEFT},
                                    {53, 29, TOP_RIGHT},
                                    {9, 37, BOTTOM_LEFT},
                                    {20, 37, BOTTOM_RIGHT},
                                    {28, 37, BOTTOM_LEFT},
                                    {53, 37, BOTTOM_RIGHT},
                                    {61, 37, BOTTOM_LEFT},
                                    {72, 37, BOTTOM_RIGHT}}});
}

// Level 8: three nested rectangles, each with gaps.
void Level8(Painter& p) {
    // The openings change sides from one rectangle to the next, so there is no straight way in:
    // the outer and inner ones open at columns 40 to 42 of top and bottom, the middle one at rows
    // 22 to 24 of its sides.
    p.Columns(std::array<Run, 8>{{{7, 8, 38},
                                  {13, 14, 21},
                                  {13, 25, 32},
                                  {19, 20, 26},
                                  {62, 20, 26},
                                  {68, 14, 21},
                                  {68, 25, 32},
                                  {74, 8, 38}}});
    p.Rows(std::array<Run, 10>{{{7, 8, 39},
                                {7, 43, 73},
                                {13, 14, 67},
                                {19, 20, 39},
                                {19, 43, 61},
                                {27, 20, 39},
                                {27, 43, 61},
                                {33, 14, 67},
                                {39, 8, 39},
                                {39, 43, 73}}});
    p.Pieces(std::array<Piece, 12>{{{7, 7, TOP_LEFT},
                                    {74, 7, TOP_RIGHT},
                                    {13, 13, TOP_LEFT},
                                    {68, 13, TOP_RIGHT},
                                    {19, 19, TOP_LEFT},
                                    {62, 19, TOP_RIGHT},
                                    {19, 27, BOTTOM_LEFT},
                                    {62, 27, BOTTOM_RIGHT},
                                    {13, 33, BOTTOM_LEFT},
                                    {68, 33, BOTTOM_RIGHT},
                                    {7, 39, BOTTOM_LEFT},
                                    {74, 39, BOTTOM_RIGHT}}});
}

// Level 9: three staggered rows of short bars across the middle.
void Level9(Painter& p) {
    // Bars are six cells long with six free between them: 8 to 13, 20 to 25, and so on up to 68 to
    // 73.
    for (int i = 0; i <= 5; ++i) {
        p.Row(20, 8 + 12 * i, 13 + 12 * i);
        p.Row(26, 8 + 12 * i, 13 + 12 * i);
    }
    // Shifted by six columns, these bars cover just what rows 20 and 26 leave open, from 2 to 7 up
    // to 74 to 79. Hence there is one bar more, and the outermost two meet the border tees.
    for (int i = 0; i <= 6; ++i) p.Row(23, 2 + 12 * i, 7 + 12 * i);
    p.Put(1, 23, TEE_RIGHT);
    p.Put(80, 23, TEE_LEFT);
}

// Level 10: an irregular maze.
void Level10(Painter& p) {
    // The runs stop short of every joint, which the pieces fill in. Column 30, for example, is 16
    // to 22, a gap of three, 26 to 29, the tee at row 30, then row 31 alone.
    p.Columns(std::array<Run, 27>{
        {{13, 16, 19}, {13, 23, 27}, {16, 29, 36}, {19, 2, 14},  {24, 38, 44}, {30, 16, 22},
         {30, 26, 29}, {30, 31, 31}, {30, 35, 36}, {31, 2, 2},   {31, 6, 14},  {45, 8, 14},
         {45, 16, 19}, {45, 21, 25}, {45, 29, 29}, {47, 31, 38}, {47, 42, 44}, {56, 38, 44},
         {62, 2, 6},   {62, 8, 8},   {62, 19, 19}, {62, 21, 22}, {62, 26, 27}, {62, 29, 36},
         {64, 10, 10}, {64, 14, 16}, {74, 15, 16}}});
    p.Rows(std::array<Run, 22>{
        {{7, 46, 54},  {7, 58, 61},  {9, 63, 63},  {14, 75, 79}, {15, 14, 18}, {15, 20, 29},
         {15, 32, 36}, {15, 40, 44}, {17, 65, 73}, {18, 63, 63}, {20, 46, 47}, {20, 51, 61},
         {28, 2, 12},  {28, 14, 15}, {28, 63, 72}, {28, 76, 79}, {30, 31, 44}, {30, 46, 46},
         {37, 17, 19}, {37, 23, 23}, {37, 25, 29}, {37, 57, 61}}});
    // Joints on the side borders must keep clear of rows 4 to 6 at the left and 40 to 42 at the
    // right, where BuildArena opens the entrances and caps the posts beside them.
    p.Pieces(std::array<Piece, 36>{
        {{19, 1, TEE_DOWN},      {31, 1, TEE_DOWN},     {62, 1, TEE_DOWN},
         {45, 7, TOP_LEFT},      {62, 7, TEE_LEFT},     {62, 9, BOTTOM_LEFT},
         {64, 9, TOP_RIGHT},     {74, 14, TOP_LEFT},    {80, 14, TEE_LEFT},
         {13, 15, TOP_LEFT},     {19, 15, TEE_UP},      {30, 15, TEE_DOWN},
         {31, 15, TEE_UP},       {45, 15, TEE_LEFT},    {64, 17, TEE_RIGHT},
         {74, 17, BOTTOM_RIGHT}, {62, 18, TOP_LEFT},    {64, 18, BOTTOM_RIGHT},
         {45, 20, TEE_RIGHT},    {62, 20, TEE_LEFT},    {1, 28, TEE_RIGHT},
         {13, 28, TEE_UP},       {16, 28, TOP_RIGHT},   {62, 28, TEE_RIGHT},
         {80, 28, TEE_LEFT},     {30, 30, TEE_RIGHT},   {45, 30, TEE_UP},
         {47, 30, TOP_RIGHT},    {16, 37, BOTTOM_LEFT}, {24, 37, TEE_DOWN},
         {30, 37, BOTTOM_RIGHT}, {56, 37, TOP_LEFT},    {62, 37, BOTTOM_RIGHT},
         {24, 45, TEE_UP},       {47, 45, TEE_UP},      {56, 45, TEE_UP}}});
}

// Level 11: the game's name in hollow single-line letters, columns 8-73, with one-cell gaps
// into every letter and into the holes of the R and the O. Each string is one row from column 8.
constexpr int NAME_LEFT = 8;
// A string's place in the array gives its row and a character's place gives its column, so blanks
// inside and at the start of a string count. Too few strings would leave empty ones at the end,
// which draw nothing.
constexpr std::array<std::string_view, 15> NAME_TOP = {
    "┌─┐       ┌─┐     ┌──────────┐     ┌──────────┐      ┌───────────┐", // 7
    "│ │      ┌┘ │     │                │                              ", // 8
    "│ │     ┌┘  │     │ ┌────────┘     │ ┌────────┘      └────┐ ┌────┘", // 9
    "│ │    ┌┘  ┌┘     │ │              │ │                    │ │     ", // 10
    "│ │   ┌┘  ┌┘      │ │              │ │                    │ │     ", // 11
    "│ │  ┌┘  ┌┘       │ │              │ │                    │ │     ", // 12
    "│ └──┘  ┌┘        │ └──────┐       │ └────────┐           │ │     ", // 13
    "                           │       │          │           │ │     ", // 14
    "│ ┌──┐  └┐        │ ┌──────┘       └────────┐ │           │ │     ", // 15
    "│ │  └┐  └┐       │ │                       │ │           │ │     ", // 16
    "│ │   └┐  └┐      │ │                       │ │           │ │     ", // 17
    "│ │    └┐  └┐     │ │                       │ │           │ │     ", // 18
    "│ │     └┐  │     │ └────────┐     ┌────────┘ │           │ │     ", // 19
    "│ │      └┐ │     │          │                │           │ │     ", // 20
    "└─┘       └─┘     └──────────┘     └──────────┘           └─┘     ", // 21
};
constexpr int NAME_TOP_ROW = 7;
constexpr std::array<std::string_view, 15> NAME_BOTTOM = {
    "┌──────────┐      ┌───────┐       ┌──────────┐       ┌─────┐   ┌─┐", // 25
    "│          │              │       │          │       │     │   │ │", // 26
    "│ ┌──────┐ │      └──┐ ┌──┘       │ ┌──────┐ │       │ ┌─┐ │   │ │", // 27
    "│ │      │ │         │ │          │ │      │ │       │ │ │ │   │ │", // 28
    "│        │ │         │ │          │ │      │ │       │ │ │ │   │ │", // 29
    "│ │      │ │         │ │          │ │      │ │       │ │ │ │   │ │", // 30
    "│ └──────┘ │         │ │          │ │      │ │       │ │ │ │   │ │", // 31
    "           │         │ │                   │           │ │ │   │  ", // 32
    "│ ┌─┐ ┌────┘         │ │          │ │      │ │       │ │ │ │   │ │", // 33
    "│ │ │ │              │ │          │ │      │ │       │ │ │ │   │ │", // 34
    "│ │ │ └────┐         │ │          │ │      │ │       │ │ │ └┐  │ │", // 35
    "│ │ │      │         │ │          │ │      │ │       │ │ │  └┐ │ │", // 36
    "│ │ └────┐ │      ┌──┘ └──┐       │ └──────┘ │       │ │ └┐  └─┘ │", // 37
    "│ │      │        │               │          │       │ │  └┐     │", // 38
    "└─┘      └─┘      └───────┘       └──────────┘       └─┘   └─────┘", // 39
};
// The upper word ends at row 21, so rows 22 to 24 stay free between the two words.
constexpr int NAME_BOTTOM_ROW = 25;

template <size_t N>
void DrawRows(Painter& p, const std::array<std::string_view, N>& rows, int firstRow) {
    for (size_t i = 0; i < N; ++i) {
        // The index k serves as a column offset, which needs one byte per character after Cp; in
        // UTF-8 each line-drawing character takes three. The second letter of the first row begins
        // at index 10 and so lands in column 18.
        std::string glyphs = Cp(rows[i]);
        for (size_t k = 0; k < glyphs.size(); ++k) {
            uint8_t g = static_cast<uint8_t>(glyphs[k]);
            // Blanks are skipped, not painted, so whatever the grid already holds there remains.
            if (g != ' ') p.Put(NAME_LEFT + static_cast<int>(k), firstRow + static_cast<int>(i), g);
        }
    }
}

void Level11(Painter& p) {
    DrawRows(p, NAME_TOP, NAME_TOP_ROW);
    DrawRows(p, NAME_BOTTOM, NAME_BOTTOM_ROW);
}

} // namespace

// The comparison is exact, including length and trailing blanks, so the name has to be passed as
// the level list spells it. Zero means the name is not a built-in one.
int BuiltInLevelNumber(std::string_view name) {
    for (int l = 1; l <= BUILT_IN_LEVELS; ++l)
        if (name == BUILT_IN_LEVEL_NAMES[l - 1]) return l;
    return 0;
}

// BuildArena calls this for level files too, before reading them; the name then gives 0 and the
// grid keeps just its frame. A new built-in level needs a case here as well as a name, or it will
// silently come out as the bare frame.
void DrawBuiltInLevel(std::string_view name, Arena& grid) {
    Painter p(grid);
    switch (BuiltInLevelNumber(name)) {
    case 2: Level2(p); break;
    case 3: Level3(p); break;
    case 4: Level4(p); break;
    case 5: Level5(p); break;
    case 6: Level6(p); break;
    case 7: Level7(p); break;
    case 8: Level8(p); break;
    case 9: Level9(p); break;
    case 10: Level10(p); break;
    case 11: Level11(p); break;
    default: break; // Level 1 is the frame alone; other names are level files
    }
}
