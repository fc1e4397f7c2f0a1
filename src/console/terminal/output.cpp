// Output of changed cells. Curses clears the screen; the game's cells are sent by the platform
// itself, which keeps a copy of what the terminal shows and sends only the cells that changed, with
// the colour and cursor moves they need and nothing after them (curses would reset the colours at
// the end of every update, which costs more than the cell).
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

// To the terminal, or where the output is gathered without one.
void SendBytes(const char* bytes, size_t length) {
    if (Terminal.capture != nullptr)
        Terminal.capture->append(bytes, length);
    else
        WriteAllToTerminal(bytes, length);
}

void SendPending() {
    OutputBytes& out = Terminal.pending;
    SendBytes(out.room.data(), out.length);
    out.length = 0;
    out.counted = 0;
}

void Put(OutputBytes& out, const char* bytes, size_t length) {
    out.counted += length;
    if (!out.sends) return;
    if (out.length + length > out.room.size()) {
        SendBytes(out.room.data(), out.length);
        out.length = 0;
        if (length > out.room.size()) {
            SendBytes(bytes, length);
            return;
        }
    }
    std::copy_n(bytes, length, out.room.data() + out.length);
    out.length += length;
}

void PutByte(OutputBytes& out, char byte) {
    Put(out, &byte, 1);
}

void PutCapability(OutputBytes& out, const char* capability) {
    ForEachCapabilityByte(capability, [&out](char c) { PutByte(out, c); });
}

void Emit(const char* capability) {
    PutCapability(Terminal.pending, capability);
}

} // namespace

void HandOverToCurses() {
    Emit(Terminal.caps.plain);
    Emit(Terminal.caps.defaultPair);
    SendPending();
    Terminal.output = OutputState{};
}

