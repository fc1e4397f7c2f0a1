// Output of changed cells. Curses clears the screen; the game's cells are sent by the platform
// itself, which keeps a copy of what the terminal shows and sends only the cells that changed, with
// the colour and cursor moves they need and nothing after them (curses would reset the colours at
// the end of every update, which costs more than the cell).
#include "console/terminal/terminal.h"

#include <algorithm>
#include <cwchar>
#include <sys/ioctl.h>

static_assert(COLOR_BLACK == TERM_BLACK && COLOR_RED == TERM_RED && COLOR_GREEN == TERM_GREEN &&
              COLOR_YELLOW == TERM_YELLOW && COLOR_BLUE == TERM_BLUE &&
              COLOR_MAGENTA == TERM_MAGENTA && COLOR_CYAN == TERM_CYAN &&
              COLOR_WHITE == TERM_WHITE);

namespace terminal {

bool TooSmall() {
    return LINES < SCREEN_HEIGHT || COLS < SCREEN_WIDTH;
}

namespace {

void SendPending() {
    WriteAllToTerminal(Terminal.pending.data(), Terminal.pending.size());
    Terminal.pending.clear();
}

void Emit(const char* capability) {
    AppendCapability(Terminal.pending, capability);
}

} // namespace

void HandOverToCurses() {
    Emit(Terminal.caps.plain);
    Emit(Terminal.caps.defaultPair);
    SendPending();
    Terminal.output = OutputState{};
}

namespace {

void MoveTo(int row, int column) {
    OutputState& out = Terminal.output;
    const Capabilities& caps = Terminal.caps;
    if (out.cursorKnown && out.row == row) {
        if (out.column == column) return;
        if (column > out.column && caps.moveRight != nullptr) {
            Emit(tiparm(caps.moveRight, column - out.column));
            out.column = column;
            return;
        }
        if (caps.moveColumn != nullptr) {
            Emit(tiparm(caps.moveColumn, column));
            out.column = column;
            return;
        }
    }
    if (caps.moveTo == nullptr) return;
    Emit(tiparm(caps.moveTo, row, column));
    out.cursorKnown = true;
    out.row = row;
    out.column = column;
}

void SetLook(const AttributeLook& wanted) {
    OutputState& out = Terminal.output;
    const Capabilities& caps = Terminal.caps;
    const CellLook& look = wanted.look;
    // Attributes can only be switched off all together.
    if (!out.looksKnown || (out.bold && !look.bold) || (out.blink && !look.blink) ||
        (out.reverse && !look.reverse)) {
        Emit(caps.plain);
        out.looksKnown = true;
        out.bold = out.blink = out.reverse = false;
        out.foreground = out.background = -1;
    }
    if (look.bold && !out.bold) Emit(caps.bold);
    if (look.blink && !out.blink) Emit(caps.blink);
    if (look.reverse && !out.reverse) Emit(caps.reverse);
    out.bold = look.bold;
    out.blink = look.blink;
    out.reverse = look.reverse;
    if (Terminal.depth == ColourDepth::Mono) return;
    if (wanted.foreground != out.foreground && caps.foreground != nullptr) {
        Emit(tiparm(caps.foreground, wanted.foreground));
        out.foreground = wanted.foreground;
    }
    if (wanted.background != out.background && caps.background != nullptr) {
        Emit(tiparm(caps.background, wanted.background));
        out.background = wanted.background;
    }
}

void PutCell(int index) {
    const ScreenCell& cell = Terminal.shown[index];
    int row = Terminal.originY + index / SCREEN_WIDTH;
    int column = Terminal.originX + index % SCREEN_WIDTH;
    bool lastCell = row == LINES - 1 && column == COLS - 1;
    if (lastCell && Terminal.caps.lastCellScrolls && Terminal.caps.marginsOff == nullptr) return;
    MoveTo(row, column);
    const AttributeLook& look = Terminal.looks[cell.attr];
    SetLook(look);
    uint8_t glyph = look.look.blank ? ' ' : cell.glyph;
    if (lastCell && Terminal.caps.lastCellScrolls) Emit(Terminal.caps.marginsOff);
    Terminal.pending.append(Terminal.glyphBytes[glyph].data(), Terminal.glyphLength[glyph]);
    if (lastCell && Terminal.caps.lastCellScrolls) Emit(Terminal.caps.marginsOn);
    // At the right edge the terminal may or may not have wrapped: better not to guess.
    if (column + 1 < COLS)
        Terminal.output.column = column + 1;
    else
        Terminal.output.cursorKnown = false;
}

// Has curses blank the whole terminal; the game's screen is drawn again over it at the next
// chance.
void RepaintFromBlank() {
    HandOverToCurses();
    werase(stdscr);
    clearok(curscr, TRUE);
    wrefresh(stdscr);
    Terminal.shown.fill(ScreenCell{' ', 0x07});
    Terminal.redrawAll = true;
    Terminal.messageColumns = Terminal.messageRows = 0;
}

} // namespace

void DrawScreen() {
    Terminal.redrawAll = false;
    int count = ChangedCells(Console.cells, Terminal.shown, false, Terminal.changed);
    for (int i = 0; i < count; ++i) PutCell(Terminal.changed[i]);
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
    Terminal.originX = ScreenOrigin(COLS, SCREEN_WIDTH);
    Terminal.originY = ScreenOrigin(LINES, SCREEN_HEIGHT);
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
    if (Terminal.depth != ColourDepth::Mono)
        attrs |= COLOR_PAIR(CellLookOf(0x0F, Terminal.depth).pair);
    if (Terminal.depth != ColourDepth::Sixteen) attrs |= A_BOLD;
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
    Terminal.shown.fill(ScreenCell{' ', 0x07});
    Terminal.redrawAll = true;
}

void SetUpGlyphs(bool unicode) {
    for (int i = 0; i < 256; ++i) {
        auto glyph = static_cast<uint8_t>(i);
        auto character = static_cast<wchar_t>(CP437_UNICODE[glyph]);
        bool drawable = unicode && wcwidth(character) == 1;
        Terminal.glyphs[i] = drawable ? character : static_cast<wchar_t>(Cp437Ascii(glyph));
        auto c = static_cast<uint32_t>(Terminal.glyphs[i]);
        std::array<char, 4>& bytes = Terminal.glyphBytes[i];
        if (c < 0x80) {
            bytes[0] = static_cast<char>(c);
            Terminal.glyphLength[i] = 1;
        } else if (c < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (c >> 6));
            bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
            Terminal.glyphLength[i] = 2;
        } else {
            bytes[0] = static_cast<char>(0xE0 | (c >> 12));
            bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
            Terminal.glyphLength[i] = 3;
        }
    }
}

