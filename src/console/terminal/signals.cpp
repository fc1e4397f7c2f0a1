// Signals and giving the terminal back. Signals only raise flags (and end a wait: they are let in
// only while the game waits); the work they ask for (resize, suspend, resume) is done at the next
// flush, key test, key read or delay, which the game reaches many times a second. Signals that end
// the game give the terminal back from inside the handler, with async-signal-safe calls only;
// but while a screen has asked to hear of the ending first (SetBeforeEndingHook), the signals
// that ask the game to end (Ctrl-C, SIGTERM, SIGHUP) are put off to that next safe point, where
// the screen's hook may run ordinary code. Ctrl-C that a screen takes as a key is queued as one.
#include "console/terminal/terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

namespace terminal {

volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t StopPending = 0;
volatile sig_atomic_t ContinuePending = 0;
volatile sig_atomic_t InputPending = 0;
volatile sig_atomic_t InterruptPending = 0;
volatile sig_atomic_t EndingPending = 0;
volatile sig_atomic_t InterruptKey = 0;
volatile sig_atomic_t EndingDeferred = 0;

namespace {

constexpr std::array<int, 10> ENDING_SIGNALS = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                                SIGABRT, SIGBUS,  SIGFPE, SIGILL,  SIGSYS};
constexpr std::array<int, 4> EVENT_SIGNALS = {SIGWINCH, SIGTSTP, SIGCONT, SIGIO};
std::array<struct sigaction, NSIG> PreviousActions{};
std::array<bool, NSIG> Handled{};

// ---- Giving the terminal back -----------------------------------------------------------------

void AppendRestoreBytes(const char* capability) {
    const char* bytes = Capability(capability);
    if (bytes == nullptr) return;
    size_t length = std::strlen(bytes);
    if (Terminal.restoreLength + length > Terminal.restoreBytes.size()) return;
    std::memcpy(Terminal.restoreBytes.data() + Terminal.restoreLength, bytes, length);
    Terminal.restoreLength += length;
}

} // namespace

// The bytes that end the game's use of the terminal: cancel any escape sequence cut short,
// plain colours, a visible cursor, the ordinary keypad and the ordinary screen (or a cleared one
// where the terminal has no alternate screen).
void PrepareRestoreBytes() {
    Terminal.restoreLength = 0;
    Terminal.restoreBytes[Terminal.restoreLength++] = '\x18';
    AppendRestoreBytes("sgr0");
    AppendRestoreBytes("cnorm");
    AppendRestoreBytes("rmkx");
    if (Terminal.hasAlternateScreen)
        AppendRestoreBytes("rmcup");
    else
        AppendRestoreBytes("clear");
}

void WriteAllToTerminal(const char* bytes, size_t length) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(Terminal.outFd, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
}

namespace {

// Async-signal-safe.
void RestoreTerminalNow() {
    StopInputSignals();
    WriteAllToTerminal(Terminal.restoreBytes.data(), Terminal.restoreLength);
    if (Terminal.shellModesSaved) tcsetattr(Terminal.inFd, TCSANOW, &Terminal.shellModes);
}

// ---- Signals ----------------------------------------------------------------------------------

void OnEventSignal(int sig) {
    int savedErrno = errno;
    if (sig == SIGWINCH) ResizePending = 1;
    if (sig == SIGTSTP) StopPending = 1;
    if (sig == SIGCONT) ContinuePending = 1;
    if (sig == SIGIO) InputPending = 1;
    errno = savedErrno;
}

// The signals that ask the game to end, as opposed to those of a fault or of a request for a
// core dump.
bool AsksToEnd(int sig) {
    return sig == SIGINT || sig == SIGTERM || sig == SIGHUP;
}

// Gives the terminal back, then lets the signal do what it did before the game took it (end the
// program, dump core, or whatever a sanitizer set up). Ctrl-C taken as a key, and an ending put
// off to a safe point, only raise their flags; a second ending signal meanwhile ends at once.
void OnEndingSignal(int sig, siginfo_t* info, void*) {
    int savedErrno = errno;
    if (Terminal.active && sig == SIGINT && InterruptKey != 0 && EndingPending == 0) {
        InterruptPending = 1;
        errno = savedErrno;
        return;
    }
    if (Terminal.active && AsksToEnd(sig) && EndingDeferred && EndingPending == 0) {
        EndingPending = sig;
        errno = savedErrno;
        return;
    }
    if (Terminal.active) RestoreTerminalNow();
    Terminal.active = 0;
    sigaction(sig, &PreviousActions[sig], nullptr);
    // A fault from the processor comes again when the handler returns; one sent by kill or
    // raise must be sent again.
    bool fault = (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) &&
                 info != nullptr && info->si_code > 0;
    if (!fault) raise(sig);
    errno = savedErrno;
}

} // namespace

