#include "console/memory_platform.h"

#include "console/console.h"
#include "console/platform.h"

MemoryPlatformState MemoryPlatform;

void ResetMemoryPlatform(uint32_t seed) {
    MemoryPlatform = MemoryPlatformState{};
    MemoryPlatform.generator.Seed(seed);
    ResetConsole();
}

static uint64_t LastScriptedTime() {
    return MemoryPlatform.keys.empty() ? MemoryPlatform.nowMs : MemoryPlatform.keys.back().atMs;
}

void PushKeyAt(uint64_t atMs, int key) {
    // Keys stay in the order they were pushed, so a key is never due before an earlier one.
    MemoryPlatform.keys.push_back({std::max(atMs, LastScriptedTime()), key});
}

void PushKey(int key) {
    PushKeyAt(0, key & 0xFF);
}

void PushKeys(std::string_view cp) {
    for (char c : cp) PushKey(static_cast<uint8_t>(c));
}

void PushExtended(int scan) {
    PushKeyAt(0, PLATFORM_EXTENDED + scan);
}

void PushExtendedAt(uint64_t atMs, int scan) {
    PushKeyAt(atMs, PLATFORM_EXTENDED + scan);
}

void PushInterrupt() {
    PushKeyAt(0, SCRIPTED_INTERRUPT);
}

void PushTerminate() {
    PushKeyAt(0, SCRIPTED_TERMINATE);
}

void PushRandom(std::initializer_list<int> values) {
    MemoryPlatform.randomScript.insert(MemoryPlatform.randomScript.end(), values);
}

void PlatformEnterTextMode() {
    MemoryPlatform.inTextMode = true;
}
void PlatformLeaveTextMode() {
    MemoryPlatform.inTextMode = false;
}
void PlatformShowCursor(bool visible) {
    MemoryPlatform.cursorVisible = visible;
}
void PlatformFlush() {
    ++MemoryPlatform.flushes;
    if (MemoryPlatform.flushObserver) MemoryPlatform.flushObserver();
}

static bool FeedKey(bool blocking) {
    auto& p = MemoryPlatform;
    int key = 0;
    if (!blocking && p.feederBlockingOnly) return false;
    if (!p.keyFeeder || !p.keyFeeder(key, blocking, p.nowMs - p.lastKeyMs)) return false;
    MemoryPlatform.keys.push_back({MemoryPlatform.nowMs, key});
    return true;
}

[[noreturn]] static void ScriptDry(const char* what) {
    throw KeyScriptDry(std::string("key script ran dry: ") + what + " at virtual time " +
                       std::to_string(MemoryPlatform.nowMs) + " ms; the screen:\n" + ScreenDump());
}

// A scripted signal due at the front of the script: Ctrl-C that a screen takes as a key becomes
// that key stroke; any other ends the game here, after the before-ending hook.
static void ServeScriptedSignal() {
    auto& p = MemoryPlatform;
    if (p.keys.empty() || p.keys.front().key >= 0 || p.keys.front().atMs > p.nowMs) return;
    ScriptedKey& front = p.keys.front();
    if (front.key == SCRIPTED_INTERRUPT && Console.interruptKey != 0) {
        front.key = Console.interruptKey;
        return;
    }
    const bool interrupt = front.key == SCRIPTED_INTERRUPT;
    p.keys.pop_front();
    RunBeforeEndingHook();
    throw GameEndedBySignal(std::string(interrupt ? "Ctrl-C" : "a signal") +
                            " ended the game at virtual time " + std::to_string(p.nowMs) + " ms");
}

void PlatformSetInterruptKey(int) {}
void PlatformDeferEnding(bool) {}

bool PlatformKeyPressed() {
    auto& p = MemoryPlatform;
    ServeScriptedSignal();
    if (!p.keys.empty()) {
        p.spins = 0;
        return p.keys.front().atMs <= p.nowMs;
    }
    if (!p.feederBlockingOnly && FeedKey(false)) return true;
    if (p.nowMs - p.lastKeyMs > p.idleLimitMs) ScriptDry("a screen kept polling for a key");
    if (++p.spins > p.spinLimit) ScriptDry("a screen polled for a key without waiting");
    return false;
}

