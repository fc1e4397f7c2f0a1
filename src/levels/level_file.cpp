#include "levels/level_file.h"

#include "console/files.h"
#include "console/widgets.h"

#include <algorithm>

namespace {

constexpr int CELLS = ARENA_CELLS;
constexpr char END_OF_DATA = 26;

// The cells of the grid in row order, numbered 0-3599.
ArenaCell& CellOf(Arena& grid, int index) {
    // The grid is indexed column first and both indices start at 1: index 80 is column 1 of row 2.
    return grid[index % ARENA_WIDTH + 1][index / ARENA_WIDTH + 1];
}
const ArenaCell& CellOf(const Arena& grid, int index) {
    return grid[index % ARENA_WIDTH + 1][index / ARENA_WIDTH + 1];
}

// The piece code of every byte: 12 (blank) for those that are no piece.
constexpr std::array<uint8_t, 256> PIECE_OF_GLYPH = [] {
    std::array<uint8_t, 256> table{};
    table.fill(PIECE_BLANK);
    // Starts at 1 because entry 0 of PIECE_GLYPH is also a space and would map the space to code
    // 0.
    for (int code = 1; code <= PIECE_COUNT; ++code)
        if (code != PIECE_BLANK) table[PIECE_GLYPH[code]] = static_cast<uint8_t>(code);
    return table;
}();

// The table holds 1-24 only, so the letter lies in "A"-"X" and can never be mistaken for the run
// marker "Y".
char PieceLetter(uint8_t glyph) {
    return static_cast<char>('@' + PIECE_OF_GLYPH[glyph]);
}
// Attributes outside 1-15 are saved as "I", colour 9, so they do not survive a save and load.
char ColourLetter(uint8_t attr) {
    return static_cast<char>('@' + (attr >= 1 && attr <= 15 ? attr : 9));
}

} // namespace

uint8_t LetterToGlyph(char letter) {
    int code = letter - '@';
    return code >= 1 && code <= PIECE_COUNT ? PIECE_GLYPH[code] : ' ';
}

int GlyphToPieceCode(uint8_t glyph) {
    return PIECE_OF_GLYPH[glyph];
}

uint8_t PieceCodeToGlyph(int code) {
    return code >= 1 && code <= PIECE_COUNT ? PIECE_GLYPH[code] : ' ';
}

uint8_t LetterToColour(char letter) {
    int colour = letter - '@';
    return colour >= 1 && colour <= 15 ? static_cast<uint8_t>(colour) : 9;
}

void DrawDefaultFrame(Arena& grid) {
    // Colour 9 is set here for every cell; the steps below change glyphs only.
    for (auto& column : grid) column.fill(ArenaCell{' ', 9});
    for (int x = 2; x <= ARENA_WIDTH - 1; ++x) grid[x][1].glyph = grid[x][ARENA_HEIGHT].glyph = 205;
    for (int y = 2; y <= ARENA_HEIGHT - 1; ++y) grid[1][y].glyph = grid[ARENA_WIDTH][y].glyph = 186;
    grid[1][1].glyph = 201;
    grid[ARENA_WIDTH][1].glyph = 187;
    grid[1][ARENA_HEIGHT].glyph = 200;
    grid[ARENA_WIDTH][ARENA_HEIGHT].glyph = 188;
}

// Example: "CIY78BIDI" puts glyph 201 in cell 0, 205 in cells 1-78 and 187 in cell 79, which
// completes row 1.
void DecodeLevelText(std::string_view body, Arena& grid) {
    size_t at = 0;
    // The next character, or false at the end of the data (its end or a byte 26).
    auto next = [&](char& c) {
        if (at >= body.size() || body[at] == END_OF_DATA) return false;
        c = body[at++];
        return true;
    };
    int filled = 0; // cells written so far: the write position
    char t = 0;
    while (filled < CELLS && next(t)) {
        char piece = 0;
        char colour = 0;
        int count = 1;
        if (t == RUN_LETTER) {
            count = 0;
            bool gotPiece = false;
            // The first character that is no digit ends the loop and is already the piece letter;
            // gotPiece tells that case from the end of the data.
            while ((gotPiece = next(piece)) && piece >= '0' && piece <= '9') {
                // Beyond the grid's size the exact length no longer matters.
                count = std::min(count * 10 + (piece - '0'), CELLS + 1);
            }
            if (!gotPiece || !next(colour)) return;
        } else {
            piece = t;
            if (!next(colour)) return;
        }
        ArenaCell cell{LetterToGlyph(piece), LetterToColour(colour)};
        // A run longer than the space left is cut at the last cell.
        for (int i = 0; i < count && filled < CELLS; ++i) CellOf(grid, filled++) = cell;
    }
}

