#include "console/console.h"

#include "console/platform.h"

#include <algorithm>

ConsoleState Console;

void ResetConsole() {
    Console = ConsoleState{};
}

void SetTextMode(int mode) {
    if (mode == TEXT_MODE_80X50 && Console.textMode != TEXT_MODE_80X50) {
        Console.startupMode = Console.textMode;
        PlatformEnterTextMode();
        Console.dirty = true;
        Console.changedRows = ALL_ROWS;
    } else if (mode != TEXT_MODE_80X50 && Console.textMode == TEXT_MODE_80X50) {
        PlatformLeaveTextMode();
    }
    Console.textMode = mode;
}

void HideCursor() {
    if (!Console.cursorHidden) Console.cursorShapeSaved = true;
    Console.cursorHidden = true;
    PlatformShowCursor(false);
}

void RestoreCursor() {
    if (Console.cursorHidden && Console.cursorShapeSaved) {
        Console.cursorHidden = false;
        PlatformShowCursor(true);
    }
}

void Write(std::string_view text) {
    for (char c : text) Write(c);
}

void WriteInt(long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
    Write(digits);
}

void WriteXY(int x, int y, std::string_view text) {
    GotoXY(x, y);
    Write(text);
}

void ClearScreen() {
    for (int y = Console.windowY1; y <= Console.windowY2; ++y)
        for (int x = Console.windowX1; x <= Console.windowX2; ++x)
            CellAt(x, y) = ScreenCell{' ', Console.textAttr};
    Console.dirty = true;
    for (int y = Console.windowY1; y <= Console.windowY2; ++y)
        Console.changedRows |= uint64_t{1} << (y - 1);
    Console.cursorX = 1;
    Console.cursorY = 1;
}

void SetWindow(int x1, int y1, int x2, int y2) {
    x1 = std::clamp(x1, 1, SCREEN_WIDTH);
    x2 = std::clamp(x2, x1, SCREEN_WIDTH);
    y1 = std::clamp(y1, 1, SCREEN_HEIGHT);
    y2 = std::clamp(y2, y1, SCREEN_HEIGHT);
    Console.windowX1 = x1;
    Console.windowY1 = y1;
    Console.windowX2 = x2;
    Console.windowY2 = y2;
    Console.cursorX = 1;
    Console.cursorY = 1;
}

void ClearBox(int x1, int y1, int x2, int y2) {
    SetWindow(x1, y1, x2, y2);
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    SetWindow(1, 1, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void SetAsciiRendering(bool ascii) {
    Console.asciiRendering = ascii;
}

// Shows what was drawn since the last showing; from now on the terminal is up to date. Returns
// the time.
static uint64_t FlushIfDirty() {
    if (Console.dirty) {
        PlatformFlush();
        Console.dirty = false;
    }
    return Console.shownMs = PlatformMilliseconds();
}

// After a wait that lasted until `ms`: nothing was drawn during it, so the terminal was still up
// to date then.
static void UpToDateAfterWait(uint64_t ms) {
    if (!Console.dirty) Console.shownMs = ms;
}

bool KeyPressed() {
    // A key test shows what was drawn only when the screen was last brought up to date a while
    // ago. The key tests between the moves of a tick leave the showing to the tick's wait a few
    // milliseconds later, so that a tick's changes go out together; a screen that tests for keys
    // and waits in between shows its changes when it waits.
    if (Console.dirty && PlatformMilliseconds() - Console.shownMs >= KEY_TEST_SHOWS_AFTER_MS)
        FlushIfDirty();
    return Console.pendingScan >= 0 || PlatformKeyPressed();
}

bool KeyPressedWithin(int ms) {
    FlushIfDirty();
    if (Console.pendingScan >= 0) return true;
    const bool pressed = PlatformKeyWithin(ms);
    UpToDateAfterWait(PlatformMilliseconds());
    return pressed;
}

uint8_t ReadKey() {
    FlushIfDirty();
    if (Console.pendingScan >= 0) {
        auto scan = static_cast<uint8_t>(Console.pendingScan);
        Console.pendingScan = -1;
        return scan;
    }
    int key = PlatformReadKey();
    UpToDateAfterWait(PlatformMilliseconds());
    if (key >= PLATFORM_EXTENDED) {
        Console.pendingScan = (key - PLATFORM_EXTENDED) & 0xFF;
        return 0;
    }
    return static_cast<uint8_t>(key);
}

bool KeyDown(int virtualKey) {
    return PlatformKeyDown(virtualKey);
}

void Delay(int ms) {
    const uint64_t now = FlushIfDirty();
    if (ms <= 0) return;
    PlatformDelay(ms);
    UpToDateAfterWait(now + static_cast<uint64_t>(ms));
}

void DelayUntil(uint64_t deadlineMs) {
    if (deadlineMs <= FlushIfDirty()) return;
    PlatformDelayUntil(deadlineMs);
    UpToDateAfterWait(deadlineMs);
}

void ShowScreen() {
    FlushIfDirty();
}

bool ScreenShown() {
    return !Console.dirty;
}

void DelayThenShow(uint64_t deadlineMs) {
    if (deadlineMs > PlatformMilliseconds()) PlatformDelayUntil(deadlineMs);
    FlushIfDirty();
}

bool KeysWakeWaits() {
    return PlatformKeysWakeWaits();
}

bool DelayUntilUnlessKey(uint64_t keyDeadlineMs, uint64_t deadlineMs) {
    const uint64_t now = FlushIfDirty();
    if (Console.pendingScan >= 0) { // the second half of an extended key is waiting
        DelayUntil(keyDeadlineMs);
        return true;
    }
    const bool key = PlatformDelayUnlessKey(keyDeadlineMs, deadlineMs);
    UpToDateAfterWait(std::max(now, key ? keyDeadlineMs : deadlineMs));
    return key;
}

void SetInterruptKey(uint8_t key) {
    Console.interruptKey = key;
    PlatformSetInterruptKey(key);
}

void SetBeforeEndingHook(void (*hook)()) {
    Console.beforeEnding = hook;
    PlatformDeferEnding(hook != nullptr);
}

void RunBeforeEndingHook() {
    void (*hook)() = Console.beforeEnding;
    Console.beforeEnding = nullptr;
    if (hook != nullptr) hook();
}

int Random(int n) {
    return n <= 0 ? 0 : PlatformRandom(n);
}

void Randomize() {
    PlatformSeedRandom();
}

uint64_t Milliseconds() {
    return PlatformMilliseconds();
}

void Today(int& day, int& month, int& year) {
    PlatformToday(day, month, year);
}

std::string ScreenText(int x, int y, int length) {
    std::string bytes;
    for (int i = 0; i < length && x + i <= SCREEN_WIDTH; ++i)
        bytes.push_back(static_cast<char>(CellAt(x + i, y).glyph));
    return Cp437ToUtf8(bytes);
}

uint8_t ScreenGlyph(int x, int y) {
    return CellAt(x, y).glyph;
}

uint8_t ScreenAttr(int x, int y) {
    return CellAt(x, y).attr;
}

std::string ScreenDump() {
    std::string out;
    for (int y = 1; y <= SCREEN_HEIGHT; ++y) {
        out += ScreenText(1, y, SCREEN_WIDTH);
        out += '\n';
    }
    return out;
}
