// Waiting: for a key, for a delay's end, or for the terminal to be large enough again, asleep in
// the kernel until something happens; and serving what the signals asked for on the way.
#include "console/terminal/terminal.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <thread>

namespace terminal {

namespace {

// The terminal closed under the game: as a hang-up signal would, the game ends, after the
// before-ending hook.
[[noreturn]] void TerminalGone() {
    RunBeforeEndingHook();
    StopInputSignals();
    RemoveSignalHandlers();
    Terminal.active = 0;
    endwin();
    std::_Exit(1);
}

// After this many key tests with no wait in between (a screen that tests for keys without
// waiting), a key test asks the terminal itself; otherwise the waits tell. Where the terminal
// signals arriving input, the key tests ask it only now and then, to see that it is still there.
constexpr int TESTS_BEFORE_LOOKING = 32;
constexpr int TESTS_BEFORE_LOOKING_SIGNALLED = 1024;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CheckTerminalStillThere(short revents) {
    if (revents & (POLLHUP | POLLERR | POLLNVAL)) TerminalGone();
}

// Sleeps until a signal needs handling, key input comes (when `input`), or `timeoutNs` passes
// (never when negative). Input that came is noted, not read. Returns what ppoll did: 0 when the
// time ran out.
int WaitForEvent(int64_t timeoutNs, bool input) {
    pollfd terminal{Terminal.inFd, POLLIN, 0};
    timespec timeout{};
    timespec* timeoutPointer = nullptr;
    if (timeoutNs >= 0) {
        timeout.tv_sec = static_cast<time_t>(timeoutNs / 1000000000);
        timeout.tv_nsec = static_cast<long>(timeoutNs % 1000000000);
        timeoutPointer = &timeout;
    }
    const int result = ppoll(&terminal, input ? 1 : 0, timeoutPointer, &Terminal.waitMask);
    if (!input) return result;
    Terminal.testsSinceLook = 0;
    if (result > 0) {
        CheckTerminalStillThere(terminal.revents);
        if (terminal.revents & POLLIN) Terminal.inputReady = true;
    }
    return result;
}

// Whether a wait should also wake for key input: not while input already waits unread, nor while
// the queue has no room for it.
bool WatchInput() {
    return !Terminal.inputReady && !KeyQueueFull(Terminal.queue);
}

// Takes the key strokes the terminal has into the queue. Only when a wait saw them come, or when
// no wait has looked for a while: with nothing typed, a key test makes no system call.
void TakeInput() {
    if (InterruptPending) {
        // Ctrl-C as the key stroke the screen asked for.
        InterruptPending = 0;
        if (InterruptKey != 0) PushKey(Terminal.queue, QueuedKey{static_cast<int>(InterruptKey)});
    }
    if (InputPending) {
        InputPending = 0;
        Terminal.inputReady = true;
    }
    if (KeyQueueFull(Terminal.queue)) return;
    if (!Terminal.inputReady) {
        const int tests =
            Terminal.inputSignals ? TESTS_BEFORE_LOOKING_SIGNALLED : TESTS_BEFORE_LOOKING;
        if (++Terminal.testsSinceLook < tests) return;
        pollfd fd{Terminal.inFd, POLLIN, 0};
        int result = poll(&fd, 1, 0);
        Terminal.testsSinceLook = 0;
        if (result <= 0) return;
        CheckTerminalStillThere(fd.revents);
        if (!(fd.revents & POLLIN)) return;
    }
    Terminal.inputReady = false;
    ReadTerminalInput();
    // Strokes beyond a full queue are still in the terminal.
    if (KeyQueueFull(Terminal.queue)) Terminal.inputReady = true;
}

// Waits until the steady clock reaches deadlineNs, serving signals on the way. Where the terminal
// signals arriving input, the wait does not watch the terminal: the next key test looks.
void WaitUntil(int64_t deadlineNs) {
    if (!Terminal.active) {
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs)));
        return;
    }
    for (;;) {
        Settle();
        int64_t left = deadlineNs - NowNs();
        if (left <= 0) return;
        // A wait that ran out ends at its deadline or later: no need to ask the clock again.
        if (WaitForEvent(left, WatchInput() && !Terminal.inputSignals) == 0) return;
    }
}

