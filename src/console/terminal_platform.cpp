// The terminal platform: the 80 by 50 screen on a Linux terminal through ncursesw, key strokes
// from it, and the clock.
//
// The terminal runs in cbreak mode, not raw: the terminal's own signal keys keep working, so
// Ctrl-C (SIGINT) and Ctrl-\ (SIGQUIT) end the game with the terminal given back and Ctrl-Z
// (SIGTSTP) suspends it. Flow control (Ctrl-S, Ctrl-Q) and literal-next (Ctrl-V) are switched off
// so that those keys reach the game like any other.
//
// Curses reads the keys and clears the screen; the game's cells are sent by the platform itself,
// which keeps a copy of what the terminal shows and sends only the cells that changed, with the
// colour and cursor moves they need and nothing after them (curses would reset the colours at the
// end of every update, which costs more than the cell). Signals only raise flags (and wake a
// blocked wait through a pipe); the work they ask for (resize, suspend, resume) is done at the next
// flush, key test, key read or delay, which the game reaches many times a second. Signals that end
// the game give the terminal back from inside the handler, with async-signal-safe calls only.

// console.h comes before curses.h: curses defines KEY_ENTER and KEY_BACKSPACE as macros.
#include "console/console.h"
#include "console/platform.h"
#include "console/terminal_model.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <random>
#include <string>
#include <strings.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

static_assert(COLOR_BLACK == TERM_BLACK && COLOR_RED == TERM_RED && COLOR_GREEN == TERM_GREEN &&
              COLOR_YELLOW == TERM_YELLOW && COLOR_BLUE == TERM_BLUE &&
              COLOR_MAGENTA == TERM_MAGENTA && COLOR_CYAN == TERM_CYAN &&
              COLOR_WHITE == TERM_WHITE);

namespace {

constexpr int CELL_COUNT = SCREEN_WIDTH * SCREEN_HEIGHT;
// How long a lone Esc byte waits for the rest of an escape sequence.
constexpr int ESCAPE_DELAY_MS = 25;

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

// A curses key code and the platform key it stands for.
struct KeyBinding {
    int code = 0;
    QueuedKey key;
};

// The terminal's own strings for what the platform sends itself (nullptr where it has none).
struct Capabilities {
    const char* moveTo = nullptr;     // cup
    const char* moveRight = nullptr;  // cuf
    const char* moveColumn = nullptr; // hpa
    const char* plain = nullptr;      // sgr0
    const char* bold = nullptr;
    const char* blink = nullptr;
    const char* reverse = nullptr;
    const char* foreground = nullptr;  // setaf
    const char* background = nullptr;  // setab
    const char* defaultPair = nullptr; // op
    const char* marginsOff = nullptr;  // rmam
    const char* marginsOn = nullptr;   // smam
    // Writing the bottom-right cell scrolls the screen (automatic margins without the VT100's
    // delayed wrap).
    bool lastCellScrolls = false;
};

// What the platform knows of the terminal's cursor and current colours.
struct OutputState {
    bool cursorKnown = false;
    int row = 0, column = 0;
    bool looksKnown = false;
    bool bold = false, blink = false, reverse = false;
    int foreground = -1, background = -1;
};

// How an attribute byte is drawn: its look and the curses colours of its pair.
struct AttributeLook {
    CellLook look;
    int foreground = -1, background = -1;
};

struct TerminalState {
    SCREEN* screen = nullptr;
    volatile sig_atomic_t active =
        0; // the terminal is in the game's mode (read by signal handlers)
    int inFd = STDIN_FILENO;
    int outFd = STDOUT_FILENO;
    ColourDepth depth = ColourDepth::Mono;
    std::array<wchar_t, 256> glyphs{};
    // Each glyph as the bytes to send (UTF-8, or ASCII), and each attribute's look.
    std::array<std::array<char, 4>, 256> glyphBytes{};
    std::array<uint8_t, 256> glyphLength{};
    std::array<AttributeLook, 256> looks{};
    Capabilities caps;
    OutputState output;
    std::string pending; // bytes for the terminal, sent at the end of a flush
    bool hasAlternateScreen = true;
    // What the terminal shows of the game's screen, and where the screen starts in it.
    std::array<ScreenCell, CELL_COUNT> shown{};
    std::array<uint16_t, CELL_COUNT> changed{};
    bool redrawAll = true;
    int originX = 0, originY = 0;
    // The size the too-small message was drawn for (0 when it is not on screen).
    int messageColumns = 0, messageRows = 0;
    KeyQueue queue;
    ModifierMemory lastKey;
    std::array<KeyBinding, 160> bindings{};
    int bindingCount = 0;
    bool linuxConsole = false;
    bool cursorVisible = true;
    // The terminal as the game found it, and the bytes that give it back from a signal handler.
    termios shellModes{};
    bool shellModesSaved = false;
    std::array<char, 256> restoreBytes{};
    size_t restoreLength = 0;
    int wakeRead = -1, wakeWrite = -1;
    bool exitHookSet = false;
};

TerminalState Terminal;
std::mt19937 Generator{1};

volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t StopPending = 0;
volatile sig_atomic_t ContinuePending = 0;

constexpr std::array<int, 10> ENDING_SIGNALS = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                                SIGABRT, SIGBUS,  SIGFPE, SIGILL,  SIGSYS};
constexpr std::array<int, 3> EVENT_SIGNALS = {SIGWINCH, SIGTSTP, SIGCONT};
std::array<struct sigaction, NSIG> PreviousActions{};
std::array<bool, NSIG> Handled{};