bool PlatformKeyWithin(int ms) {
    auto& p = MemoryPlatform;
    uint64_t until = p.nowMs + static_cast<uint64_t>(std::max(ms, 0));
    if (p.keys.empty()) FeedKey(false);
    p.spins = 0;
    if (!p.keys.empty() && p.keys.front().atMs <= until) {
        // Woken by the key as it is typed.
        if (p.keys.front().atMs > p.nowMs) p.nowMs = p.keys.front().atMs;
        ServeScriptedSignal();
        return true;
    }
    if (p.delayObserver) p.delayObserver(ms);
    p.nowMs = until;
    if (p.keys.empty() && p.nowMs - p.lastKeyMs > p.idleLimitMs)
        ScriptDry("a screen kept waiting for a key");
    return false;
}

int PlatformReadKey() {
    auto& p = MemoryPlatform;
    if (p.keys.empty() && !FeedKey(true)) ScriptDry("a screen waits for a key");
    if (p.keys.front().atMs > p.nowMs) p.nowMs = p.keys.front().atMs;
    ServeScriptedSignal();
    ScriptedKey next = p.keys.front();
    p.keys.pop_front();
    if (next.atMs > p.nowMs) p.nowMs = next.atMs; // blocking until it is typed
    p.lastKeyMs = p.nowMs;
    p.spins = 0;
    return next.key;
}

bool PlatformKeyDown(int virtualKey) {
    return virtualKey == 16 && MemoryPlatform.shiftDown;
}

void PlatformDelay(int ms) {
    if (MemoryPlatform.delayObserver) MemoryPlatform.delayObserver(ms);
    MemoryPlatform.nowMs += static_cast<uint64_t>(ms);
    ++MemoryPlatform.delays;
    MemoryPlatform.spins = 0;
    ServeScriptedSignal();
}

void PlatformDelayUntil(uint64_t deadlineMs) {
    uint64_t now = MemoryPlatform.nowMs;
    PlatformDelay(deadlineMs > now ? static_cast<int>(deadlineMs - now) : 0);
}

bool PlatformKeysWakeWaits() {
    return MemoryPlatform.keysWakeWaits;
}

// The virtual clock needs no waking: the wait looks for a key at keyDeadlineMs as a key test
// there would, with the same delays seen.
bool PlatformDelayUnlessKey(uint64_t keyDeadlineMs, uint64_t deadlineMs) {
    if (keyDeadlineMs > MemoryPlatform.nowMs) PlatformDelayUntil(keyDeadlineMs);
    if (PlatformKeyPressed()) {
        ++MemoryPlatform.wokenForKey;
        return true;
    }
    if (deadlineMs > MemoryPlatform.nowMs) PlatformDelayUntil(deadlineMs);
    ++MemoryPlatform.sleptThroughKeyDeadline;
    return false;
}

void PlatformSeedRandom() {}

namespace {

// The next scripted value, kept out of line so that a plain draw pays nothing for the check and
// its message.
[[gnu::noinline]] int ScriptedRandom(int n) {
    auto& p = MemoryPlatform;
    int v = p.randomScript.front();
    p.randomScript.pop_front();
    if (v < 0 || v >= n)
        throw std::logic_error("scripted Random value " + std::to_string(v) + " is outside 0.." +
                               std::to_string(n - 1));
    return v;
}

} // namespace

int PlatformRandom(int n) {
    auto& p = MemoryPlatform;
    if (!p.randomScript.empty()) return ScriptedRandom(n);
    return DrawBelow(p.generator, static_cast<uint32_t>(n));
}

uint64_t PlatformMilliseconds() {
    return MemoryPlatform.nowMs;
}

void PlatformSetTitle(std::string_view title) {
    MemoryPlatform.title = title;
}

bool PlatformCaptureOutput(std::string*) {
    return false;
}

void PlatformToday(int& day, int& month, int& year) {
    day = MemoryPlatform.day;
    month = MemoryPlatform.month;
    year = MemoryPlatform.year;
}