namespace {

const char* Capability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

} // namespace

void SetUpOutput() {
    Capabilities& caps = Terminal.caps;
    caps.moveTo = Capability("cup");
    caps.moveRight = Capability("cuf");
    caps.moveColumn = Capability("hpa");
    caps.plain = Capability("sgr0");
    caps.bold = Capability("bold");
    caps.blink = Capability("blink");
    caps.reverse = Capability("rev");
    caps.foreground = Capability("setaf");
    caps.background = Capability("setab");
    caps.defaultPair = Capability("op");
    caps.marginsOff = Capability("rmam");
    caps.marginsOn = Capability("smam");
    caps.lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    if (caps.marginsOn == nullptr) caps.marginsOff = nullptr;
    for (int attr = 0; attr < 256; ++attr) {
        AttributeLook& look = Terminal.looks[attr];
        look.look = CellLookOf(static_cast<uint8_t>(attr), Terminal.depth);
        if (Terminal.depth != ColourDepth::Mono)
            ColourPairColours(Terminal.depth, look.look.pair, look.foreground, look.background);
    }
}

void SetUpColours() {
    Terminal.depth = ColourDepth::Mono;
    if (!has_colors() || start_color() != OK) return;
    Terminal.depth = ColourDepthOf(true, COLORS, COLOR_PAIRS);
    for (int pair = 1; pair <= ColourPairCount(Terminal.depth); ++pair) {
        int foreground = 0, background = 0;
        ColourPairColours(Terminal.depth, pair, foreground, background);
        init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                  static_cast<short>(background));
    }
    // Whatever curses clears (the margin around the screen in a large terminal) is black.
    wbkgdset(stdscr, COLOR_PAIR(CellLookOf(0x07, Terminal.depth).pair));
}

} // namespace terminal

void PlatformFlush() {
    if (!terminal::Terminal.active) return;
    terminal::Settle();
    terminal::DrawScreen();
}