// ---- Giving the terminal back -----------------------------------------------------------------

void AppendRestoreBytes(const char* capability) {
    const char* bytes = tigetstr(capability);
    if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) return;
    size_t length = std::strlen(bytes);
    if (Terminal.restoreLength + length > Terminal.restoreBytes.size()) return;
    std::memcpy(Terminal.restoreBytes.data() + Terminal.restoreLength, bytes, length);
    Terminal.restoreLength += length;
}

// The bytes that end the game's use of the terminal: cancel any escape sequence cut short,
// plain colours, a visible cursor, the ordinary keypad and the ordinary screen (or a cleared one
// where the terminal has no alternate screen).
void PrepareRestoreBytes() {
    Terminal.restoreLength = 0;
    Terminal.restoreBytes[Terminal.restoreLength++] = '\x18';
    AppendRestoreBytes("sgr0");
    AppendRestoreBytes("cnorm");
    AppendRestoreBytes("rmkx");
    if (Terminal.hasAlternateScreen)
        AppendRestoreBytes("rmcup");
    else
        AppendRestoreBytes("clear");
}

// Writes all of the bytes to the terminal, again after an interrupted write; gives up at an
// error. Async-signal-safe.
void WriteAllToTerminal(const char* bytes, size_t length) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(Terminal.outFd, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
}

// Async-signal-safe.
void RestoreTerminalNow() {
    WriteAllToTerminal(Terminal.restoreBytes.data(), Terminal.restoreLength);
    if (Terminal.shellModesSaved) tcsetattr(Terminal.inFd, TCSANOW, &Terminal.shellModes);
}

// ---- Signals ----------------------------------------------------------------------------------

void Wake() {
    if (Terminal.wakeWrite < 0) return;
    char byte = 1;
    ssize_t ignored = write(Terminal.wakeWrite, &byte, 1);
    (void)ignored;
}

void OnEventSignal(int sig) {
    int savedErrno = errno;
    if (sig == SIGWINCH) ResizePending = 1;
    if (sig == SIGTSTP) StopPending = 1;
    if (sig == SIGCONT) ContinuePending = 1;
    Wake();
    errno = savedErrno;
}

// Gives the terminal back, then lets the signal do what it did before the game took it (end the
// program, dump core, or whatever a sanitizer set up).
void OnEndingSignal(int sig, siginfo_t* info, void*) {
    int savedErrno = errno;
    if (Terminal.active) RestoreTerminalNow();
    Terminal.active = 0;
    sigaction(sig, &PreviousActions[sig], nullptr);
    // A fault from the processor comes again when the handler returns; one sent by kill or
    // raise must be sent again.
    bool fault = (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) &&
                 info != nullptr && info->si_code > 0;
    if (!fault) raise(sig);
    errno = savedErrno;
}

