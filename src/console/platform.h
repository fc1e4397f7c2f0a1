// What a platform provides to the console layer. Exactly one platform is linked into a program:
// the terminal (console/terminal/) for the game, memory (console/memory/) for the tests and the
// simulator. These are the only routines that touch the terminal, the keyboard or the clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// An extended key from PlatformReadKey: PLATFORM_EXTENDED + scan code.
constexpr int PLATFORM_EXTENDED = 256;

// Take the terminal for the 80 by 50 colour screen, and give it back as it was.
void PlatformEnterTextMode();
void PlatformLeaveTextMode();
void PlatformShowCursor(bool visible);
// Make Console.cells visible (only what changed since the last flush needs sending).
void PlatformFlush();
bool PlatformKeyPressed();
// Sleeps until a key stroke is waiting (true) or ms milliseconds have passed (false).
bool PlatformKeyWithin(int ms);
// Blocks until a key stroke: 0-255 for an ordinary key, PLATFORM_EXTENDED + scan for extended ones.
int PlatformReadKey();
bool PlatformKeyDown(int virtualKey);
void PlatformDelay(int ms);
// Sleeps until PlatformMilliseconds() reaches deadlineMs (returns at once when it has).
void PlatformDelayUntil(uint64_t deadlineMs);
// Whether a wait is woken by a key stroke that comes while it sleeps, so that it can tell whether
// one came by a given time without waking at that time to look.
bool PlatformKeysWakeWaits();
// Sleeps until keyDeadlineMs and returns true there when a key stroke is waiting by then; else
// sleeps on until deadlineMs and returns false (a key stroke that comes after keyDeadlineMs is
// left waiting). Wakes at keyDeadlineMs only when PlatformKeysWakeWaits() is false or a key came.
bool PlatformDelayUnlessKey(uint64_t keyDeadlineMs, uint64_t deadlineMs);
// The key stroke Ctrl-C gives from now on; 0: it ends the game (SetInterruptKey).
void PlatformSetInterruptKey(int key);
// Whether signals that end the game wait for a safe point where the before-ending hook can run
// (SetBeforeEndingHook).
void PlatformDeferEnding(bool defer);
void PlatformSeedRandom();
int PlatformRandom(int n);
uint64_t PlatformMilliseconds();
void PlatformToday(int& day, int& month, int& year);
// The terminal window's title (a replay shows its speed there, changing no cell); the title
// the terminal had is put back when the text mode is left. Nothing where there is no title.
void PlatformSetTitle(std::string_view title);
// From the next PlatformEnterTextMode on, no terminal is taken: what would be sent to an 80 by 50
// xterm-256color terminal is appended to *sink instead (the conversion of a replay into a
// terminal recording). False where the platform sends nothing to a terminal.
bool PlatformCaptureOutput(std::string* sink);
