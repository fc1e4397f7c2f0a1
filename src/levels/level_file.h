// The level file: the magic line "KS3LEVEL" and CR LF, then one line of run-length tokens over
// the 3600 cells in row order (row 1 from column 1 to 80, then row 2 ...; runs continue across
// row ends). A single cell is its piece letter and its colour letter ("CI" is a double top-left
// corner in colour 9); a run is "Y", its length in decimal, piece letter and colour letter
// ("Y78LI" is 78 blanks of colour 9). On disk the whole file is enciphered with the level key.
//
// The 24 wall pieces are numbered 1-24 (the piece code, also the editor's icon number); the
// file letter of piece c is the character 64 + c. A colour 1-15 is written as the letter 64 + c.
#pragma once

#include "match/match_state.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::string_view LEVEL_MAGIC = "KS3LEVEL";
constexpr std::string_view LEVEL_EXTENSION = ".LVL";
// The most level files of a directory that are listed, by the level manager and by the options
// screen's level list alike; the manager makes no file beyond them, which no list would show.
constexpr int LEVEL_FILE_MAX = 1000;

constexpr int PIECE_COUNT = 24;
constexpr int PIECE_BLANK = 12;
constexpr int PIECE_BLOCK = 24;

// The glyph of each piece code 1-24: 1-11 the double-line set, 12 the blank, 13-23 the
// single-line set, 24 the solid block.
constexpr std::array<uint8_t, PIECE_COUNT + 1> PIECE_GLYPH = {
    ' ',                                                   // no piece 0
    186, 205, 201, 187, 200, 188, 204, 203, 185, 202, 206, // ║ ═ ╔ ╗ ╚ ╝ ╠ ╦ ╣ ╩ ╬
    ' ',                                                   // blank
    179, 196, 218, 191, 192, 217, 195, 194, 180, 193, 197, // │ ─ ┌ ┐ └ ┘ ├ ┬ ┤ ┴ ┼
    219};                                                  // █

// The run marker of the body.
constexpr char RUN_LETTER = 'Y';

// The glyph of a piece letter "A"-"X"; any other character (and "L") gives a blank.
uint8_t LetterToGlyph(char letter);
// The piece code 1-24 of a glyph; blank, and any glyph that is not a piece, give 12.
int GlyphToPieceCode(uint8_t glyph);
// The glyph of piece code 1-24; any other code gives a blank.
uint8_t PieceCodeToGlyph(int code);
// 1-15 for "A"-"O", 9 for any other character.
uint8_t LetterToColour(char letter);

namespace level_text_detail {
constexpr size_t EMPTY_LEVEL_LENGTH = 405;
constexpr std::array<char, EMPTY_LEVEL_LENGTH> BuildEmptyLevel() {
    std::array<char, EMPTY_LEVEL_LENGTH> text{};
    size_t n = 0;
    auto put = [&](std::string_view s) {
        for (char c : s) text[n++] = c;
    };
    put("CIY78BIDIAIY78LI");                       // row 1 and the left border of row 2
    for (int i = 0; i < 42; ++i) put("Y2AIY78LI"); // right border, next left border, interior
    put("AIEIY78BIFI");                            // the right border of row 44 and row 45
    return text;
}
inline constexpr std::array<char, EMPTY_LEVEL_LENGTH> EMPTY_LEVEL_CHARS = BuildEmptyLevel();
} // namespace level_text_detail

// The body of the empty level: the double frame and the blank interior, all in colour 9.
constexpr std::string_view EMPTY_LEVEL_TEXT{level_text_detail::EMPTY_LEVEL_CHARS.data(),
                                            level_text_detail::EMPTY_LEVEL_LENGTH};

// Blank in colour 9 everywhere, then the double frame: the empty level.
void DrawDefaultFrame(Arena& grid);

// Decodes a body into grid. Decoding stops at the end of the text, at a byte 26, or when all
// 3600 cells are filled; a token cut short by the end is dropped. Cells the body does not reach
// keep what they held. A run without digits, or of length 0, writes nothing; characters that
// are not piece letters decode as blank, and those that are not colour letters as colour 9.
void DecodeLevelText(std::string_view body, Arena& grid);

// The body for grid: maximal runs of equal glyph and colour in row order, each written as a
// single cell or as a "Y" run. No line end follows.
std::string EncodeLevelText(const Arena& grid);

// A whole plain level file: the magic line, CR LF and the body.
std::string LevelFileText(const Arena& grid);

// When the first line of a plain level file is exactly "KS3LEVEL" (ended by CR LF or LF),
// decodes the body after it into grid and returns true; otherwise leaves grid alone and returns
// false.
bool DecodeLevelFileText(std::string_view plain, Arena& grid);

// The glyph shown next to an opened entrance: position 1 above the left entrance, 2 below it,
// 3 above the right entrance, 4 below it. A piece loses its stroke towards the entrance; a plain
// vertical piece turns outward instead.
uint8_t CapEntranceWall(int position, uint8_t glyph);