// Notes what each signal did before the game took the terminal. Done before curses starts,
// which puts handlers of its own where it finds the default ones.
void NoteSignalActions() {
    for (int sig : ENDING_SIGNALS) sigaction(sig, nullptr, &PreviousActions[sig]);
    for (int sig : EVENT_SIGNALS) sigaction(sig, nullptr, &PreviousActions[sig]);
}

bool Ignored(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

void InstallSignalHandlers() {
    for (int sig : ENDING_SIGNALS) {
        // A signal ignored by whoever started the game (nohup) stays ignored.
        if (Ignored(PreviousActions[sig])) continue;
        struct sigaction action {};
        action.sa_sigaction = OnEndingSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
        Handled[sig] = true;
    }
    for (int sig : EVENT_SIGNALS) {
        if (sig == SIGTSTP && Ignored(PreviousActions[sig])) continue;
        struct sigaction action {};
        action.sa_handler = OnEventSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
        Handled[sig] = true;
    }
}

void RemoveSignalHandlers() {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (!Handled[sig]) continue;
        sigaction(sig, &PreviousActions[sig], nullptr);
        Handled[sig] = false;
    }
}

void RestoreAtExit() {
    if (!Terminal.active) return;
    Terminal.active = 0;
    endwin();
}

// ---- Drawing ----------------------------------------------------------------------------------

bool TooSmall() {
    return LINES < SCREEN_HEIGHT || COLS < SCREEN_WIDTH;
}

void SendPending() {
    WriteAllToTerminal(Terminal.pending.data(), Terminal.pending.size());
    Terminal.pending.clear();
}

void Emit(const char* capability) {
    AppendCapability(Terminal.pending, capability);
}

// Before curses writes to the terminal: plain colours, as curses believes them to be, and no more
// assumptions about the cursor or colours afterwards.
void HandOverToCurses() {
    Emit(Terminal.caps.plain);
    Emit(Terminal.caps.defaultPair);
    SendPending();
    Terminal.output = OutputState{};
}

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

