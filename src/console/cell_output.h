// The changed cells of the screen as the bytes a terminal takes: the cursor moves, colours and
// attributes they need, in an order that keeps those short, and the glyphs in UTF-8 (or ASCII).
// It needs no terminal: whoever shows the screen fills in the terminal's strings and takes the
// bytes (the terminal platform from terminfo, the web platform for the emulator in the page).
#pragma once

#include "console/console.h"
#include "console/terminal_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int CELL_OUTPUT_CELLS = SCREEN_WIDTH * SCREEN_HEIGHT;

// The terminal's own strings for what is sent (nullptr where it has none).
struct Capabilities {
    const char* moveTo = nullptr;     // cup
    const char* moveColumn = nullptr; // hpa
    const char* plain = nullptr;      // sgr0
    const char* bold = nullptr;
    const char* blink = nullptr;
    const char* reverse = nullptr;
    const char* underline = nullptr;   // smul
    const char* foreground = nullptr;  // setaf
    const char* background = nullptr;  // setab
    const char* defaultPair = nullptr; // op
    const char* marginsOff = nullptr;  // rmam
    const char* marginsOn = nullptr;   // smam
    // Writing the bottom-right cell scrolls the screen (automatic margins without the VT100's
    // delayed wrap).
    bool lastCellScrolls = false;
};

// Bytes for the terminal, gathered in a fixed room: what is gathered is sent when the room is
// full (a flush of the whole screen in many colours then goes out in a few writes) and at the end
// of every flush, so that no memory is allocated while the game runs. A sink that does not send
// only counts what it is given (to price a cursor move and colour change).
constexpr size_t OUTPUT_ROOM = 16384;
struct OutputBytes {
    std::array<char, OUTPUT_ROOM> room{};
    size_t length = 0;
    size_t counted = 0; // bytes given since the last Clear
    bool sends = true;
    // Where the bytes go (the terminal, the page's emulator).
    void (*send)(const char* bytes, size_t length) = nullptr;
};

void PutBytes(OutputBytes& out, const char* bytes, size_t length);
// A terminfo string (already parameterised) without its padding delays.
void PutCapability(OutputBytes& out, const char* capability);
// Sends what is gathered.
void SendBytes(OutputBytes& out);

// What is known of the terminal's cursor and current colours.
struct OutputState {
    bool cursorKnown = false;
    int row = 0, column = 0;
    bool looksKnown = false;
    bool bold = false, blink = false, reverse = false, underline = false;
    int foreground = -1, background = -1;
};

// How an attribute byte is drawn: its look and the terminal colours of its pair.
struct AttributeLook {
    CellLook look;
    int foreground = -1, background = -1;
};

// A terminal string with its parameters filled in, kept ready so that a cell costs no terminfo
// work; empty where the terminal has no such string.
struct Sequence {
    uint8_t length = 0;
    std::array<char, 15> bytes{};
};

// Every cursor move within the screen and every colour, ready to send.
struct Sequences {
    std::array<Sequence, CELL_OUTPUT_CELLS> moveTo{}; // cup to each cell of the screen
    std::array<Sequence, SCREEN_WIDTH> column{};      // hpa to each column of the screen
    std::array<Sequence, SCREEN_HEIGHT> row{};        // vpa to each row of the screen
    std::array<Sequence, SCREEN_WIDTH> right{};       // cuf by n (cuf1 where shorter)
    std::array<Sequence, SCREEN_WIDTH> left{};        // cub by n (cub1 where shorter)
    std::array<Sequence, SCREEN_HEIGHT> down{};       // cud by n
    std::array<Sequence, SCREEN_HEIGHT> up{};         // cuu by n (cuu1 where shorter)
    std::array<Sequence, 16> foreground{};            // setaf
    std::array<Sequence, 16> background{};            // setab
};

// Fills the parameters of one of the terminal's strings (terminfo's tiparm); nullptr when it
// cannot.
using FillParameters = const char* (*)(const char* capability, int first, int second);

struct CellOutput {
    ColourDepth depth = ColourDepth::Mono;
    Capabilities caps;
    FillParameters fill = nullptr;
    Sequences ready;
    // Each glyph as the bytes to send (UTF-8, or ASCII), and each attribute's look.
    std::array<std::string, 256> glyphBytes{};
    std::array<AttributeLook, 256> looks{};
    OutputState output;
    // What the terminal shows of the game's screen, and where the screen starts in it.
    std::array<ScreenCell, CELL_OUTPUT_CELLS> shown{};
    std::array<uint16_t, CELL_OUTPUT_CELLS> changed{};
    int originX = 0, originY = 0;
    // The terminal's size.
    int lines = SCREEN_HEIGHT, columns = SCREEN_WIDTH;
    OutputBytes pending; // bytes for the terminal, sent when full and at the end of a flush
};

Sequence MakeSequence(const char* filled);
// A capability with one parameter filled in.
Sequence MakeSequence(const CellOutput& out, const char* capability, int parameter);
// The shorter of two ready strings (an empty one never wins).
Sequence Shorter(const Sequence& a, const Sequence& b);
void PutSequence(OutputBytes& bytes, const Sequence& sequence);

// The colours, relative moves (cuf, cub, cud, cuu) and each attribute's look, from out.caps,
// out.depth and out.fill.
void PrepareCellOutput(CellOutput& out, const char* right, const char* left, const char* down,
                       const char* up);
// The moves to the screen's cells, rows and columns where the screen now stands (rowTo: vpa).
void PrepareCellMoves(CellOutput& out, const char* rowTo);

// Compares the rows of cells marked in rows (bit y - 1 for row y) with what the terminal shows,
// and puts what brings the terminal up to date into out.pending (sending it as the room fills;
// the rest is sent by SendBytes).
void EncodeChangedCells(CellOutput& out,
                        const std::array<ScreenCell, CELL_OUTPUT_CELLS>& cells, uint64_t rows);
