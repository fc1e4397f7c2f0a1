// Key decoding: the sequences the terminal sends, as curses reads them, turned into the keys of a
// PC keyboard, with the modifiers each came with.
#include "console/terminal/terminal.h"

#include <linux/tiocl.h>
#include <sys/ioctl.h>

namespace terminal {

namespace {

void AddBinding(int code, QueuedKey key) {
    if (code <= 0 || Terminal.bindingCount >= static_cast<int>(Terminal.bindings.size())) return;
    Terminal.bindings[Terminal.bindingCount++] = KeyBinding{code, key};
}

// Teaches curses a sequence its terminal description lacks (keys of other terminal types sent
// by a terminal that claims to be this one, and xterm's modified keys).
void AddSequence(const std::string& bytes, QueuedKey key) {
    if (key_defined(bytes.c_str()) != 0) return; // known already, or part of a known sequence
    int code = KEY_MAX + 1 + Terminal.bindingCount;
    if (define_key(bytes.c_str(), code) == OK) AddBinding(code, key);
}

QueuedKey Extended(int scan, uint8_t modifiers = 0) {
    return QueuedKey{PLATFORM_EXTENDED + scan, modifiers};
}

} // namespace

void SetUpKeys() {
    Terminal.bindingCount = 0;
    // Modified arrows the terminal description names (kUP5 is Control+Up, kLFT Shift+Left...).
    for (const char* base : {"kUP", "kDN", "kLFT", "kRIT"}) {
        for (const char* suffix : {"", "2", "3", "4", "5", "6", "7", "8"}) {
            std::string name = std::string(base) + suffix;
            int scan = 0;
            uint8_t modifiers = 0;
            if (!ParseModifiedArrowName(name, scan, modifiers)) continue;
            const char* bytes = Capability(name.c_str());
            if (bytes == nullptr) continue;
            AddBinding(key_defined(bytes), Extended(scan, modifiers));
        }
    }
    // The sequences of terminals that send them whatever their description says.
    ForEachKeySequence(AddSequence);
}

namespace {

bool MapCursesKey(int code, QueuedKey& key) {
    switch (code) {
    case KEY_UP: key = Extended(SCAN_UP); return true;
    case KEY_DOWN: key = Extended(SCAN_DOWN); return true;
    case KEY_LEFT: key = Extended(SCAN_LEFT); return true;
    case KEY_RIGHT: key = Extended(SCAN_RIGHT); return true;
    case KEY_SR: key = Extended(SCAN_UP, MOD_SHIFT); return true;
    case KEY_SF: key = Extended(SCAN_DOWN, MOD_SHIFT); return true;
    case KEY_SLEFT: key = Extended(SCAN_LEFT, MOD_SHIFT); return true;
    case KEY_SRIGHT: key = Extended(SCAN_RIGHT, MOD_SHIFT); return true;
    case KEY_HOME: key = Extended(SCAN_HOME); return true;
    case KEY_END: key = Extended(SCAN_END); return true;
    case KEY_PPAGE: key = Extended(SCAN_PAGE_UP); return true;
    case KEY_NPAGE: key = Extended(SCAN_PAGE_DOWN); return true;
    case KEY_IC: key = Extended(SCAN_INSERT); return true;
    case KEY_DC: key = Extended(SCAN_DELETE); return true;
    case KEY_BTAB: key = Extended(SCAN_TAB, MOD_SHIFT); return true;
    case KEY_ENTER: key = QueuedKey{KeyOfCharacter('\r')}; return true;
    case KEY_BACKSPACE: key = QueuedKey{KeyOfCharacter('\b')}; return true;
    // The keypad's corners and centre with Num Lock off, as their digits.
    case KEY_A1: key = QueuedKey{'7'}; return true;
    case KEY_A3: key = QueuedKey{'9'}; return true;
    case KEY_B2: key = QueuedKey{'5'}; return true;
    case KEY_C1: key = QueuedKey{'1'}; return true;
    case KEY_C3: key = QueuedKey{'3'}; return true;
    default: break;
    }
    if (code >= KEY_F(1) && code <= KEY_F(10)) {
        key = Extended(SCAN_F1 + code - KEY_F(1));
        return true;
    }
    if (code == KEY_F(11) || code == KEY_F(12)) {
        key = Extended(code == KEY_F(11) ? SCAN_F11 : SCAN_F12);
        return true;
    }
    for (int i = 0; i < Terminal.bindingCount; ++i)
        if (Terminal.bindings[i].code == code) {
            key = Terminal.bindings[i].key;
            return true;
        }
    return false;
}

} // namespace

// Moves every key stroke the terminal has ready into the queue (none is dropped: when the queue
// is full the rest wait in the terminal).
void ReadTerminalInput() {
    while (!KeyQueueFull(Terminal.queue)) {
        wint_t character = 0;
        int result = wget_wch(stdscr, &character);
        if (result == ERR) break;
        QueuedKey key;
        if (result == KEY_CODE_YES) {
            if (character == KEY_RESIZE) {
                // Curses also hands out KEY_RESIZE after every resizeterm call, ApplyResize's own
                // included; taken for a resize, it would repaint the whole screen at every poll
                // for a key. Real resizes come with SIGWINCH, so only a size that differs counts.
                if (TerminalSizeDiffers()) ResizePending = 1;
                continue;
            }
            if (MapCursesKey(static_cast<int>(character), key)) PushKey(Terminal.queue, key);
        } else {
            key.key = KeyOfCharacter(static_cast<char32_t>(character));
            if (key.key >= 0) PushKey(Terminal.queue, key);
        }
    }
}

void DiscardTerminalInput() {
    for (;;) {
        wint_t character = 0;
        int result = wget_wch(stdscr, &character);
        if (result == ERR) break;
        // A resize still counts (see ReadTerminalInput).
        if (result == KEY_CODE_YES && character == KEY_RESIZE && TerminalSizeDiffers())
            ResizePending = 1;
    }
}

} // namespace terminal

using namespace terminal;

bool PlatformKeyDown(int virtualKey) {
    uint8_t modifiers = HeldModifiers(Terminal.lastKey, PlatformMilliseconds());
    if (Terminal.linuxConsole) {
        // The Linux console tells the live state of the modifier keys.
        char state = TIOCL_GETSHIFTSTATE;
        if (ioctl(Terminal.inFd, TIOCLINUX, &state) == 0) {
            if (state & (1 << 0)) modifiers |= MOD_SHIFT;
            if (state & (1 << 2)) modifiers |= MOD_CONTROL;
            if (state & (1 << 3)) modifiers |= MOD_ALT;
        }
    }
    switch (virtualKey) {
    case VK_SHIFT: return (modifiers & MOD_SHIFT) != 0;
    case VK_CONTROL: return (modifiers & MOD_CONTROL) != 0;
    case VK_ALT: return (modifiers & MOD_ALT) != 0;
    default: return false; // a terminal tells nothing of the lock keys
    }
}