namespace {

// A terminal string with its parameters filled in, kept ready so that a cell costs no terminfo
// work; empty where the terminal has no such string.
struct Sequence {
    uint8_t length = 0;
    std::array<char, 15> bytes{};
};

// Every cursor move within the screen and every colour, ready to send.
struct Sequences {
    std::array<Sequence, CELL_COUNT> moveTo{};   // cup to each cell of the screen
    std::array<Sequence, SCREEN_WIDTH> column{}; // hpa to each column of the screen
    std::array<Sequence, SCREEN_HEIGHT> row{};   // vpa to each row of the screen
    std::array<Sequence, SCREEN_WIDTH> right{};  // cuf by n (cuf1 where shorter)
    std::array<Sequence, SCREEN_WIDTH> left{};   // cub by n (cub1 where shorter)
    std::array<Sequence, SCREEN_HEIGHT> down{};  // cud by n
    std::array<Sequence, SCREEN_HEIGHT> up{};    // cuu by n (cuu1 where shorter)
    std::array<Sequence, 16> foreground{};       // setaf
    std::array<Sequence, 16> background{};       // setab
};

Sequences Ready;

Sequence MakeSequence(const char* filled) {
    Sequence sequence;
    if (filled == nullptr) return sequence;
    std::string bytes;
    AppendCapability(bytes, filled);
    if (bytes.empty() || bytes.size() > sequence.bytes.size()) return sequence;
    std::copy(bytes.begin(), bytes.end(), sequence.bytes.begin());
    sequence.length = static_cast<uint8_t>(bytes.size());
    return sequence;
}

Sequence MakeSequence(const char* capability, int parameter) {
    return MakeSequence(capability != nullptr ? tiparm(capability, parameter) : nullptr);
}

// The shorter of two ready strings (an empty one never wins).
Sequence Shorter(const Sequence& a, const Sequence& b) {
    if (a.length == 0) return b;
    if (b.length == 0) return a;
    return b.length < a.length ? b : a;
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

void Append(OutputBytes& bytes, const Sequence& sequence) {
    Put(bytes, sequence.bytes.data(), sequence.length);
}

// Moves the cursor by the shortest string: none where it already is, a relative move, a move to
// the column or row alone, or the move to both. The strings go to `bytes`, and `out` follows.
void MoveOn(OutputState& out, int row, int column, OutputBytes& bytes) {
    if (out.cursorKnown && out.row == row && out.column == column) return;
    const int r = row - Terminal.originY, c = column - Terminal.originX;
    Sequence first = Ready.moveTo[static_cast<size_t>(r * SCREEN_WIDTH + c)];
    Sequence second;
    int best = first.length == 0 ? 1000 : first.length;
    if (out.cursorKnown) {
        const int dr = row - out.row, dc = column - out.column;
        Sequence vertical, horizontal;
        if (dr != 0)
            vertical = Shorter(dr > 0 ? Ready.down[static_cast<size_t>(dr)]
                                      : Ready.up[static_cast<size_t>(-dr)],
                               Ready.row[static_cast<size_t>(r)]);
        if (dc != 0)
            horizontal = Shorter(dc > 0 ? Ready.right[static_cast<size_t>(dc)]
                                        : Ready.left[static_cast<size_t>(-dc)],
                                 Ready.column[static_cast<size_t>(c)]);
        const bool possible =
            (dr == 0 || vertical.length > 0) && (dc == 0 || horizontal.length > 0);
        if (possible && vertical.length + horizontal.length < best) {
            best = vertical.length + horizontal.length;
            first = vertical;
            second = horizontal;
        }
    }
    if (best == 1000) {
        // A move too long to keep ready, or none at all.
        if (Terminal.caps.moveTo == nullptr) return;
        PutCapability(bytes, tiparm(Terminal.caps.moveTo, row, column));
    } else {
        Append(bytes, first);
        Append(bytes, second);
    }
    out.cursorKnown = true;
    out.row = row;
    out.column = column;
}

void SetColour(OutputBytes& bytes, const std::array<Sequence, 16>& ready, const char* capability,
               int colour) {
    const Sequence& sequence = ready[static_cast<size_t>(colour & 15)];
    if (sequence.length > 0 && colour < 16)
        Append(bytes, sequence);
    else
        PutCapability(bytes, tiparm(capability, colour));
}

// Whether a cell shows only its background: a blank that is not reversed or underlined. Its
// foreground, bold and blink can then be left as they are.
bool BackgroundOnly(const AttributeLook& wanted, bool blankGlyph) {
    return blankGlyph && !wanted.look.reverse && !wanted.look.underline;
}

// Sets what the next cell needs; the strings go to `bytes`, and `out` follows.
void SetLookOn(OutputState& out, const AttributeLook& wanted, bool blankGlyph, OutputBytes& bytes) {
    const Capabilities& caps = Terminal.caps;
    const CellLook& look = wanted.look;
    const bool backgroundOnly = BackgroundOnly(wanted, blankGlyph);
    // Attributes can only be switched off all together.
    const bool offNeeded =
        backgroundOnly ? out.reverse || out.underline
                       : (out.bold && !look.bold) || (out.blink && !look.blink) ||
                             (out.reverse && !look.reverse) || (out.underline && !look.underline);
    if (!out.looksKnown || offNeeded) {
        PutCapability(bytes, caps.plain);
        out.looksKnown = true;
        out.bold = out.blink = out.reverse = out.underline = false;
        out.foreground = out.background = -1;
    }
    if (!backgroundOnly) {
        if (look.bold && !out.bold) PutCapability(bytes, caps.bold);
        if (look.blink && !out.blink) PutCapability(bytes, caps.blink);
        if (look.reverse && !out.reverse) PutCapability(bytes, caps.reverse);
        if (look.underline && !out.underline) PutCapability(bytes, caps.underline);
        out.bold = look.bold;
        out.blink = look.blink;
        out.reverse = look.reverse;
        out.underline = look.underline;
    }
    if (Terminal.depth == ColourDepth::Mono) return;
    if (!backgroundOnly && wanted.foreground != out.foreground && caps.foreground != nullptr) {
        SetColour(bytes, Ready.foreground, caps.foreground, wanted.foreground);
        out.foreground = wanted.foreground;
    }
    if (wanted.background != out.background && caps.background != nullptr) {
        SetColour(bytes, Ready.background, caps.background, wanted.background);
        out.background = wanted.background;
    }
}

int RowOf(int index) {
    return Terminal.originY + index / SCREEN_WIDTH;
}
int ColumnOf(int index) {
    return Terminal.originX + index % SCREEN_WIDTH;
}

uint8_t GlyphOf(const ScreenCell& cell) {
    return Terminal.looks[cell.attr].look.blank ? ' ' : cell.glyph;
}

bool BlankGlyph(uint8_t glyph) {
    return Terminal.glyphBytes[glyph] == " ";
}

void PutCell(int index) {
    const ScreenCell& cell = Terminal.shown[index];
    const int row = RowOf(index), column = ColumnOf(index);
    bool lastCell = row == LINES - 1 && column == COLS - 1;
    if (lastCell && Terminal.caps.lastCellScrolls && Terminal.caps.marginsOff == nullptr) return;
    MoveOn(Terminal.output, row, column, Terminal.pending);
    const uint8_t glyph = GlyphOf(cell);
    SetLookOn(Terminal.output, Terminal.looks[cell.attr], BlankGlyph(glyph), Terminal.pending);
    if (lastCell && Terminal.caps.lastCellScrolls) Emit(Terminal.caps.marginsOff);
    const std::string& glyphBytes = Terminal.glyphBytes[glyph];
    Put(Terminal.pending, glyphBytes.data(), glyphBytes.size());
    if (lastCell && Terminal.caps.lastCellScrolls) Emit(Terminal.caps.marginsOn);
    // At the right edge the terminal may or may not have wrapped: better not to guess.
    if (column + 1 < COLS)
        Terminal.output.column = column + 1;
    else
        Terminal.output.cursorKnown = false;
}

// ---- The order of the changed cells ----------------------------------------------------------
//
// The changed cells go out in runs: cells side by side in a row that look alike (a blank fits
// any run of its background). A run costs a cursor move to its first cell and the colours it
// needs, and those depend on where the cursor is and which colours are set: two worms moving
// in different colours need one colour change a tick, not two, when the run in the colour the
// terminal already has goes first. So after each run the next is the cheapest from there, the
// earliest on the screen among equals; a screen with many runs keeps the screen's order, which
// is as cheap as any there.

constexpr int MAX_ORDERED_RUNS = 32;

struct Run {
    int first = 0, count = 0; // in Terminal.changed
    bool sent = false;
};

std::array<Run, MAX_ORDERED_RUNS> Runs{};

// Counts the bytes a run's first cell would cost, sending nothing.
OutputBytes CostCounter{.sends = false};

// Whether changed cell b may follow changed cell a in one run.
bool SameRun(int a, int b) {
    if (b != a + 1 || b % SCREEN_WIDTH == 0) return false;
    const ScreenCell& ca = Terminal.shown[a];
    const ScreenCell& cb = Terminal.shown[b];
    if (ca.attr == cb.attr) return true;
    const AttributeLook& la = Terminal.looks[ca.attr];
    const AttributeLook& lb = Terminal.looks[cb.attr];
    return BackgroundOnly(lb, BlankGlyph(GlyphOf(cb))) && la.background == lb.background &&
           !la.look.reverse && !la.look.underline;
}

// What the first cell of a run costs from where the terminal stands now, in bytes.
int RunCost(const Run& run) {
    OutputBytes& counter = CostCounter;
    counter.counted = 0;
    OutputState out = Terminal.output;
    const int index = Terminal.changed[static_cast<size_t>(run.first)];
    MoveOn(out, RowOf(index), ColumnOf(index), counter);
    const uint8_t glyph = GlyphOf(Terminal.shown[index]);
    SetLookOn(out, Terminal.looks[Terminal.shown[index].attr], BlankGlyph(glyph), counter);
    return static_cast<int>(counter.counted);
}

// Sends the changed cells, Terminal.changed[0 .. count - 1], in runs, the cheapest next first.
void PutCells(int count) {
    int runs = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && SameRun(Terminal.changed[static_cast<size_t>(i - 1)],
                             Terminal.changed[static_cast<size_t>(i)])) {
            ++Runs[static_cast<size_t>(runs - 1)].count;
            continue;
        }
        if (runs == MAX_ORDERED_RUNS) {
            runs = 0;
            break;
        }
        Runs[static_cast<size_t>(runs++)] = Run{i, 1, false};
    }
    if (runs == 0) { // too many runs to order: the screen's order
        for (int i = 0; i < count; ++i) PutCell(Terminal.changed[static_cast<size_t>(i)]);
        return;
    }
    for (int left = runs; left > 0; --left) {
        int best = -1, bestCost = 0;
        for (int r = 0; r < runs; ++r) {
            if (Runs[static_cast<size_t>(r)].sent) continue;
            const int cost = RunCost(Runs[static_cast<size_t>(r)]);
            if (best < 0 || cost < bestCost) {
                best = r;
                bestCost = cost;
            }
        }
        Run& run = Runs[static_cast<size_t>(best)];
        run.sent = true;
        for (int i = run.first; i < run.first + run.count; ++i)
            PutCell(Terminal.changed[static_cast<size_t>(i)]);
    }
}

