// What the files of the terminal platform share: the terminal's state, the flags the signal
// handlers raise, and the routines one concern offers the others. Only the terminal platform
// includes this header.
#pragma once

// console.h comes before curses.h: curses defines KEY_ENTER and KEY_BACKSPACE as macros.
#include "console/cell_output.h"
#include "console/console.h"
#include "console/platform.h"
#include "console/terminal_model.h"

#include <curses.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace terminal {

constexpr int CELL_COUNT = SCREEN_WIDTH * SCREEN_HEIGHT;

// A curses key code and the platform key it stands for.
struct KeyBinding {
    int code = 0;
    QueuedKey key;
};

struct TerminalState {
    SCREEN* screen = nullptr;
    volatile sig_atomic_t active =
        0; // the terminal is in the game's mode (read by signal handlers)
    int inFd = STDIN_FILENO;
    int outFd = STDOUT_FILENO;
    std::array<wchar_t, 256> glyphs{};
    // The changed cells as the terminal's bytes: its strings, each glyph's bytes and each
    // attribute's look, what it shows of the game's screen and where that starts in it.
    CellOutput cells;
    bool hasAlternateScreen = true;
    bool redrawAll = true;
    // The size the too-small message was drawn for (0 when it is not on screen).
    int messageColumns = 0, messageRows = 0;
    KeyQueue queue;
    ModifierMemory lastKey;
    std::array<KeyBinding, 160> bindings{};
    int bindingCount = 0;
    bool linuxConsole = false;
    // The locale lets the glyphs be drawn as Unicode.
    bool unicodeAvailable = false;
    bool cursorVisible = true;
    // The terminal as the game found it, and the bytes that give it back from a signal handler.
    termios shellModes{};
    bool shellModesSaved = false;
    std::array<char, 256> restoreBytes{};
    size_t restoreLength = 0;
    // The signal mask while the game waits: the event signals let in.
    sigset_t waitMask{};
    // A wait saw key input arrive that is not read yet; key tests since a wait (or a key test)
    // last looked at the terminal.
    bool inputReady = false;
    int testsSinceLook = 0;
    // The terminal signals arriving input (SIGIO), so that the waits of a tick need not watch it;
    // the input file's flags and owner before, to be put back.
    bool inputSignals = false;
    int shellInputFlags = 0;
    int shellInputOwner = 0;
    bool exitHookSet = false;
    // The title the terminal had is kept on its title stack while the game sets its own.
    bool titlePushed = false;
    // No terminal: what would be sent is gathered here (PlatformCaptureOutput).
    std::string* capture = nullptr;
};

extern TerminalState Terminal;

// Raised by the signal handlers, served at the next flush, key test, key read or delay.
extern volatile sig_atomic_t ResizePending;
extern volatile sig_atomic_t StopPending;
extern volatile sig_atomic_t ContinuePending;
// Key input has arrived since the input signal was last served.
extern volatile sig_atomic_t InputPending;
// Ctrl-C came while a screen takes it as a key (InterruptKey, 0 when none does).
extern volatile sig_atomic_t InterruptPending;
extern volatile sig_atomic_t InterruptKey;
// A signal that ends the game, put off to the next safe point because a before-ending hook is
// set (EndingDeferred); 0 when none came.
extern volatile sig_atomic_t EndingPending;
extern volatile sig_atomic_t EndingDeferred;

// ---- Signals and giving the terminal back (signals.cpp) ----
void PrepareRestoreBytes();
// Writes all of the bytes to the terminal, again after an interrupted write; gives up at an
// error. Async-signal-safe.
void WriteAllToTerminal(const char* bytes, size_t length);
// Notes what each signal did before the game took the terminal. Done before curses starts,
// which puts handlers of its own where it finds the default ones.
void NoteSignalActions();
void InstallSignalHandlers();
void RemoveSignalHandlers();
void RestoreAtExit();
// Ends the game for the signal at a safe point: the before-ending hook, the terminal given back,
// then the signal's own action (and an exit should that not end the program).
[[noreturn]] void EndOnSignal(int sig);
// Ends the game there when an ending signal was put off.
void ServeEnding();
// Has the terminal signal arriving input, where it can; and stops it again. Async-signal-safe.
void StartInputSignals();
void StopInputSignals();

// ---- Output of changed cells (output.cpp) ----
// The terminal's string of that name, nullptr where it has none.
const char* Capability(const char* name);
bool TooSmall();
// Before curses writes to the terminal: plain colours, as curses believes them to be, and no more
// assumptions about the cursor or colours afterwards.
void HandOverToCurses();
void DrawScreen();
// Whether the terminal's size differs from the one curses works with.
bool TerminalSizeDiffers();
// Takes in the terminal's current size and repaints everything at the next chance.
void ApplyResize();
void ShowTooSmallMessage();
void SetUpGlyphs(bool unicode);
void SetUpOutput();
void SetUpColours();

// ---- Key decoding (keys.cpp) ----
void SetUpKeys();
// Moves every key stroke the terminal has ready into the queue (none is dropped: when the queue
// is full the rest wait in the terminal). Reads from the terminal, so only called when input is
// known to be there.
void ReadTerminalInput();
// Reads every key stroke the terminal has ready and throws it away.
void DiscardTerminalInput();

// ---- Waiting (waiting.cpp) ----
// Serves what the signals asked for; while the terminal is too small, stands still showing what
// size it needs; then draws the whole screen again if it was lost.
void Settle();

} // namespace terminal
