// How many bytes the terminal platform sends to the terminal: the game runs against an 80 by 50
// pseudo-terminal (TERM=xterm-256color) and every byte arriving at the far end is counted. Each
// figure is the median of several runs.
//
//   build/bench/terminal_termbench [runs]
#include "console/console.h"
#include "console/platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pty.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<uint64_t> BytesSeen{0};
std::atomic<bool> Reading{true};

void ReadTerminal(int master) {
    char buffer[65536];
    while (Reading) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) BytesSeen += static_cast<uint64_t>(n);
        if (n <= 0) break;
    }
}

// Waits until the bytes written so far have all come through.
uint64_t Settled() {
    uint64_t last = BytesSeen;
    int quiet = 0;
    while (quiet < 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        uint64_t now = BytesSeen;
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
    return last;
}

// Bytes and CPU microseconds of one flush.
struct Cost {
    double bytes = 0, micros = 0;
};

Cost Flush() {
    uint64_t before = Settled();
    auto start = std::chrono::steady_clock::now();
    PlatformFlush();
    auto end = std::chrono::steady_clock::now();
    Console.dirty = false;
    return Cost{static_cast<double>(Settled() - before),
                std::chrono::duration<double, std::micro>(end - start).count()};
}

// A screen like the main menu: title dots, the banner, six framed labels, the help lines.
void DrawMenuLikeScreen(std::mt19937& random) {
    SetTextBackground(0);
    SetTextColor(7);
    ClearScreen();
    SetTextColor(15);
    for (int i = 0; i < 50; ++i) {
        int x = i < 25 ? 1 + static_cast<int>(random() % 22) : 59 + static_cast<int>(random() % 22);
        WriteXY(x, 3 + static_cast<int>(random() % 40), Cp("·"));
    }
    SetTextColor(9);
    WriteXY(28, 6, Cp("╦ ╦ ╔╗ ╔═ ╬═ ╔═ ╦ ╔╗ ╔═╗"));
    WriteXY(28, 7, Cp("╠╦╝ ╠╝ ╚╗ ║  ║  ║ ║║ ║ ║ 3"));
    WriteXY(28, 8, Cp("╩╚═ ╚═ ═╝ ╚═ ╩  ╩ ╚╝ ╩ ╩"));
    const char* labels[] = {"START GAME",     "LEVEL EDITOR", "CUSTOMIZE CONTROLS",
                            "VIEW HI-SCORES", "MANUAL",       "QUIT"};
    for (int i = 0; i < 6; ++i) {
        std::string label = labels[i];
        int x = 41 - static_cast<int>(label.size()) / 2;
        int y = 15 + 4 * i;
        SetTextColor(i == 0 ? 3 : 1);
        WriteXY(x, y, label);
        if (i == 0) {
            SetTextColor(15);
            WriteXY(x - 2, y - 1, Cp("┌──"));
            WriteXY(x - 4, y, Cp(" ─┤"));
            WriteXY(x - 2, y + 1, Cp("└──"));
        }
    }
    SetTextColor(15);
    WriteXY(29, 42, Cp("Use '↑' and '↓' to select"));
    WriteXY(22, 44, "     Press SPACE to start the game     ");
    SetTextColor(8);
    WriteXY(26, 50, "M A D E   B Y   K S 3   T E A M");
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    int master = -1, slave = -1;
    winsize size{};
    size.ws_row = SCREEN_HEIGHT;
    size.ws_col = SCREEN_WIDTH;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        return 1;
    }
    FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    std::thread reader(ReadTerminal, master);

    uint64_t startBytes = Settled();
    SetTextMode(TEXT_MODE_80X50);
    HideCursor();
    Flush();
    double entryBytes = static_cast<double>(Settled() - startBytes);

    std::mt19937 random(12345);
    std::vector<double> menuBytes, menuMicros, repaintBytes, idleBytes, gameBytes;
    const std::vector<int> scatterCounts = {1, 10, 100};
    std::vector<std::vector<double>> scatterBytes(scatterCounts.size());
    std::vector<std::vector<double>> scatterMicros(scatterCounts.size());
    for (int run = 0; run < runs; ++run) {
        // A menu drawn onto a blank screen.
        SetTextBackground(0);
        ClearScreen();
        Flush();
        DrawMenuLikeScreen(random);
        Cost menu = Flush();
        menuBytes.push_back(menu.bytes);
        menuMicros.push_back(menu.micros);
        // The whole menu again, as after a resize or a return from Ctrl-Z. Signals come in
        // while the game waits, so the repaint follows the next wait.
        {
            const uint64_t before = Settled();
            raise(SIGWINCH);
            Delay(1);
            repaintBytes.push_back(static_cast<double>(Settled() - before));
        }
        // Cells written again as they were.
        SetTextColor(3);
        SetTextBackground(0);
        WriteXY(36, 15, "START GAME");
        idleBytes.push_back(Flush().bytes);
        // Scattered single cells.
        for (size_t k = 0; k < scatterCounts.size(); ++k) {
            for (int i = 0; i < scatterCounts[k]; ++i) {
                int x = 1 + static_cast<int>(random() % SCREEN_WIDTH);
                int y = 1 + static_cast<int>(random() % SCREEN_HEIGHT);
                SetTextColor(1 + static_cast<int>(random() % 15));
                SetTextBackground(static_cast<int>(random() % 2));
                WriteXY(x, y, std::string(1, static_cast<char>(i % 2 ? 219 : 'A' + i % 26)));
            }
            Cost cost = Flush();
            scatterBytes[k].push_back(cost.bytes / scatterCounts[k]);
            scatterMicros[k].push_back(cost.micros);
        }
        // One tick of a two-worm game: each head moves one cell and each tail is cleared.
        SetTextBackground(0);
        for (int step = 0; step < 10; ++step) {
            SetTextColor(11);
            WriteXY(10 + step, 20, Cp("█"));
            SetTextColor(10);
            WriteXY(60 - step, 30, Cp("█"));
            SetTextColor(7);
            WriteXY(step + 1, 20, " ");
            WriteXY(69 - step, 30, " ");
            gameBytes.push_back(Flush().bytes);
        }
    }
    SetTextMode(TEXT_MODE_STARTUP);
    RestoreCursor();
    Settled();
    Reading = false;
    close(slave);
    dup2(master, STDIN_FILENO); // the platform's stdin and stdout no longer hold the terminal open
    close(STDOUT_FILENO);
    close(master);
    reader.join();

    std::fprintf(report, "Bytes sent to an 80 x 50 xterm-256color terminal (median of %d runs)\n",
                 runs);
    std::fprintf(report, "  taking the terminal (alternate screen, modes):  %6.0f bytes\n",
                 entryBytes);
    std::fprintf(report, "  flush with no change:                           %6.0f bytes\n",
                 Median(idleBytes));
    for (size_t k = 0; k < scatterCounts.size(); ++k)
        std::fprintf(report,
                     "  %3d scattered single-cell changes:              %6.1f bytes a cell"
                     " (%.0f us a flush)\n",
                     scatterCounts[k], Median(scatterBytes[k]), Median(scatterMicros[k]));
    std::fprintf(report, "  game tick (2 heads drawn, 2 tails cleared):     %6.0f bytes\n",
                 Median(gameBytes));
    std::fprintf(report,
                 "  menu drawn on a blank screen:                   %6.0f bytes (%.0f us)\n",
                 Median(menuBytes), Median(menuMicros));
    std::fprintf(report, "  whole menu repainted (resize, Ctrl-Z and fg):   %6.0f bytes\n",
                 Median(repaintBytes));
    std::fclose(report);
    return 0;
}