// The moves to the screen's cells, rows and columns where the screen now stands.
void PrepareMoves() {
    const Capabilities& caps = Terminal.caps;
    const char* vpa = Capability("vpa");
    for (int r = 0; r < SCREEN_HEIGHT; ++r) {
        const int row = Terminal.originY + r;
        Ready.row[static_cast<size_t>(r)] = MakeSequence(vpa, row);
        for (int c = 0; c < SCREEN_WIDTH; ++c)
            Ready.moveTo[static_cast<size_t>(r * SCREEN_WIDTH + c)] = MakeSequence(
                caps.moveTo != nullptr ? tiparm(caps.moveTo, row, Terminal.originX + c) : nullptr);
    }
    for (int c = 0; c < SCREEN_WIDTH; ++c)
        Ready.column[static_cast<size_t>(c)] = MakeSequence(caps.moveColumn, Terminal.originX + c);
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
    // After a blank start every row is compared; otherwise only the rows written since.
    const uint64_t rows = Terminal.redrawAll ? ALL_ROWS : Console.changedRows;
    Terminal.redrawAll = false;
    Console.changedRows = 0;
    PutCells(ChangedCells(Console.cells, Terminal.shown, false, Terminal.changed, rows));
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
        Terminal.glyphBytes[i].clear();
        AppendUtf8(Terminal.glyphBytes[i], static_cast<char32_t>(Terminal.glyphs[i]));
    }
}