std::string EncodeLevelText(const Arena& grid) {
    std::string body;
    // The worst case: a single cell takes two characters, and a run never takes more than two per
    // cell ("Y2AI" is four for two cells).
    body.reserve(2 * CELLS);
    // Each cell as its two letters, in row order.
    std::array<std::array<char, 2>, CELLS> letters;
    for (int i = 0; i < CELLS; ++i)
        letters[i] = {PieceLetter(CellOf(grid, i).glyph), ColourLetter(CellOf(grid, i).attr)};
    // Runs are compared by letters, not raw cells, so an unknown glyph and a blank of the same
    // colour join one run.
    int start = 0;
    while (start < CELLS) {
        auto [piece, colour] = letters[start];
        int end = start + 1;
        while (end < CELLS && letters[end] == letters[start]) ++end;
        int length = end - start;
        if (length > 1) {
            body += RUN_LETTER;
            body += std::to_string(length);
        }
        body += piece;
        body += colour;
        start = end;
    }
    return body;
}

std::string LevelFileText(const Arena& grid) {
    return std::string(LEVEL_MAGIC) + "\r\n" + EncodeLevelText(grid);
}

bool DecodeLevelFileText(std::string_view plain, Arena& grid) {
    // Without a line end the whole text is the first line: the magic word alone is accepted, and
    // its empty body leaves the grid as it was.
    size_t end = plain.find('\n');
    std::string_view first = plain.substr(0, end);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first != LEVEL_MAGIC) return false;
    DecodeLevelText(end == std::string_view::npos ? std::string_view{} : plain.substr(end + 1),
                    grid);
    return true;
}

uint8_t CapEntranceWall(int position, uint8_t glyph) {
    // Also guards the index position - 1 below.
    if (position < 1 || position > 4) return ' ';
    struct Cap {
        uint8_t glyph;
        std::array<uint8_t, 4> capped; // positions 1-4
    };
    // Above an entrance (1, 3) a piece loses its downward stroke, below it (2, 4) its upward
    // stroke; plain verticals turn towards the screen edge.
    static constexpr std::array<Cap, 23> CAPS = {{
        {186, {188, 187, 200, 201}}, // ║ -> ╝ ╗ ╚ ╔
        {179, {217, 191, 192, 218}}, // │ -> ┘ ┐ └ ┌
        {201, {205, 201, 205, 201}}, // ╔
        {187, {205, 187, 205, 187}}, // ╗
        {200, {200, 205, 200, 205}}, // ╚
        {188, {188, 205, 188, 205}}, // ╝
        {204, {200, 201, 200, 201}}, // ╠
        {185, {188, 187, 188, 187}}, // ╣
        {203, {205, 203, 205, 203}}, // ╦
        {202, {202, 205, 202, 205}}, // ╩
        {206, {202, 203, 202, 203}}, // ╬
        {218, {196, 218, 196, 218}}, // ┌
        {191, {196, 191, 196, 191}}, // ┐
        {192, {192, 196, 192, 196}}, // └
        {217, {217, 196, 217, 196}}, // ┘
        {195, {192, 218, 192, 218}}, // ├
        {180, {217, 191, 217, 191}}, // ┤
        {194, {196, 194, 196, 194}}, // ┬
        {193, {193, 196, 193, 196}}, // ┴
        {197, {193, 194, 193, 194}}, // ┼
        {205, {205, 205, 205, 205}}, // ═
        {196, {196, 196, 196, 196}}, // ─
        {219, {219, 219, 219, 219}}, // █
    }};
    // Example: a ╠ (204) at position 1 becomes ╚ (200), having lost its stroke down to the
    // entrance.
    for (const Cap& cap : CAPS)
        if (cap.glyph == glyph) return cap.capped[position - 1];
    return ' ';
}

std::string LevelFileName(std::string_view levelName) {
    return StripSpaces(levelName) + std::string(LEVEL_EXTENSION);
}

std::string FindLevelFile(std::string_view directory, std::string_view levelName) {
    const std::string name = StripSpaces(levelName);
    if (name.empty() || name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        return "";
    return FindFileAnyCase(directory, LevelFileName(name));
}

std::string LevelFilePath(std::string_view directory, std::string_view name) {
    std::string found = FindLevelFile(directory, name);
    if (!found.empty()) return found;
    std::string fileName = LevelFileName(name);
    if (directory.empty()) return fileName;
    // A new file goes into the directory of that name in whatever case it has on disk.
    std::string onDisk = FindDirectoryAnyCase(directory);
    return (onDisk.empty() ? std::string(directory) : onDisk) + "/" + fileName;
}
