// Output of changed cells. Curses clears the screen; the game's cells are sent by the platform
// itself, which keeps a copy of what the terminal shows and sends only the cells that changed, with
// the colour and cursor moves they need and nothing after them (curses would reset the colours at
// the end of every update, which costs more than the cell). The bytes come from the cell output
// (console/cell_output.h) with the terminal's own strings from terminfo.
#include "console/terminal/terminal.h"

#include <algorithm>
#include <cwchar>
#include <sys/ioctl.h>
#include <termios.h>

static_assert(COLOR_BLACK == TERM_BLACK && COLOR_RED == TERM_RED && COLOR_GREEN == TERM_GREEN &&
              COLOR_YELLOW == TERM_YELLOW && COLOR_BLUE == TERM_BLUE &&
              COLOR_MAGENTA == TERM_MAGENTA && COLOR_CYAN == TERM_CYAN &&
              COLOR_WHITE == TERM_WHITE);

namespace terminal {

const char* Capability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

bool TooSmall() {
    return LINES < SCREEN_HEIGHT || COLS < SCREEN_WIDTH;
}

namespace {

void SendPending() {
    SendBytes(Terminal.cells.pending);
}

void Emit(const char* capability) {
    PutCapability(Terminal.cells.pending, capability);
}

} // namespace

void HandOverToCurses() {
    Emit(Terminal.cells.caps.plain);
    Emit(Terminal.cells.caps.defaultPair);
    SendPending();
    Terminal.cells.output = OutputState{};
}

namespace {

// terminfo's own filling of parameters, for the cell output.
const char* TerminfoFill(const char* capability, int first, int second) {
    return tiparm(capability, first, second);
}

// Whether the terminal driver sends a newline as it is (curses switches the translation to
// carriage return and newline off).
bool NewlineUntranslated() {
    termios modes{};
    if (tcgetattr(Terminal.outFd, &modes) != 0) return false;
    return !(modes.c_oflag & OPOST) || !(modes.c_oflag & (ONLCR | ONLRET | OCRNL));
}

// A one-step move of the terminal's own (a newline moves down on most terminals); one with a
// newline or carriage return only while the terminal driver leaves those as they are.
Sequence SingleStep(const char* name) {
    Sequence sequence = MakeSequence(Capability(name));
    for (int i = 0; i < sequence.length; ++i)
        if ((sequence.bytes[i] == '\n' || sequence.bytes[i] == '\r') && !NewlineUntranslated())
            return Sequence{};
    return sequence;
}

// The moves to the screen's cells, rows and columns where the screen now stands.
void PrepareMoves() {
    PrepareCellMoves(Terminal.cells, Capability("vpa"));
}

// Has curses blank the whole terminal; the game's screen is drawn again over it at the next
// chance.
void RepaintFromBlank() {
    HandOverToCurses();
    werase(stdscr);
    clearok(curscr, TRUE);
    wrefresh(stdscr);
    Terminal.cells.shown.fill(ScreenCell{' ', 0x07});
    Terminal.redrawAll = true;
    Terminal.messageColumns = Terminal.messageRows = 0;
}

} // namespace

void DrawScreen() {
    // After a blank start every row is compared; otherwise only the rows written since.
    const uint64_t rows = Terminal.redrawAll ? ALL_ROWS : Console.changedRows;
    Terminal.redrawAll = false;
    Console.changedRows = 0;
    EncodeChangedCells(Terminal.cells, Console.cells, rows);
    SendPending();
}

bool TerminalSizeDiffers() {
    winsize size{};
    if (ioctl(Terminal.outFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    return size.ws_row != LINES || size.ws_col != COLS;
}

void ApplyResize() {
    winsize size{};
    if (ioctl(Terminal.outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    Terminal.cells.lines = LINES;
    Terminal.cells.columns = COLS;
    Terminal.cells.originX = ScreenOrigin(COLS, SCREEN_WIDTH);
    Terminal.cells.originY = ScreenOrigin(LINES, SCREEN_HEIGHT);
    PrepareMoves();
    RepaintFromBlank();
}

void ShowTooSmallMessage() {
    if (Terminal.messageColumns == COLS && Terminal.messageRows == LINES) return;
    HandOverToCurses();
    werase(stdscr);
    clearok(curscr, TRUE);
    int width = COLS > 4 ? COLS - 2 : COLS;
    MessageLines message = TooSmallMessage(COLS, LINES, width);
    int top = std::max(0, (LINES - message.count) / 2);
    attr_t attrs = A_NORMAL;
    if (Terminal.cells.depth != ColourDepth::Mono)
        attrs |= COLOR_PAIR(CellLookOf(0x0F, Terminal.cells.depth).pair);
    if (Terminal.cells.depth != ColourDepth::Sixteen) attrs |= A_BOLD;
    wattrset(stdscr, attrs);
    for (int i = 0; i < message.count && top + i < LINES; ++i) {
        const std::string& line = message.lines[i];
        int left = std::max(0, (COLS - static_cast<int>(line.size())) / 2);
        mvwaddnstr(stdscr, top + i, left, line.c_str(), COLS - left);
    }
    wattrset(stdscr, A_NORMAL);
    wrefresh(stdscr);
    Terminal.messageColumns = COLS;
    Terminal.messageRows = LINES;
    // The game's screen is gone: when the size is right again it is drawn from a blank terminal.
    Terminal.cells.shown.fill(ScreenCell{' ', 0x07});
    Terminal.redrawAll = true;
}

void SetUpGlyphs(bool unicode) {
    for (int i = 0; i < 256; ++i) {
        auto glyph = static_cast<uint8_t>(i);
        auto character = static_cast<wchar_t>(CP437_UNICODE[glyph]);
        bool drawable = unicode && wcwidth(character) == 1;
        Terminal.glyphs[i] = drawable ? character : static_cast<wchar_t>(Cp437Ascii(glyph));
        Terminal.cells.glyphBytes[i].clear();
        AppendUtf8(Terminal.cells.glyphBytes[i], static_cast<char32_t>(Terminal.glyphs[i]));
    }
}

void SetUpOutput() {
    Capabilities& caps = Terminal.cells.caps;
    caps.moveTo = Capability("cup");
    caps.moveColumn = Capability("hpa");
    caps.plain = Capability("sgr0");
    caps.bold = Capability("bold");
    caps.blink = Capability("blink");
    caps.reverse = Capability("rev");
    caps.underline = Capability("smul");
    caps.foreground = Capability("setaf");
    caps.background = Capability("setab");
    caps.defaultPair = Capability("op");
    caps.marginsOff = Capability("rmam");
    caps.marginsOn = Capability("smam");
    caps.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    if (caps.marginsOn == nullptr) caps.marginsOff = nullptr;
    Terminal.cells.fill = TerminfoFill;
    Terminal.cells.pending.send = WriteAllToTerminal;
    PrepareCellOutput(Terminal.cells, Capability("cuf"), Capability("cub"), Capability("cud"),
                      Capability("cuu"));
    Sequences& ready = Terminal.cells.ready;
    ready.right[1] = Shorter(ready.right[1], SingleStep("cuf1"));
    ready.left[1] = Shorter(ready.left[1], SingleStep("cub1"));
    ready.down[1] = Shorter(ready.down[1], SingleStep("cud1"));
    ready.up[1] = Shorter(ready.up[1], SingleStep("cuu1"));
}

void SetUpColours() {
    Terminal.cells.depth = ColourDepth::Mono;
    if (!has_colors() || start_color() != OK) return;
    Terminal.cells.depth = ColourDepthOf(true, COLORS, COLOR_PAIRS);
    for (int pair = 1; pair <= ColourPairCount(Terminal.cells.depth); ++pair) {
        int foreground = 0, background = 0;
        ColourPairColours(Terminal.cells.depth, pair, foreground, background);
        init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                  static_cast<short>(background));
    }
    // Whatever curses clears (the margin around the screen in a large terminal) is black.
    wbkgdset(stdscr, COLOR_PAIR(CellLookOf(0x07, Terminal.cells.depth).pair));
}

} // namespace terminal

void PlatformFlush() {
    if (!terminal::Terminal.active) return;
    terminal::Settle();
    terminal::DrawScreen();
}
