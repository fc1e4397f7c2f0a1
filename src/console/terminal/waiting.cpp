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

} // namespace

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

} // namespace terminal

using namespace terminal;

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