void Suspend() {
    HandOverToCurses();
    endwin();
    struct sigaction ours {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    // Stopping, and the continue signal's handler on the way back, are let in here.
    sigset_t stopAndContinue;
    sigemptyset(&stopAndContinue);
    sigaddset(&stopAndContinue, SIGTSTP);
    sigaddset(&stopAndContinue, SIGCONT);
    sigprocmask(SIG_UNBLOCK, &stopAndContinue, nullptr);
    StopInputSignals(); // the shell has the terminal meanwhile
    raise(SIGTSTP);     // stopped here until continued
    sigaction(SIGTSTP, &ours, nullptr);
    sigprocmask(SIG_BLOCK, &stopAndContinue, nullptr);
    StartInputSignals();
    ContinuePending = 0;
    wrefresh(stdscr); // back to the game's modes and screen
    curs_set(Terminal.cursorVisible ? 1 : 0);
    keypad(stdscr, TRUE);
    ApplyResize();
}

void ServiceSignals() {
    if (!Terminal.active) return;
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

// Key strokes the terminal has, read and thrown away.
void DropInput() {
    if (InputPending) {
        InputPending = 0;
        Terminal.inputReady = true;
    }
    if (!Terminal.inputReady) return;
    Terminal.inputReady = false;
    DiscardTerminalInput();
}

} // namespace

// While the terminal is too small the game stands still here, showing what size it needs. Key
// strokes typed meanwhile are dropped: the player cannot see what they would do. Those queued
// before the notice came up stay. Ctrl-C ends the game there, as the notice says, even where a
// screen takes it as a key. Afterwards the whole screen is drawn again.
void Settle() {
    if (!Terminal.active) return;
    ServeEnding();
    ServiceSignals();
    while (Terminal.active && TooSmall()) {
        ShowTooSmallMessage();
        WaitForEvent(-1, true);
        ServeEnding();
        if (InterruptPending) EndOnSignal(SIGINT);
        DropInput();
        ServiceSignals();
    }
    if (Terminal.redrawAll) DrawScreen();
}

} // namespace terminal

using namespace terminal;

bool PlatformKeyPressed() {
    if (!Terminal.active) return false;
    Settle();
    TakeInput();
    return Terminal.queue.count > 0;
}

int PlatformReadKey() {
    if (!Terminal.active) {
        unsigned char byte = KEY_ESC;
        return read(STDIN_FILENO, &byte, 1) == 1 ? byte : KEY_ESC;
    }
    for (;;) {
        Settle();
        TakeInput();
        QueuedKey key;
        if (PopKey(Terminal.queue, key)) {
            RememberKey(Terminal.lastKey, key, PlatformMilliseconds());
            return key.key;
        }
        WaitForEvent(-1, WatchInput());
    }
}

void PlatformDelay(int ms) {
    WaitUntil(NowNs() + int64_t{ms} * 1'000'000);
}

void PlatformDelayUntil(uint64_t deadlineMs) {
    WaitUntil(static_cast<int64_t>(deadlineMs) * 1'000'000);
}

bool PlatformKeysWakeWaits() {
    return Terminal.active && Terminal.inputSignals;
}

bool PlatformDelayUnlessKey(uint64_t keyDeadlineMs, uint64_t deadlineMs) {
    const int64_t keyDeadline = static_cast<int64_t>(keyDeadlineMs) * 1'000'000;
    const int64_t deadline = static_cast<int64_t>(deadlineMs) * 1'000'000;
    if (PlatformKeysWakeWaits()) {
        // Asleep to the end: input that comes raises SIGIO, which ends the sleep. Only then is
        // there anything to look at by the key deadline.
        auto inputCame = [] {
            return InputPending || Terminal.inputReady || Terminal.queue.count > 0;
        };
        Settle();
        for (int64_t now = NowNs(); !inputCame() && now < keyDeadline;) {
            if (WaitForEvent(deadline - now, false) == 0) return false;
            Settle();
            now = NowNs();
            if (now >= keyDeadline) {
                // Woken after the key deadline: what came is for the next key test.
                WaitUntil(deadline);
                return false;
            }
        }
    }
    WaitUntil(keyDeadline);
    if (PlatformKeyPressed()) return true;
    WaitUntil(deadline);
    return false;
}

bool PlatformKeyWithin(int ms) {
    const int64_t deadline = NowNs() + int64_t{ms} * 1'000'000;
    if (!Terminal.active) {
        WaitUntil(deadline);
        return false;
    }
    for (;;) {
        Settle();
        TakeInput();
        if (Terminal.queue.count > 0) return true;
        const int64_t left = deadline - NowNs();
        if (left <= 0) return false;
        WaitForEvent(left, WatchInput());
    }
}