void EndOnSignal(int sig) {
    RunBeforeEndingHook();
    if (Terminal.active) RestoreTerminalNow();
    Terminal.active = 0;
    // As the handler would have: what the signal did before the game took it, and if that does
    // not end the program, the program ends all the same.
    sigaction(sig, &PreviousActions[sig], nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    std::_Exit(128 + sig);
}

void ServeEnding() {
    if (EndingPending != 0) EndOnSignal(EndingPending);
}

void NoteSignalActions() {
    for (int sig : ENDING_SIGNALS) sigaction(sig, nullptr, &PreviousActions[sig]);
    for (int sig : EVENT_SIGNALS) sigaction(sig, nullptr, &PreviousActions[sig]);
}

namespace {

sigset_t EventSignals() {
    sigset_t events;
    sigemptyset(&events);
    for (int sig : EVENT_SIGNALS) sigaddset(&events, sig);
    return events;
}

bool Ignored(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

} // namespace

void InstallSignalHandlers() {
    for (int sig : ENDING_SIGNALS) {
        // A signal ignored by whoever started the game (nohup) stays ignored.
        if (Ignored(PreviousActions[sig])) continue;
        struct sigaction action {};
        action.sa_sigaction = OnEndingSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
        Handled[sig] = true;
    }
    for (int sig : EVENT_SIGNALS) {
        if (sig == SIGTSTP && Ignored(PreviousActions[sig])) continue;
        struct sigaction action {};
        action.sa_handler = OnEventSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
        Handled[sig] = true;
    }
    // The event signals are held back except while the game waits: a wait lets them in and ends
    // when one comes, so none is missed between looking at the flags and falling asleep.
    const sigset_t events = EventSignals();
    sigprocmask(SIG_BLOCK, &events, &Terminal.waitMask);
    for (int sig : EVENT_SIGNALS) sigdelset(&Terminal.waitMask, sig);
}

void RemoveSignalHandlers() {
    // Signals still held back go to the game's handlers first: an input signal must never meet
    // its default action, which ends the program.
    const sigset_t events = EventSignals();
    sigprocmask(SIG_UNBLOCK, &events, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (!Handled[sig]) continue;
        sigaction(sig, &PreviousActions[sig], nullptr);
        Handled[sig] = false;
    }
}

void RestoreAtExit() {
    if (!Terminal.active) return;
    StopInputSignals();
    Terminal.active = 0;
    endwin();
}

// Arriving key strokes raise SIGIO. The input's open file is shared with the shell, so its
// flags and owner are put back as they were when the game leaves the terminal. Where the
// terminal cannot signal input, the waits watch the terminal instead.
void StartInputSignals() {
    if (Terminal.inputSignals || !Handled[SIGIO]) return;
    const int flags = fcntl(Terminal.inFd, F_GETFL);
    if (flags < 0) return;
    Terminal.shellInputFlags = flags;
    Terminal.shellInputOwner = fcntl(Terminal.inFd, F_GETOWN);
    if (fcntl(Terminal.inFd, F_SETOWN, getpid()) != 0 ||
        fcntl(Terminal.inFd, F_SETFL, flags | O_ASYNC) != 0) {
        fcntl(Terminal.inFd, F_SETOWN, Terminal.shellInputOwner);
        return;
    }
    Terminal.inputSignals = true;
    // Input that came before the signal was asked for is looked for at once.
    InputPending = 1;
}

void StopInputSignals() {
    if (!Terminal.inputSignals) return;
    Terminal.inputSignals = false;
    fcntl(Terminal.inFd, F_SETFL, Terminal.shellInputFlags);
    fcntl(Terminal.inFd, F_SETOWN, Terminal.shellInputOwner);
}

} // namespace terminal

void PlatformSetInterruptKey(int key) {
    terminal::InterruptKey = key;
    // Ctrl-C pressed before a screen took it as a key is not that screen's key.
    if (key == 0) terminal::InterruptPending = 0;
}

void PlatformDeferEnding(bool defer) {
    terminal::EndingDeferred = defer ? 1 : 0;
}