void SetUpOutput() {
    Capabilities& caps = Terminal.caps;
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
    for (int colour = 0; colour < 16; ++colour) {
        Ready.foreground[static_cast<size_t>(colour)] = MakeSequence(caps.foreground, colour);
        Ready.background[static_cast<size_t>(colour)] = MakeSequence(caps.background, colour);
    }
    // The relative moves, the same wherever the screen is.
    const char* right = Capability("cuf");
    const char* left = Capability("cub");
    const char* down = Capability("cud");
    const char* up = Capability("cuu");
    for (int n = 1; n < SCREEN_WIDTH; ++n) {
        Ready.right[static_cast<size_t>(n)] = MakeSequence(right, n);
        Ready.left[static_cast<size_t>(n)] = MakeSequence(left, n);
    }
    for (int n = 1; n < SCREEN_HEIGHT; ++n) {
        Ready.down[static_cast<size_t>(n)] = MakeSequence(down, n);
        Ready.up[static_cast<size_t>(n)] = MakeSequence(up, n);
    }
    Ready.right[1] = Shorter(Ready.right[1], SingleStep("cuf1"));
    Ready.left[1] = Shorter(Ready.left[1], SingleStep("cub1"));
    Ready.down[1] = Shorter(Ready.down[1], SingleStep("cud1"));
    Ready.up[1] = Shorter(Ready.up[1], SingleStep("cuu1"));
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
