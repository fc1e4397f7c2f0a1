#include "console/console.h"

#include "console/platform.h"
#include "console/replay.h"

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

using namespace replay_detail;

// The game's clock: while a replay plays, the replay's own, which runs at its speed.
static uint64_t NowMs() {
    return ReplayPlaying() ? PlaybackNow() : PlatformMilliseconds();
}

// Shows what was drawn since the last showing; from now on the terminal is up to date. Returns
// the time. A replay skipping ahead shows nothing until it stops skipping.
static uint64_t FlushIfDirty() {
    if (Console.dirty) {
        if (!Replay.skipping) PlatformFlush();
        Console.dirty = false;
        if (Replay.castFile != nullptr) ReplayCastFlush();
    }
    return Console.shownMs = NowMs();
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
    if (Console.dirty && NowMs() - Console.shownMs >= KEY_TEST_SHOWS_AFTER_MS) FlushIfDirty();
    if (ReplayPlaying()) return PlayAnswer();
    const bool pressed = Console.pendingScan >= 0 || PlatformKeyPressed();
    if (ReplayRecording()) RecordAnswer(pressed);
    return pressed;
}

bool KeyPressedWithin(int ms) {
    const uint64_t start = FlushIfDirty();
    if (ReplayPlaying()) {
        uint64_t waited = static_cast<uint64_t>(std::max(ms, 0));
        const bool pressed = PlayWithin(waited);
        PlaybackWaitUntil(start + waited);
        UpToDateAfterWait(NowMs());
        return pressed;
    }
    bool pressed = Console.pendingScan >= 0;
    if (!pressed) {
        pressed = PlatformKeyWithin(ms);
        UpToDateAfterWait(PlatformMilliseconds());
    }
    if (ReplayRecording()) {
        if (pressed)
            RecordWithin(PlatformMilliseconds() - start);
        else
            RecordAnswer(false);
    }
    return pressed;
}

static uint8_t ReadPlatformKey() {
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

uint8_t ReadKey() {
    const uint64_t start = FlushIfDirty();
    if (ReplayPlaying()) {
        uint64_t waited = 0;
        const uint8_t key = PlayKey(waited);
        PlaybackWaitUntil(start + waited);
        UpToDateAfterWait(NowMs());
        return key;
    }
    const uint8_t key = ReadPlatformKey();
    if (ReplayRecording()) RecordKey(key, PlatformMilliseconds() - start);
    return key;
}

bool KeyDown(int virtualKey) {
    if (ReplayPlaying()) return PlayAnswer();
    const bool down = PlatformKeyDown(virtualKey);
    if (ReplayRecording()) RecordAnswer(down);
    return down;
}

void Delay(int ms) {
    const uint64_t now = FlushIfDirty();
    if (ms <= 0) return;
    if (ReplayPlaying())
        PlaybackWaitUntil(now + static_cast<uint64_t>(ms));
    else
        PlatformDelay(ms);
    UpToDateAfterWait(now + static_cast<uint64_t>(ms));
}

void DelayUntil(uint64_t deadlineMs) {
    if (deadlineMs <= FlushIfDirty()) return;
    if (ReplayPlaying())
        PlaybackWaitUntil(deadlineMs);
    else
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
    if (ReplayPlaying())
        PlaybackWaitUntil(deadlineMs);
    else if (deadlineMs > PlatformMilliseconds())
        PlatformDelayUntil(deadlineMs);
    FlushIfDirty();
}

bool KeysWakeWaits() {
    // A replay keeps the platform's answer of when it was recorded: the game takes the same
    // ways through its waits.
    if (Replay.mode != ReplayMode::OFF) return Replay.keysWakeWaits;
    return PlatformKeysWakeWaits();
}

bool DelayUntilUnlessKey(uint64_t keyDeadlineMs, uint64_t deadlineMs) {
    const uint64_t now = FlushIfDirty();
    if (ReplayPlaying()) {
        const bool key = PlayAnswer();
        PlaybackWaitUntil(key ? keyDeadlineMs : deadlineMs);
        UpToDateAfterWait(std::max(now, key ? keyDeadlineMs : deadlineMs));
        return key;
    }
    bool key = true;
    if (Console.pendingScan >= 0) { // the second half of an extended key is waiting
        if (keyDeadlineMs > now) PlatformDelayUntil(keyDeadlineMs);
        UpToDateAfterWait(std::max(now, keyDeadlineMs));
    } else {
        key = PlatformDelayUnlessKey(keyDeadlineMs, deadlineMs);
        UpToDateAfterWait(std::max(now, key ? keyDeadlineMs : deadlineMs));
    }
    if (ReplayRecording()) RecordAnswer(key);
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
    if (n <= 0) return 0;
    if (Replay.mode != ReplayMode::OFF) return ReplayRandom(n);
    return PlatformRandom(n);
}

void Randomize() {
    PlatformSeedRandom();
}

uint64_t Milliseconds() {
    return NowMs();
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
