// The web platform: the 80 by 50 screen in a terminal emulator in a browser page (the game built
// to WebAssembly by Emscripten), key strokes from it, the browser's clock and its storage.
//
// The game's own loops run unchanged: a wait unwinds the game's stack to the browser through
// Asyncify and comes back when its time is up or, for the waits that a key ends, when a key
// stroke arrives, so that an idle page sleeps without timers. The page (web/ks3_bridge.js and
// web/page.js) holds the emulator, the key strokes it sent and the files' storage; the routines
// below reach it through the JavaScript functions of Module.ks3. The changed cells are sent as the
// terminal platform sends them, with the strings of an xterm, and the emulator's bytes are decoded
// as the terminal platform decodes a terminal's.
#include "console/cell_output.h"
#include "console/console.h"
#include "console/files.h"
#include "console/local_date.h"
#include "console/mersenne_twister.h"
#include "console/platform.h"
#include "console/terminal_model.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

// The emulator's parameterised strings are named by their terminfo names and filled here.
const char* XtermFill(const char* capability, int first, int second) {
    static std::array<char, 32> filled{};
    const std::string_view name = capability;
    int length = -1;
    if (name == "cup")
        length = std::snprintf(filled.data(), filled.size(), "\033[%d;%dH", first + 1, second + 1);
    else if (name == "hpa")
        length = std::snprintf(filled.data(), filled.size(), "\033[%dG", first + 1);
    else if (name == "vpa")
        length = std::snprintf(filled.data(), filled.size(), "\033[%dd", first + 1);
    else if (name == "cuf")
        length = std::snprintf(filled.data(), filled.size(), "\033[%dC", first);
    else if (name == "cub")
        length = std::snprintf(filled.data(), filled.size(), "\033[%dD", first);
    else if (name == "cud")
        length = std::snprintf(filled.data(), filled.size(), "\033[%dB", first);
    else if (name == "cuu")
        length = std::snprintf(filled.data(), filled.size(), "\033[%dA", first);
    else if (name == "setaf" && first >= 0 && first < 16)
        length = std::snprintf(filled.data(), filled.size(), "\033[%dm",
                               first < 8 ? 30 + first : 90 + first - 8);
    else if (name == "setab" && first >= 0 && first < 16)
        length = std::snprintf(filled.data(), filled.size(), "\033[%dm",
                               first < 8 ? 40 + first : 100 + first - 8);
    return length > 0 ? filled.data() : nullptr;
}

struct WebState {
    bool active = false;
    // The key stroke Ctrl-C gives (0: none; the page is closed to end the game).
    int interruptKey = 0;
    bool started = false;
    bool cursorVisible = true;
    CellOutput cells;
    bool redrawAll = true;
    KeyQueue queue;
    ModifierMemory lastKey;
    Mt19937 generator{1};
};

WebState Web;

// Room a piece of the emulator's input needs in the key queue before it is taken: a piece is
// one key stroke, or a paste of a few.
constexpr int ROOM_FOR_INPUT = 64;

} // namespace

// ---- The page's side ----------------------------------------------------------------------------

// The JavaScript bodies of these stay as written: they are not C++.
// clang-format off
// Hands the page where the screen and the glyphs' characters are, for window.ks3Screen().
EM_JS(void, Ks3PageStart, (const void* cells, const void* characters), {
    Module.ks3.start(cells, characters);
});
EM_JS(void, Ks3PageWrite, (const char* bytes, int length), {
    Module.ks3.write(HEAPU8.slice(bytes, bytes + length));
});
// One piece of the emulator's input (at most capacity bytes) into buffer; its length, 0 when
// none waits.
EM_JS(int, Ks3PageTakeInput, (char* buffer, int capacity), {
    return Module.ks3.takeInput(buffer, capacity);
});
EM_JS(int, Ks3PageInputWaiting, (), { return Module.ks3.inputWaiting() ? 1 : 0; });
// Sleeps ms milliseconds (forever when negative), or until input comes when wakeOnInput; 1 when
// input woke it.
EM_ASYNC_JS(int, Ks3PageSleep, (double ms, int wakeOnInput), {
    return await Module.ks3.sleep(ms, wakeOnInput != 0);
});
// The seed the page asks for (a test's), or -1 for one from the clock.
EM_JS(double, Ks3PageSeed, (), { return Module.ks3.seed(); });
EM_JS(void, Ks3PageFilesChanged, (), { Module.ks3.filesChanged(); });
// Whether leaving the page asks first (work not yet saved).
EM_JS(void, Ks3PageAskBeforeLeaving, (int ask), { Module.ks3.askBeforeLeaving(ask != 0); });
EM_JS(void, Ks3PageEnded, (), { Module.ks3.ended(); });
// clang-format on

