// Signals and giving the terminal back. Signals only raise flags (and wake a blocked wait through a
// pipe); the work they ask for (resize, suspend, resume) is done at the next flush, key test, key
// read or delay, which the game reaches many times a second. Signals that end the game give the
// terminal back from inside the handler, with async-signal-safe calls only.
#include "console/terminal/terminal.h"

#include <cerrno>
#include <cstring>

namespace terminal {

volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t StopPending = 0;
volatile sig_atomic_t ContinuePending = 0;
volatile sig_atomic_t WakePending = 0;

namespace {

constexpr std::array<int, 10> ENDING_SIGNALS = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                                SIGABRT, SIGBUS,  SIGFPE, SIGILL,  SIGSYS};
constexpr std::array<int, 3> EVENT_SIGNALS = {SIGWINCH, SIGTSTP, SIGCONT};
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
    WriteAllToTerminal(Terminal.restoreBytes.data(), Terminal.restoreLength);
    if (Terminal.shellModesSaved) tcsetattr(Terminal.inFd, TCSANOW, &Terminal.shellModes);
}

// ---- Signals ----------------------------------------------------------------------------------

void Wake() {
    if (Terminal.wakeWrite < 0) return;
    char byte = 1;
    ssize_t ignored = write(Terminal.wakeWrite, &byte, 1);
    (void)ignored;
}

void OnEventSignal(int sig) {
    int savedErrno = errno;
    if (sig == SIGWINCH) ResizePending = 1;
    if (sig == SIGTSTP) StopPending = 1;
    if (sig == SIGCONT) ContinuePending = 1;
    WakePending = 1;
    Wake();
    errno = savedErrno;
}

// Gives the terminal back, then lets the signal do what it did before the game took it (end the
// program, dump core, or whatever a sanitizer set up).
void OnEndingSignal(int sig, siginfo_t* info, void*) {
    int savedErrno = errno;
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

void NoteSignalActions() {
    for (int sig : ENDING_SIGNALS) sigaction(sig, nullptr, &PreviousActions[sig]);
    for (int sig : EVENT_SIGNALS) sigaction(sig, nullptr, &PreviousActions[sig]);
}

namespace {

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
}

void RemoveSignalHandlers() {
    for (int sig = 1; sig < NSIG; ++sig) {
        if (!Handled[sig]) continue;
        sigaction(sig, &PreviousActions[sig], nullptr);
        Handled[sig] = false;
    }
}

void RestoreAtExit() {
    if (!Terminal.active) return;
    Terminal.active = 0;
    endwin();
}

} // namespace terminal
