// The console layer: an 80 by 50 screen of code page 437 glyphs and colour attributes, a current
// colour, a cursor and window, key polling with extended keys, and millisecond waits. Every screen
// draws and reads through these routines; the in-memory screen below is the truth of what is shown,
// and the platform (terminal or memory, chosen at link time) only makes it visible.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int SCREEN_WIDTH = 80;
constexpr int SCREEN_HEIGHT = 50;

// Text mode numbers: 80 columns by 50 rows in colour, and the ordinary mode a terminal starts in.
constexpr int TEXT_MODE_80X50 = 259;
constexpr int TEXT_MODE_STARTUP = 3;

// The sixteen text colours: foreground 0-15 (above 15 adds blinking), background 0-7.
constexpr int COLOUR_BLACK = 0;
constexpr int COLOUR_BLUE = 1;
constexpr int COLOUR_GREEN = 2;
constexpr int COLOUR_CYAN = 3;
constexpr int COLOUR_RED = 4;
constexpr int COLOUR_MAGENTA = 5;
constexpr int COLOUR_BROWN = 6;
constexpr int COLOUR_LIGHT_GREY = 7;
constexpr int COLOUR_DARK_GREY = 8;
constexpr int COLOUR_LIGHT_BLUE = 9;
constexpr int COLOUR_LIGHT_GREEN = 10;
constexpr int COLOUR_LIGHT_CYAN = 11;
constexpr int COLOUR_LIGHT_RED = 12;
constexpr int COLOUR_LIGHT_MAGENTA = 13;
constexpr int COLOUR_YELLOW = 14;
constexpr int COLOUR_WHITE = 15;

// Key codes compared against by the screens. Extended keys arrive as 0 followed by the scan code.
constexpr uint8_t KEY_BACKSPACE = 8;
constexpr uint8_t KEY_TAB = 9;
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t KEY_ESC = 27;
constexpr uint8_t KEY_SPACE = 32;
constexpr uint8_t SCAN_UP = 72;
constexpr uint8_t SCAN_DOWN = 80;
constexpr uint8_t SCAN_LEFT = 75;
constexpr uint8_t SCAN_RIGHT = 77;
constexpr uint8_t SCAN_F1 = 59; // F1 to F6 are 59 to 64
constexpr uint8_t SCAN_F2 = 60;
constexpr uint8_t SCAN_F3 = 61;
constexpr uint8_t SCAN_F4 = 62;
constexpr uint8_t SCAN_F5 = 63;
constexpr uint8_t SCAN_F6 = 64;

// Virtual key codes for KeyDown.
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_ALT = 18;

// A few code page 437 glyphs that many screens draw.
constexpr uint8_t GLYPH_HEART = 3;
constexpr uint8_t GLYPH_DIAMOND = 4;
constexpr uint8_t GLYPH_SUN = 15;
constexpr uint8_t GLYPH_ARROW_UP = 24;
constexpr uint8_t GLYPH_ARROW_DOWN = 25;
constexpr uint8_t GLYPH_BLOCK = 219;
constexpr uint8_t GLYPH_MIDDLE_DOT = 250;

struct ScreenCell {
    uint8_t glyph = ' ';
    uint8_t attr = 7;
    bool operator==(const ScreenCell&) const = default;
};

// Every row of the screen, as the bits of ConsoleState::changedRows.
constexpr uint64_t ALL_ROWS = (uint64_t{1} << SCREEN_HEIGHT) - 1;

// A key test shows what was drawn when the screen shown was last brought up to date at least this
// long ago.
constexpr uint64_t KEY_TEST_SHOWS_AFTER_MS = 5;

struct ConsoleState {
    std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT> cells{};
    uint8_t textAttr = 7; // light grey on black
    // The current window, inclusive, in screen coordinates; the cursor is relative to it.
    int windowX1 = 1, windowY1 = 1, windowX2 = SCREEN_WIDTH, windowY2 = SCREEN_HEIGHT;
    int cursorX = 1, cursorY = 1;
    int textMode = TEXT_MODE_STARTUP;
    int startupMode = TEXT_MODE_STARTUP;
    bool cursorHidden = false;
    bool cursorShapeSaved = false;
    // The glyphs are drawn in ASCII whatever the terminal's character set (SetAsciiRendering).
    bool asciiRendering = false;
    // A write since the last flush: the platform has something to show.
    bool dirty = false;
    // The rows written since the terminal platform last looked (bit y - 1 for row y).
    uint64_t changedRows = ALL_ROWS;
    // When the screen shown was last brought up to date (PlatformMilliseconds).
    uint64_t shownMs = 0;
    // Cells written since start (a write that leaves a cell as it was counts too); for measuring.
    uint64_t cellWrites = 0;
    // The scan code of an extended key whose 0 byte ReadKey has already returned.
    int pendingScan = -1;
    // The key stroke Ctrl-C gives (0: Ctrl-C ends the game), and what runs before a signal ends
    // the game (SetInterruptKey, SetBeforeEndingHook).
    uint8_t interruptKey = 0;
    void (*beforeEnding)() = nullptr;
};

extern ConsoleState Console;

// Back to a blank screen, light grey on black, full window; for tests and the simulator.
void ResetConsole();

inline ScreenCell& CellAt(int x, int y) {
    return Console.cells[(y - 1) * SCREEN_WIDTH + (x - 1)];
}