namespace {

void SendToPage(const char* bytes, size_t length) {
    if (length > 0) Ks3PageWrite(bytes, static_cast<int>(length));
}

void Send(std::string_view bytes) {
    SendToPage(bytes.data(), bytes.size());
}

void SetUpOutput() {
    CellOutput& out = Web.cells;
    out.depth = ColourDepth::Sixteen;
    out.caps.moveTo = "cup";
    out.caps.moveColumn = "hpa";
    out.caps.plain = "\033[0m";
    out.caps.bold = "\033[1m";
    out.caps.blink = "\033[5m";
    out.caps.reverse = "\033[7m";
    out.caps.underline = "\033[4m";
    out.caps.foreground = "setaf";
    out.caps.background = "setab";
    out.caps.defaultPair = "\033[39;49m";
    out.caps.lastCellScrolls = false; // the emulator wraps late, as an xterm does
    out.fill = XtermFill;
    out.pending.send = SendToPage;
    PrepareCellOutput(out, "cuf", "cub", "cud", "cuu");
    out.ready.left[1] = Shorter(out.ready.left[1], MakeSequence("\b"));
    out.lines = SCREEN_HEIGHT;
    out.columns = SCREEN_WIDTH;
    out.originX = out.originY = 0;
    PrepareCellMoves(out, "vpa");
    const bool unicode = !Console.asciiRendering;
    for (int i = 0; i < 256; ++i) {
        const auto glyph = static_cast<uint8_t>(i);
        out.glyphBytes[glyph].clear();
        AppendUtf8(out.glyphBytes[glyph],
                   unicode ? CP437_UNICODE[glyph] : static_cast<char32_t>(Cp437Ascii(glyph)));
    }
}

void FilesWritten() {
    Ks3PageFilesChanged();
}

// Ctrl-C, as the emulator sends it.
constexpr int CONTROL_C = 3;

// Takes what the emulator sent into the key queue, while there is room. Ctrl-C is the key a
// screen asks for it as, and no key otherwise.
void TakeInput() {
    std::array<char, ROOM_FOR_INPUT> piece{};
    static KeyQueue decoded;
    while (Web.queue.count + ROOM_FOR_INPUT <= static_cast<int>(Web.queue.keys.size())) {
        const int length = Ks3PageTakeInput(piece.data(), static_cast<int>(piece.size()));
        if (length <= 0) break;
        DecodeKeyBytes(std::string_view(piece.data(), static_cast<size_t>(length)), decoded);
        for (QueuedKey key; PopKey(decoded, key);) {
            if (key.key == CONTROL_C) {
                if (Web.interruptKey == 0) continue;
                key.key = Web.interruptKey;
            }
            PushKey(Web.queue, key);
        }
    }
}

bool KeyWaiting() {
    TakeInput();
    return Web.queue.count > 0;
}

bool InputComing() {
    return Web.queue.count > 0 || Ks3PageInputWaiting() != 0;
}

// Sleeps until deadlineMs; with wakeOnInput also until input comes (true then).
bool SleepUntil(uint64_t deadlineMs, bool wakeOnInput) {
    for (;;) {
        if (wakeOnInput && InputComing()) return true;
        const uint64_t now = PlatformMilliseconds();
        if (now >= deadlineMs) return false;
        if (Ks3PageSleep(static_cast<double>(deadlineMs - now), wakeOnInput ? 1 : 0) != 0 &&
            wakeOnInput)
            return true;
    }
}

} // namespace

// ---- The platform -------------------------------------------------------------------------------

void PlatformEnterTextMode() {
    if (Web.active) return;
    if (!Web.started) {
        Web.started = true;
        Ks3PageStart(Console.cells.data(), CP437_UNICODE.data());
        FilesWrittenHook = FilesWritten;
    }
    SetUpOutput();
    Web.active = true;
    Web.cells.output = OutputState{};
    Web.cells.shown.fill(ScreenCell{' ', 0x07});
    Web.redrawAll = true;
    // Plain colours, a blank screen and the cursor as the game has it.
    Send("\033[0m\033[2J\033[H");
    Send(Web.cursorVisible ? "\033[?25h" : "\033[?25l");
}

