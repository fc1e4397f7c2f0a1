// The terminal platform: the 80 by 50 screen on a Linux terminal through ncursesw, key strokes
// from it, and the clock.
//
// The terminal runs in cbreak mode, not raw: the terminal's own signal keys keep working, so
// Ctrl-C (SIGINT) and Ctrl-\ (SIGQUIT) end the game with the terminal given back and Ctrl-Z
// (SIGTSTP) suspends it. Flow control (Ctrl-S, Ctrl-Q) and literal-next (Ctrl-V) are switched off
// so that those keys reach the game like any other.
//
// The platform is kept in one file for each concern: signals.cpp (signals and giving the terminal
// back), output.cpp (output of changed cells), keys.cpp (key decoding) and waiting.cpp (waiting for
// keys and time). This file takes the terminal and gives it back, and keeps the clock.
#include "console/local_date.h"
#include "console/terminal/terminal.h"

#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/tiocl.h>
#include <random>
#include <strings.h>
#include <sys/ioctl.h>

namespace terminal {

TerminalState Terminal;

namespace {

// How long a lone Esc byte waits for the rest of an escape sequence.
constexpr int ESCAPE_DELAY_MS = 25;

std::mt19937 Generator{1};

bool Utf8Codeset() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// True when glyphs can be drawn as Unicode. Only the character set is taken from the locale (the
// game's numbers and files never depend on it). A machine with no locale set up runs in the plain
// C locale on terminals that are nearly always UTF-8 nowadays, so a UTF-8 locale is taken then
// (also for LANG=C); a locale set to another encoding, or LC_ALL set to one that is not UTF-8 (C
// and POSIX too), says that the terminal cannot show UTF-8, and glyphs are drawn in ASCII.
bool NameSaysUtf8(const char* locale) {
    std::string name;
    for (const char* c = locale; *c != '\0'; ++c)
        if (*c != '-') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return name.find("utf8") != std::string::npos;
}

bool ChooseLocale() {
    const char* chosen = setlocale(LC_CTYPE, "");
    if (chosen != nullptr && Utf8Codeset()) return true;
    std::string current = chosen != nullptr ? chosen : "C";
    // LC_ALL set to a locale that is not UTF-8 (LC_ALL=C, or ISO-8859-1) is the player asking for
    // ASCII; a UTF-8 one this machine lacks is not.
    const char* all = std::getenv("LC_ALL");
    const bool asciiAsked = all != nullptr && all[0] != '\0' && !NameSaysUtf8(all);
    if (!asciiAsked && (current == "C" || current == "POSIX" || chosen == nullptr))
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (setlocale(LC_CTYPE, name) != nullptr && Utf8Codeset()) return true;
    setlocale(LC_CTYPE, current.c_str());
    return false;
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
    Terminal.unicodeAvailable = ChooseLocale();
    NoteSignalActions();
    Terminal.shellModesSaved = tcgetattr(Terminal.inFd, &Terminal.shellModes) == 0;
    Terminal.screen = newterm(nullptr, stdout, stdin);
    if (Terminal.screen == nullptr) {
        std::fputs("Kestrion 3 cannot use this terminal: its type (TERM) is not known here.\n",
                   stderr);
        std::exit(1);
    }
    set_term(Terminal.screen);
    // A terminal that cannot move the cursor (TERM=dumb) would only scroll the screen by.
    if (Capability("cup") == nullptr) {
        endwin();
        delscreen(Terminal.screen);
        Terminal.screen = nullptr;
        std::fputs("Kestrion 3 cannot use this terminal: its type (TERM) cannot move the "
                   "cursor.\n",
                   stderr);
        std::exit(1);
    }
    SetUpModes();
    SetUpColours();
    SetUpOutput();
    SetUpKeys();
    Terminal.hasAlternateScreen = Capability("smcup") != nullptr;
    PrepareRestoreBytes();
    char shiftState = TIOCL_GETSHIFTSTATE;
    Terminal.linuxConsole = ioctl(Terminal.inFd, TIOCLINUX, &shiftState) == 0;
}

void Capture(const char* bytes, size_t length) {
    Terminal.capture->append(bytes, length);
}

// A terminal with none behind it: curses writes to /dev/null and what the platform sends goes to
// the capture, for an 80 by 50 xterm-256color terminal showing Unicode.
void CaptureEntry() {
    setlocale(LC_CTYPE, "C.UTF-8");
    Terminal.unicodeAvailable = true;
    setenv("LINES", "50", 1);
    setenv("COLUMNS", "80", 1);
    std::FILE* out = std::fopen("/dev/null", "w");
    std::FILE* in = std::fopen("/dev/null", "r");
    Terminal.screen =
        out != nullptr && in != nullptr ? newterm("xterm-256color", out, in) : nullptr;
    if (Terminal.screen == nullptr) {
        std::fputs("kestrion3: the terminal description xterm-256color is not installed here.\n",
                   stderr);
        std::exit(1);
    }
    set_term(Terminal.screen);
    Terminal.outFd = fileno(out);
    Terminal.inFd = fileno(in);
    SetUpColours();
    SetUpOutput();
    Terminal.cells.pending.send = Capture;
}

} // namespace

} // namespace terminal

using namespace terminal;

bool PlatformCaptureOutput(std::string* sink) {
    Terminal.capture = sink;
    return true;
}

void PlatformSetTitle(std::string_view title) {
    if (!Terminal.active || Terminal.capture != nullptr) return;
    std::string bytes;
    if (!Terminal.titlePushed) bytes = "\x1b[22;2t"; // the terminal's own title kept
    Terminal.titlePushed = true;
    bytes += "\x1b]2;";
    for (char c : title)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) bytes.push_back(c);
    bytes += "\x07";
    WriteAllToTerminal(bytes.data(), bytes.size());
}

// ---- The platform -------------------------------------------------------------------------------

void PlatformEnterTextMode() {
    if (Terminal.active) return;
    if (Terminal.capture != nullptr) {
        if (Terminal.screen == nullptr) CaptureEntry();
        SetUpGlyphs(!Console.asciiRendering);
        Terminal.active = 1;
        ApplyResize();
        return;
    }
    bool first = Terminal.screen == nullptr;
    if (first)
        FirstEntry();
    else
        NoteSignalActions();
    InstallSignalHandlers();
    StartInputSignals();
    if (!Terminal.exitHookSet) {
        std::atexit(RestoreAtExit);
        Terminal.exitHookSet = true;
    }
    // The glyphs as Unicode where the terminal can show it, unless ASCII has been asked for.
    SetUpGlyphs(Terminal.unicodeAvailable && !Console.asciiRendering);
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
    if (Terminal.capture != nullptr) {
        HandOverToCurses();
        Terminal.active = 0;
        endwin();
        return;
    }
    if (Terminal.titlePushed) {
        static constexpr char POP_TITLE[] = "\x1b[23;2t";
        WriteAllToTerminal(POP_TITLE, sizeof POP_TITLE - 1);
        Terminal.titlePushed = false;
    }
    HandOverToCurses();
    if (!Terminal.hasAlternateScreen) {
        // Nothing to switch back to: leave a blank screen rather than the game's last one.
        werase(stdscr);
        clearok(curscr, TRUE);
        wrefresh(stdscr);
    }
    StopInputSignals();
    RemoveSignalHandlers();
    Terminal.active = 0;
    endwin();
}

void PlatformShowCursor(bool visible) {
    Terminal.cursorVisible = visible;
    if (Terminal.active) curs_set(visible ? 1 : 0);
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
    LocalDate(day, month, year);
}