void SetTextMode(int mode);
// Asks for the glyphs in plain ASCII (box pieces as + - | =), for a terminal without UTF-8; taken
// when the terminal is next taken, so called before SetTextMode at start.
void SetAsciiRendering(bool ascii);
void HideCursor();
void RestoreCursor();
// The colour, background and cursor of what is written next, and the writing of one glyph, are
// defined here so that the many single cells a tick draws cost no calls.
inline void SetTextColor(int c) {
    uint8_t attr = Console.textAttr & 0x70;
    attr |= static_cast<uint8_t>(c & 15);
    if (c > 15) attr |= 0x80;
    Console.textAttr = attr;
}
inline void SetTextBackground(int c) {
    Console.textAttr = static_cast<uint8_t>((Console.textAttr & 0x8F) | ((c & 7) << 4));
}
inline void GotoXY(int x, int y) {
    // Like the classic text console: a position outside the window is ignored.
    if (x < 1 || y < 1 || x > Console.windowX2 - Console.windowX1 + 1 ||
        y > Console.windowY2 - Console.windowY1 + 1)
        return;
    Console.cursorX = x;
    Console.cursorY = y;
}
// Text is code page 437 bytes; see Cp() for writing literals typed in UTF-8.
void Write(std::string_view text);
inline void Write(char c) {
    const int width = Console.windowX2 - Console.windowX1 + 1;
    const int height = Console.windowY2 - Console.windowY1 + 1;
    if (Console.cursorY > height) return; // past the bottom of the window: nothing scrolls
    const int sx = Console.windowX1 + Console.cursorX - 1;
    const int sy = Console.windowY1 + Console.cursorY - 1;
    CellAt(sx, sy) = ScreenCell{static_cast<uint8_t>(c), Console.textAttr};
    Console.dirty = true;
    Console.changedRows |= uint64_t{1} << (sy - 1);
    ++Console.cellWrites;
    if (++Console.cursorX > width) {
        Console.cursorX = 1;
        ++Console.cursorY;
    }
}
void WriteInt(long value, int width = 0);
void WriteXY(int x, int y, std::string_view text);
void ClearScreen();
void SetWindow(int x1, int y1, int x2, int y2);
void ClearBox(int x1, int y1, int x2, int y2);
bool KeyPressed();
// Waits until a key stroke is waiting, at most ms milliseconds, without polling: true as soon as
// one is there, false when the time ran out. For screens that blink while they wait.
bool KeyPressedWithin(int ms);
uint8_t ReadKey();
bool KeyDown(int virtualKey);
void Delay(int ms);
// Waits until Milliseconds() reaches deadlineMs; returns at once when it already has. A series of
// waits to deadlines taken from one start keeps to that start however long the work between them.
void DelayUntil(uint64_t deadlineMs);
// Shows what was drawn; from now on the terminal is up to date.
void ShowScreen();
// Nothing was drawn since the screen was last shown.
bool ScreenShown();
// Sleeps until deadlineMs and only then shows what was drawn before.
void DelayThenShow(uint64_t deadlineMs);
// Whether a wait is woken by a key stroke as it comes (the terminal, where arriving input raises
// a signal): a wait can then tell that none came by a time without waking at that time.
bool KeysWakeWaits();
// Shows what was drawn, then sleeps until keyDeadlineMs and returns true there when a key stroke
// is waiting by then; else sleeps on until deadlineMs and returns false, leaving a key stroke
// that came after keyDeadlineMs waiting for the next key test.
bool DelayUntilUnlessKey(uint64_t keyDeadlineMs, uint64_t deadlineMs);
// Ctrl-C ends the game, with the terminal given back, unless a screen asks for it as a key
// stroke: then it reads as `key` (0 gives the ending back). While the terminal is too small to
// show the game, Ctrl-C ends it even so, as the notice there says.
void SetInterruptKey(uint8_t key);
// A signal that ends the game (the terminal closed, a request to terminate, Ctrl-C where it is
// no key) ends it at once. While a hook is set, the game is ended instead at the next wait or key
// test, which the game reaches many times a second, and the hook runs there first: a screen
// that holds work not yet saved keeps it that way. The hook must neither draw nor wait for keys
// (the terminal may be gone); nullptr removes it. A second such signal before the ending ends
// the game at once.
void SetBeforeEndingHook(void (*hook)());
// For the platforms, on the way out: runs the hook, once.
void RunBeforeEndingHook();
// 0 to n-1; 0 when n is 0 or less.
int Random(int n);
void Randomize();
// Milliseconds of a monotonic clock (virtual on the memory platform).
uint64_t Milliseconds();
// Today's local date: day 1-31, month 1-12, year with century.
void Today(int& day, int& month, int& year);

// Code page 437: the Unicode character of each byte, and literal texts typed in UTF-8 turned into
// code page 437 bytes (characters without a code page 437 form become '?').
extern const std::array<char32_t, 256> CP437_UNICODE;
std::string Cp(std::string_view utf8);
std::string Cp437ToUtf8(std::string_view cp437);
// A character of the Basic Multilingual Plane added to out in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The screen as the player sees it, for tests and diagnostics: text in UTF-8, one row a line.
std::string ScreenText(int x, int y, int length);
uint8_t ScreenGlyph(int x, int y);
uint8_t ScreenAttr(int x, int y);
std::string ScreenDump();