void DrawScreen() {
    Terminal.redrawAll = false;
    int count = ChangedCells(Console.cells, Terminal.shown, false, Terminal.changed);
    for (int i = 0; i < count; ++i) PutCell(Terminal.changed[i]);
    SendPending();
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

// Whether the terminal's size differs from the one curses works with.
bool TerminalSizeDiffers() {
    winsize size{};
    if (ioctl(Terminal.outFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    return size.ws_row != LINES || size.ws_col != COLS;
}

// Takes in the terminal's current size and repaints everything at the next chance.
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

// ---- Keys -------------------------------------------------------------------------------------

void AddBinding(int code, QueuedKey key) {
    if (code <= 0 || Terminal.bindingCount >= static_cast<int>(Terminal.bindings.size())) return;
    Terminal.bindings[Terminal.bindingCount++] = KeyBinding{code, key};
}

// Teaches curses a sequence its terminal description lacks (keys of other terminal types sent
// by a terminal that claims to be this one, and xterm's modified keys).
void AddSequence(const std::string& bytes, QueuedKey key) {
    if (key_defined(bytes.c_str()) != 0) return; // known already, or part of a known sequence
    int code = KEY_MAX + 1 + Terminal.bindingCount;
    if (define_key(bytes.c_str(), code) == OK) AddBinding(code, key);
}

QueuedKey Extended(int scan, uint8_t modifiers = 0) {
    return QueuedKey{PLATFORM_EXTENDED + scan, modifiers};
}

void SetUpKeys() {
    Terminal.bindingCount = 0;
    // Modified arrows the terminal description names (kUP5 is Control+Up, kLFT Shift+Left...).
    for (const char* base : {"kUP", "kDN", "kLFT", "kRIT"}) {
        for (const char* suffix : {"", "2", "3", "4", "5", "6", "7", "8"}) {
            std::string name = std::string(base) + suffix;
            int scan = 0;
            uint8_t modifiers = 0;
            if (!ParseModifiedArrowName(name, scan, modifiers)) continue;
            const char* bytes = tigetstr(name.c_str());
            if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) continue;
            AddBinding(key_defined(bytes), Extended(scan, modifiers));
        }
    }
    // Arrows in both cursor modes, and with xterm's modifier parameter.
    struct Arrow {
        char letter;
        int scan;
    };
    for (Arrow arrow : {Arrow{'A', SCAN_UP}, Arrow{'B', SCAN_DOWN}, Arrow{'C', SCAN_RIGHT},
                        Arrow{'D', SCAN_LEFT}}) {
        AddSequence(std::string("\033[") + arrow.letter, Extended(arrow.scan));
        AddSequence(std::string("\033O") + arrow.letter, Extended(arrow.scan));
        for (int parameter = 2; parameter <= 8; ++parameter)
            AddSequence("\033[1;" + std::to_string(parameter) + arrow.letter,
                        Extended(arrow.scan, ModifiersOfParameter(parameter)));
        // rxvt's shifted arrows.
        AddSequence(std::string("\033[") + static_cast<char>(arrow.letter - 'A' + 'a'),
                    Extended(arrow.scan, MOD_SHIFT));
    }
    // F1 to F6: VT100 and xterm forms, the Linux console's, and their modified forms.
    for (int f = 0; f < 6; ++f) {
        int scan = SCAN_F1 + f;
        constexpr std::array<int, 6> TILDE = {11, 12, 13, 14, 15, 17};
        AddSequence("\033[" + std::to_string(TILDE[f]) + "~", Extended(scan));
        AddSequence(std::string("\033[[") + static_cast<char>('A' + f), Extended(scan));
        if (f < 4) AddSequence(std::string("\033O") + static_cast<char>('P' + f), Extended(scan));
        for (int parameter = 2; parameter <= 8; ++parameter) {
            uint8_t modifiers = ModifiersOfParameter(parameter);
            std::string p = std::to_string(parameter);
            if (f < 4)
                AddSequence("\033[1;" + p + static_cast<char>('P' + f), Extended(scan, modifiers));
            AddSequence("\033[" + std::to_string(TILDE[f]) + ";" + p + "~",
                        Extended(scan, modifiers));
        }
    }
    // The keypad in application mode: its digits, operators and Enter.
    for (int digit = 0; digit <= 9; ++digit)
        AddSequence(std::string("\033O") + static_cast<char>('p' + digit), QueuedKey{'0' + digit});
    for (auto [letter, key] : {std::pair{'j', '*'}, std::pair{'k', '+'}, std::pair{'m', '-'},
                               std::pair{'n', '.'}, std::pair{'o', '/'}, std::pair{'M', '\r'}})
        AddSequence(std::string("\033O") + letter, QueuedKey{KeyOfCharacter(key)});
    // The editing keys.
    for (auto [bytes, scan] :
         {std::pair{"\033[H", SCAN_HOME}, std::pair{"\033OH", SCAN_HOME},
          std::pair{"\033[1~", SCAN_HOME}, std::pair{"\033[7~", SCAN_HOME},
          std::pair{"\033[F", SCAN_END}, std::pair{"\033OF", SCAN_END},
          std::pair{"\033[4~", SCAN_END}, std::pair{"\033[8~", SCAN_END},
          std::pair{"\033[2~", SCAN_INSERT}, std::pair{"\033[3~", SCAN_DELETE},
          std::pair{"\033[5~", SCAN_PAGE_UP}, std::pair{"\033[6~", SCAN_PAGE_DOWN}})
        AddSequence(bytes, Extended(scan));
}

bool MapCursesKey(int code, QueuedKey& key) {
    switch (code) {
    case KEY_UP: key = Extended(SCAN_UP); return true;
    case KEY_DOWN: key = Extended(SCAN_DOWN); return true;
    case KEY_LEFT: key = Extended(SCAN_LEFT); return true;
    case KEY_RIGHT: key = Extended(SCAN_RIGHT); return true;
    case KEY_SR: key = Extended(SCAN_UP, MOD_SHIFT); return true;
    case KEY_SF: key = Extended(SCAN_DOWN, MOD_SHIFT); return true;
    case KEY_SLEFT: key = Extended(SCAN_LEFT, MOD_SHIFT); return true;
    case KEY_SRIGHT: key = Extended(SCAN_RIGHT, MOD_SHIFT); return true;
    case KEY_HOME: key = Extended(SCAN_HOME); return true;
    case KEY_END: key = Extended(SCAN_END); return true;
    case KEY_PPAGE: key = Extended(SCAN_PAGE_UP); return true;
    case KEY_NPAGE: key = Extended(SCAN_PAGE_DOWN); return true;
    case KEY_IC: key = Extended(SCAN_INSERT); return true;
    case KEY_DC: key = Extended(SCAN_DELETE); return true;
    case KEY_BTAB: key = Extended(SCAN_TAB, MOD_SHIFT); return true;
    case KEY_ENTER: key = QueuedKey{KeyOfCharacter('\r')}; return true;
    case KEY_BACKSPACE: key = QueuedKey{KeyOfCharacter('\b')}; return true;
    // The keypad's corners and centre with Num Lock off, as their digits.
    case KEY_A1: key = QueuedKey{'7'}; return true;
    case KEY_A3: key = QueuedKey{'9'}; return true;
    case KEY_B2: key = QueuedKey{'5'}; return true;
    case KEY_C1: key = QueuedKey{'1'}; return true;
    case KEY_C3: key = QueuedKey{'3'}; return true;
    default: break;
    }
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
        key = Extended(SCAN_F1 + code - KEY_F(1));
        return true;
    }
    if (code == KEY_F(11) || code == KEY_F(12)) {
        key = Extended(code == KEY_F(11) ? SCAN_F11 : SCAN_F12);
        return true;
    }
    for (int i = 0; i < Terminal.bindingCount; ++i)
        if (Terminal.bindings[i].code == code) {
            key = Terminal.bindings[i].key;
            return true;
        }
    return false;
}

// Moves every key stroke the terminal has ready into the queue (none is dropped: when the queue
// is full the rest wait in the terminal).
void ReadTerminalInput() {
    while (!KeyQueueFull(Terminal.queue)) {
        wint_t character = 0;
        int result = wget_wch(stdscr, &character);
        if (result == ERR) break;
        QueuedKey key;
        if (result == KEY_CODE_YES) {
            if (character == KEY_RESIZE) {
                // Curses also hands out KEY_RESIZE after every resizeterm call, ApplyResize's own
                // included; taken for a resize, it would repaint the whole screen at every poll
                // for a key. Real resizes come with SIGWINCH, so only a size that differs counts.
                if (TerminalSizeDiffers()) ResizePending = 1;
                continue;
            }
            if (MapCursesKey(static_cast<int>(character), key)) PushKey(Terminal.queue, key);
        } else {
            key.key = KeyOfCharacter(static_cast<char32_t>(character));
            if (key.key >= 0) PushKey(Terminal.queue, key);
        }
    }
}

// ---- Waiting ----------------------------------------------------------------------------------

[[noreturn]] void TerminalGone() {
    RemoveSignalHandlers();
    Terminal.active = 0;
    endwin();
    std::_Exit(1);
}

// Sleeps until a signal needs handling, key input comes (when `input`), or `timeoutNs` passes
// (never when negative).
void WaitForEvent(int64_t timeoutNs, bool input) {
    std::array<pollfd, 2> fds = {
        pollfd{Terminal.wakeRead, POLLIN, 0},
        pollfd{Terminal.inFd, POLLIN, 0},
    };
    timespec timeout{};
    timespec* timeoutPointer = nullptr;
    if (timeoutNs >= 0) {
        timeout.tv_sec = static_cast<time_t>(timeoutNs / 1000000000);
        timeout.tv_nsec = static_cast<long>(timeoutNs % 1000000000);
        timeoutPointer = &timeout;
    }
    int result = ppoll(fds.data(), input ? 2 : 1, timeoutPointer, nullptr);
    if (result > 0 && input && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) TerminalGone();
}

void Suspend() {
    HandOverToCurses();
    endwin();
    struct sigaction ours {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP); // stopped here until continued
    sigaction(SIGTSTP, &ours, nullptr);
    ContinuePending = 0;
    wrefresh(stdscr); // back to the game's modes and screen
    curs_set(Terminal.cursorVisible ? 1 : 0);
    keypad(stdscr, TRUE);
    ApplyResize();
}

void ServiceSignals() {
    if (!Terminal.active) return;
    std::array<char, 64> drain{};
    while (read(Terminal.wakeRead, drain.data(), drain.size()) > 0) {
    }
    if (StopPending) {
        StopPending = 0;
        Suspend();
    }
    if (ContinuePending) {
        // Stopped from outside (SIGSTOP): the terminal modes may have been changed meanwhile.
        ContinuePending = 0;
        reset_prog_mode();
        ApplyResize();
    }
    if (ResizePending) {
        ResizePending = 0;
        ApplyResize();
    }
}

// While the terminal is too small the game stands still here, showing what size it needs; key
// strokes are still queued. Afterwards the whole screen is drawn again.
void Settle() {
    if (!Terminal.active) return;
    ServiceSignals();
    while (Terminal.active && TooSmall()) {
        ShowTooSmallMessage();
        WaitForEvent(-1, !KeyQueueFull(Terminal.queue));
        ReadTerminalInput();
        ServiceSignals();
    }
    if (Terminal.redrawAll) DrawScreen();
}

// ---- Taking the terminal ----------------------------------------------------------------------

bool Utf8Codeset() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// True when glyphs can be drawn as Unicode. Only the character set is taken from the locale (the
// game's numbers and files never depend on it). A machine with no locale set up runs in the plain
// C locale on terminals that are nearly always UTF-8 nowadays, so a UTF-8 locale is taken then; a
// locale set to another encoding says that the terminal uses it, and glyphs are drawn in ASCII.
bool ChooseLocale() {
    const char* chosen = setlocale(LC_CTYPE, "");
    if (chosen != nullptr && Utf8Codeset()) return true;
    std::string current = chosen != nullptr ? chosen : "C";
    if (current == "C" || current == "POSIX")
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (setlocale(LC_CTYPE, name) != nullptr && Utf8Codeset()) return true;
    setlocale(LC_CTYPE, current.c_str());
    return false;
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

const char* Capability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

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

// Flow control and literal-next off; curses keeps these modes as the game's own.
void SetUpModes() {
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    leaveok(stdscr, TRUE);
    set_escdelay(ESCAPE_DELAY_MS);
    termios modes{};
    if (tcgetattr(Terminal.inFd, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
        tcsetattr(Terminal.inFd, TCSANOW, &modes);
        def_prog_mode();
    }
}

void FirstEntry() {
    if (!isatty(Terminal.inFd) || !isatty(Terminal.outFd)) {
        std::fputs("Kestrion 3 needs a terminal to run in.\n", stderr);
        std::exit(1);
    }
    bool unicode = ChooseLocale();
    NoteSignalActions();
    Terminal.shellModesSaved = tcgetattr(Terminal.inFd, &Terminal.shellModes) == 0;
    Terminal.screen = newterm(nullptr, stdout, stdin);
    if (Terminal.screen == nullptr) {
        std::fputs("Kestrion 3 cannot use this terminal: its type (TERM) is not known here.\n",
                   stderr);
        std::exit(1);
    }
    set_term(Terminal.screen);
    SetUpModes();
    SetUpColours();
    SetUpGlyphs(unicode);
    SetUpOutput();
    SetUpKeys();
    const char* alternate = tigetstr("smcup");
    Terminal.hasAlternateScreen =
        alternate != nullptr && alternate != reinterpret_cast<const char*>(-1);
    PrepareRestoreBytes();
    char shiftState = TIOCL_GETSHIFTSTATE;
    Terminal.linuxConsole = ioctl(Terminal.inFd, TIOCLINUX, &shiftState) == 0;
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
        Terminal.wakeRead = pipeFds[0];
        Terminal.wakeWrite = pipeFds[1];
    }
}

} // namespace

// ---- The platform -------------------------------------------------------------------------------

void PlatformEnterTextMode() {
    if (Terminal.active) return;
    bool first = Terminal.screen == nullptr;
    if (first)
        FirstEntry();
    else
        NoteSignalActions();
    InstallSignalHandlers();
    if (!Terminal.exitHookSet) {
        std::atexit(RestoreAtExit);
        Terminal.exitHookSet = true;
    }
    Terminal.active = 1;
    if (!first) {
        wrefresh(stdscr); // back to the game's modes
        keypad(stdscr, TRUE);
    }
    curs_set(Terminal.cursorVisible ? 1 : 0);
    ResizePending = 0;
    StopPending = 0;
    ContinuePending = 0;
    ApplyResize();
}

void PlatformLeaveTextMode() {
    if (!Terminal.active) return;
    HandOverToCurses();
    if (!Terminal.hasAlternateScreen) {
        // Nothing to switch back to: leave a blank screen rather than the game's last one.
        werase(stdscr);
        clearok(curscr, TRUE);
        wrefresh(stdscr);
    }
    RemoveSignalHandlers();
    Terminal.active = 0;
    endwin();
}

void PlatformShowCursor(bool visible) {
    Terminal.cursorVisible = visible;
    if (Terminal.active) curs_set(visible ? 1 : 0);
}

void PlatformFlush() {
    if (!Terminal.active) return;
    Settle();
    DrawScreen();
}

bool PlatformKeyPressed() {
    if (!Terminal.active) return false;
    Settle();
    ReadTerminalInput();
    return Terminal.queue.count > 0;
}

int PlatformReadKey() {
    if (!Terminal.active) {
        unsigned char byte = KEY_ESC;
        return read(STDIN_FILENO, &byte, 1) == 1 ? byte : KEY_ESC;
    }
    for (;;) {
        Settle();
        ReadTerminalInput();
        QueuedKey key;
        if (PopKey(Terminal.queue, key)) {
            RememberKey(Terminal.lastKey, key, PlatformMilliseconds());
            return key.key;
        }
        WaitForEvent(-1, true);
    }
}

bool PlatformKeyWithin(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!Terminal.active) {
        std::this_thread::sleep_until(deadline);
        return false;
    }
    for (;;) {
        Settle();
        ReadTerminalInput();
        if (Terminal.queue.count > 0) return true;
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) return false;
        WaitForEvent(std::chrono::duration_cast<std::chrono::nanoseconds>(left).count(),
                     !KeyQueueFull(Terminal.queue));
    }
}

