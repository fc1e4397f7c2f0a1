// The memory platform: the console with no terminal behind it, for the tests and the headless
// simulator. Time is virtual (Delay returns at once and moves the clock on), key strokes are
// scripted in advance, optionally for a virtual time, and Random is seedable and scriptable.
#pragma once

#include "console/mersenne_twister.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

// Thrown when a screen waits for a key that the script will never deliver, so a test fails at
// once instead of hanging.
struct KeyScriptDry : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Thrown when a scripted signal ends the game (after the before-ending hook has run), where a
// real one would end the program.
struct GameEndedBySignal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Signals in the key script, in place of a key stroke: Ctrl-C, and a signal that ends the game
// (SIGTERM, or SIGHUP for a closed terminal). They come at the next wait or key test from their
// time on, as the terminal serves them.
constexpr int SCRIPTED_INTERRUPT = -1;
constexpr int SCRIPTED_TERMINATE = -2;

struct ScriptedKey {
    uint64_t atMs; // the key is waiting from this virtual time on
    int key;       // 0-255, PLATFORM_EXTENDED + scan, or a scripted signal
};

struct MemoryPlatformState {
    uint64_t nowMs = 0;
    std::deque<ScriptedKey> keys;
    // Values the next Random calls return, in order, before the seeded generator takes over.
    std::deque<int> randomScript;
    Mt19937 generator{1};
    bool shiftDown = false;
    int day = 18, month = 12, year = 2026;
    bool inTextMode = false;
    bool cursorVisible = true;
    // With the script empty, a screen may poll for this much virtual time before the wait counts
    // as a hang; and this many polls without the clock moving count as a hang too.
    uint64_t idleLimitMs = 10 * 60 * 1000;
    uint64_t spinLimit = 1'000'000;
    // When set, asked for a key whenever the script has none (the simulator presses SPACE this
    // way): blocking is true inside ReadKey, false when a screen only polls; idleMs is the virtual
    // time since the last key was read. Returns false to give no key.
    std::function<bool(int& key, bool blocking, uint64_t idleMs)> keyFeeder;
    // Set for a feeder that never gives a key to a screen that only polls: it is then asked only
    // inside ReadKey, which spares the play loop a call on every poll (the simulator).
    bool feederBlockingOnly = false;
    // When set, called as each wait begins (ms its length), with the screen as it stands during
    // the wait: lets a test follow an animation step by step.
    std::function<void(int ms)> delayObserver;
    // When set, called at each flush, with the screen as it is shown from then on.
    std::function<void()> flushObserver;
    // Waits behave as on a terminal where a key stroke wakes them (PlatformKeysWakeWaits): off
    // by default, so that a wait is seen as the plain delays it stands for.
    bool keysWakeWaits = false;
    // The title last set (PlatformSetTitle).
    std::string title;
    // Counters for tests and benchmarks.
    uint64_t flushes = 0;
    uint64_t delays = 0;
    uint64_t lastKeyMs = 0;
    uint64_t spins = 0;
    // PlatformDelayUnlessKey: waits that slept on past their key deadline, and that ended there
    // for a key stroke.
    uint64_t sleptThroughKeyDeadline = 0;
    uint64_t wokenForKey = 0;
};

extern MemoryPlatformState MemoryPlatform;

// A clean platform and a blank console, the generator seeded with seed.
void ResetMemoryPlatform(uint32_t seed = 1);

void PushKey(int key);              // one byte key stroke (character code)
void PushKeys(std::string_view cp); // a key stroke for each byte
void PushExtended(int scan);        // an extended key: ReadKey gives 0, then scan
void PushKeyAt(uint64_t atMs, int key);
void PushExtendedAt(uint64_t atMs, int scan);
void PushInterrupt(); // Ctrl-C
void PushTerminate(); // the game told to end
void PushRandom(std::initializer_list<int> values);
