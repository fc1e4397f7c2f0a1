// The terminal platform on ncursesw (first cut: draws the whole screen on each flush).
#include "console/console.h"
#include "console/platform.h"

#include <chrono>
#include <clocale>
#include <ctime>
#include <curses.h>
#include <random>
#include <thread>

namespace {
std::mt19937 Generator{1};
bool Started = false;
} // namespace

void PlatformEnterTextMode() {
    setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    start_color();
    Started = true;
}

void PlatformLeaveTextMode() {
    if (Started) endwin();
    Started = false;
}

void PlatformShowCursor(bool visible) {
    if (Started) curs_set(visible ? 1 : 0);
}

void PlatformFlush() {
    if (!Started) return;
    for (int y = 1; y <= SCREEN_HEIGHT; ++y)
        for (int x = 1; x <= SCREEN_WIDTH; ++x) {
            wchar_t w[2] = {static_cast<wchar_t>(CP437_UNICODE[CellAt(x, y).glyph]), 0};
            mvaddnwstr(y - 1, x - 1, w, 1);
        }
    refresh();
}

bool PlatformKeyPressed() {
    nodelay(stdscr, TRUE);
    int c = getch();
    nodelay(stdscr, FALSE);
    if (c == ERR) return false;
    ungetch(c);
    return true;
}

int PlatformReadKey() {
    int c = getch();
    switch (c) {
    case KEY_UP: return PLATFORM_EXTENDED + SCAN_UP;
    case KEY_DOWN: return PLATFORM_EXTENDED + SCAN_DOWN;
    case KEY_LEFT: return PLATFORM_EXTENDED + SCAN_LEFT;
    case KEY_RIGHT: return PLATFORM_EXTENDED + SCAN_RIGHT;
    case '\n': return KEY_ENTER;
    default: return c & 0xFF;
    }
}

bool PlatformKeyDown(int) { return false; }

void PlatformDelay(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void PlatformSeedRandom() {
    Generator.seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

int PlatformRandom(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Generator); }

uint64_t PlatformMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void PlatformToday(int& day, int& month, int& year) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    day = local.tm_mday;
    month = local.tm_mon + 1;
    year = local.tm_year + 1900;
}