bool PlatformKeyDown(int virtualKey) {
    uint8_t modifiers = HeldModifiers(Terminal.lastKey, PlatformMilliseconds());
    if (Terminal.linuxConsole) {
        // The Linux console tells the live state of the modifier keys.
        char state = TIOCL_GETSHIFTSTATE;
        if (ioctl(Terminal.inFd, TIOCLINUX, &state) == 0) {
            if (state & (1 << 0)) modifiers |= MOD_SHIFT;
            if (state & (1 << 2)) modifiers |= MOD_CONTROL;
            if (state & (1 << 3)) modifiers |= MOD_ALT;
        }
    }
    switch (virtualKey) {
    case VK_SHIFT: return (modifiers & MOD_SHIFT) != 0;
    case VK_CONTROL: return (modifiers & MOD_CONTROL) != 0;
    case VK_ALT: return (modifiers & MOD_ALT) != 0;
    default: return false; // a terminal tells nothing of the lock keys
    }
}

void PlatformDelay(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!Terminal.active) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    for (;;) {
        Settle();
        auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero()) return;
        WaitForEvent(std::chrono::duration_cast<std::chrono::nanoseconds>(left).count(), false);
    }
}

void PlatformSeedRandom() {
    auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    std::seed_seq seed{static_cast<uint32_t>(steady), static_cast<uint32_t>(steady >> 32),
                       static_cast<uint32_t>(wall), static_cast<uint32_t>(wall >> 32)};
    Generator.seed(seed);
}

int PlatformRandom(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(Generator);
}

uint64_t PlatformMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void PlatformToday(int& day, int& month, int& year) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    day = local.tm_mday;
    month = local.tm_mon + 1;
    year = local.tm_year + 1900;
}
