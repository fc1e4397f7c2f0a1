// The parts of the terminal platform that need no terminal: how a cell looks in curses colours,
// the ASCII form of each glyph for terminals without Unicode, key decoding, the key queue with
// the modifiers each key came with, and the text shown while the terminal is too small. Kept
// apart from ncurses so that the tests can check them on the memory platform.
#pragma once

#include "console/console.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The eight colour numbers every colour terminal knows (they are the ANSI ones curses uses), in
// curses order. The text palette orders blue and red the other way round.
constexpr int TERM_BLACK = 0;
constexpr int TERM_RED = 1;
constexpr int TERM_GREEN = 2;
constexpr int TERM_YELLOW = 3;
constexpr int TERM_BLUE = 4;
constexpr int TERM_MAGENTA = 5;
constexpr int TERM_CYAN = 6;
constexpr int TERM_WHITE = 7;

// How many colours the terminal shows: 16 (bright colours are colours 8-15), 8 (bright
// foregrounds through bold) or none (bold and reverse only).
enum class ColourDepth { Sixteen, Eight, Mono };

// The colour depth for a terminal with `colours` colours and `pairs` colour pairs.
ColourDepth ColourDepthOf(bool hasColours, int colours, int pairs);

// The curses colour number of a text palette colour 0-15 at the given depth.
int TerminalColour(int textColour, ColourDepth depth);

// The look of one attribute byte: a colour pair (1 upwards; 0 in mono), bold, blink, reverse,
// underline (in mono), and whether the glyph must be drawn as a blank (the rare colour that has no
// pair of its own and is shown by its background alone, and in mono text in its background's
// colour).
struct CellLook {
    int pair = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool blank = false;
    bool operator==(const CellLook&) const = default;
};
CellLook CellLookOf(uint8_t attr, ColourDepth depth);

// The colour pairs CellLookOf uses: how many, and the curses colours of pair 1 upwards.
int ColourPairCount(ColourDepth depth);
void ColourPairColours(ColourDepth depth, int pair, int& foreground, int& background);

// A printable ASCII character for each code page 437 glyph, for terminals that cannot show
// Unicode: box pieces as + - | =, blocks and shades as # or similar, letters without accents.
char Cp437Ascii(uint8_t glyph);

// The code page 437 byte of a Unicode character, or -1 when it has none.
int Cp437FromUnicode(char32_t c);

// Modifier bits of a key stroke.
constexpr uint8_t MOD_SHIFT = 1;
constexpr uint8_t MOD_ALT = 2;
constexpr uint8_t MOD_CONTROL = 4;

// The modifiers of an xterm-style modifier parameter (2 Shift, 3 Alt, 5 Control, 1 + their sum
// for combinations); 0 for anything else.
uint8_t ModifiersOfParameter(int parameter);

// A terminfo extended key name for a modified arrow ("kUP", "kDN5", "kLFT3", "kRIT6"...): its scan
// code and modifiers. A name without a digit is the shifted arrow. False for other names.
bool ParseModifiedArrowName(std::string_view name, int& scan, uint8_t& modifiers);

// The platform key of a character typed (Enter, Backspace and Tab whatever the terminal sends for
// them; other characters as their code page 437 byte), or -1 for one the game cannot take.
int KeyOfCharacter(char32_t c);

// A key stroke waiting to be read: the platform key and the modifiers held with it.
struct QueuedKey {
    int key = 0;
    uint8_t modifiers = 0;
};

// Scan codes of keys the game does not use, delivered as a PC keyboard would.
constexpr int SCAN_TAB = 15;
constexpr int SCAN_HOME = 71;
constexpr int SCAN_PAGE_UP = 73;
constexpr int SCAN_END = 79;
constexpr int SCAN_PAGE_DOWN = 81;
constexpr int SCAN_INSERT = 82;
constexpr int SCAN_DELETE = 83;
constexpr int SCAN_F11 = 133;
constexpr int SCAN_F12 = 134;

// The escape sequences that xterm and its kin send for the keys, whatever a terminal description
// says: the arrows in both cursor modes and with xterm's modifier parameter, F1 to F6 in the
// VT100, xterm and Linux console forms, the keypad in application mode and the editing keys.
// Each is handed to take with the key it stands for.
void ForEachKeySequence(void (*take)(const std::string& bytes, QueuedKey key));

// Key strokes read from the terminal but not yet by the game, in the order they came.
struct KeyQueue {
    std::array<QueuedKey, 256> keys{};
    int head = 0;
    int count = 0;
};
bool KeyQueueFull(const KeyQueue& queue);
// False (and nothing queued) when the queue is full: the caller leaves the key unread.
bool PushKey(KeyQueue& queue, QueuedKey key);
bool PopKey(KeyQueue& queue, QueuedKey& key);

// The key strokes in the bytes a terminal emulator sent for them (UTF-8 text and the escape
// sequences of ForEachKeySequence), added to the queue. An Esc that no known sequence follows is
// the Esc key; a control sequence of a key the game does not know is passed over whole. Keys
// beyond a full queue are lost, so the caller hands over bytes only while there is room.
void DecodeKeyBytes(std::string_view bytes, KeyQueue& queue);

// The modifiers of the key the game read last. A terminal reports no key releases, so a modifier
// counts as held while that key is the latest one read, for at most MODIFIER_HOLD_MS.
constexpr uint64_t MODIFIER_HOLD_MS = 500;
struct ModifierMemory {
    uint8_t modifiers = 0;
    uint64_t readAtMs = 0;
};
void RememberKey(ModifierMemory& memory, const QueuedKey& key, uint64_t nowMs);
uint8_t HeldModifiers(const ModifierMemory& memory, uint64_t nowMs);

// The text shown in a terminal too small for the game, wrapped to `width` columns (lines beyond
// the twelfth are dropped).
struct MessageLines {
    std::array<std::string, 12> lines;
    int count = 0;
};
MessageLines TooSmallMessage(int columns, int rows, int width);

// Where the 80 by 50 screen starts in a terminal of the given size: centred, or at 0 when the
// terminal has no room to spare.
int ScreenOrigin(int available, int needed);

// Hands each byte of a terminfo string (already parameterised) to put, without its padding
// delays ("$<5>"), which no terminal emulator needs.
template <class Put>
void ForEachCapabilityByte(const char* capability, Put put) {
    if (capability == nullptr) return;
    for (const char* c = capability; *c != '\0'; ++c) {
        if (c[0] == '$' && c[1] == '<') {
            const char* end = c + 2;
            while (*end != '\0' && *end != '>') ++end;
            if (*end == '>') {
                c = end;
                continue;
            }
        }
        put(*c);
    }
}

// Appends a terminfo string (already parameterised) to `out` without its padding delays.
void AppendCapability(std::string& out, const char* capability);

// The indices of the cells of `cells` that differ from `shown` (all of them when `all`), copying
// them into `shown`; returns how many there are. Only the rows set in `rows` (bit y - 1 for row
// y) are looked at: the others are known to be as they were.
int ChangedCells(const std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT>& cells,
                 std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT>& shown, bool all,
                 std::array<uint16_t, SCREEN_WIDTH * SCREEN_HEIGHT>& changed,
                 uint64_t rows = ALL_ROWS);