void PlatformLeaveTextMode() {
    if (!Web.active) return;
    Web.active = false;
    Send("\033[0m\033[2J\033[H\033[?25h");
    Ks3PageEnded();
}

void PlatformShowCursor(bool visible) {
    Web.cursorVisible = visible;
    if (Web.active) Send(visible ? "\033[?25h" : "\033[?25l");
}

void PlatformFlush() {
    if (!Web.active) return;
    const uint64_t rows = Web.redrawAll ? ALL_ROWS : Console.changedRows;
    Web.redrawAll = false;
    Console.changedRows = 0;
    EncodeChangedCells(Web.cells, Console.cells, rows);
    SendBytes(Web.cells.pending);
}

bool PlatformKeyPressed() {
    return KeyWaiting();
}

bool PlatformKeyWithin(int ms) {
    const uint64_t deadline = PlatformMilliseconds() + static_cast<uint64_t>(ms > 0 ? ms : 0);
    for (;;) {
        if (KeyWaiting()) return true;
        if (!SleepUntil(deadline, true)) return KeyWaiting();
    }
}

int PlatformReadKey() {
    for (;;) {
        TakeInput();
        QueuedKey key;
        if (PopKey(Web.queue, key)) {
            RememberKey(Web.lastKey, key, PlatformMilliseconds());
            return key.key;
        }
        Ks3PageSleep(-1, 1);
    }
}

bool PlatformKeyDown(int virtualKey) {
    // The emulator reports no key releases: a modifier counts as held as on a terminal.
    const uint8_t modifiers = HeldModifiers(Web.lastKey, PlatformMilliseconds());
    switch (virtualKey) {
    case VK_SHIFT: return (modifiers & MOD_SHIFT) != 0;
    case VK_CONTROL: return (modifiers & MOD_CONTROL) != 0;
    case VK_ALT: return (modifiers & MOD_ALT) != 0;
    default: return false;
    }
}

void PlatformDelay(int ms) {
    if (ms > 0) SleepUntil(PlatformMilliseconds() + static_cast<uint64_t>(ms), false);
}

void PlatformDelayUntil(uint64_t deadlineMs) {
    SleepUntil(deadlineMs, false);
}

bool PlatformKeysWakeWaits() {
    return true;
}

bool PlatformDelayUnlessKey(uint64_t keyDeadlineMs, uint64_t deadlineMs) {
    // Asleep to the end unless input comes: input by the key deadline is looked at there, input
    // that comes after it is left for the next key test.
    if (InputComing() || SleepUntil(deadlineMs, true)) {
        if (PlatformMilliseconds() <= keyDeadlineMs) {
            SleepUntil(keyDeadlineMs, false);
            if (KeyWaiting()) return true;
        }
        SleepUntil(deadlineMs, false);
    }
    return false;
}

void PlatformSetInterruptKey(int key) {
    Web.interruptKey = key;
}

// Nothing ends the game from outside but closing the page, which runs no more of it: while work
// is not yet saved, the page asks before it is left.
void PlatformDeferEnding(bool defer) {
    Ks3PageAskBeforeLeaving(defer ? 1 : 0);
}

void PlatformSeedRandom() {
    const double asked = Ks3PageSeed();
    if (asked >= 0) {
        Web.generator.Seed(static_cast<uint32_t>(asked));
        return;
    }
    const auto now = static_cast<uint64_t>(emscripten_get_now() * 1000.0);
    const auto wall = static_cast<uint64_t>(std::time(nullptr));
    Web.generator.Seed(static_cast<uint32_t>(now ^ (now >> 32) ^ (wall * 2654435761u)));
}

int PlatformRandom(int n) {
    return DrawBelow(Web.generator, static_cast<uint32_t>(n));
}

uint64_t PlatformMilliseconds() {
    return static_cast<uint64_t>(emscripten_get_now());
}

// The page plays no replays (their title) and converts none (the capture).
void PlatformSetTitle(std::string_view) {}

bool PlatformCaptureOutput(std::string*) {
    return false;
}

void PlatformToday(int& day, int& month, int& year) {
    LocalDate(day, month, year);
}
