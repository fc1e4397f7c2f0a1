// What the waits of a tick cost on this machine by themselves: the CPU share of a process that
// does nothing but a tick's waits, through the terminal platform's own DelayUntil, at game speeds
// 5 and 10. A tick of play with nothing in flight wakes once, at its end, where arriving input
// raises a signal (a key stroke would wake the wait); where it does not, it wakes twice, at
// 4 x Trunc(tick / 4) ms to test for keys after the sub-steps, and at the tick's end. What the
// live game spends beyond this floor is its own work (bench/live_game.py measures the whole).
//
//   build/bench/wait_floor_termbench [seconds per figure, default 10] [runs, default 3]
#include "console/platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

uint64_t CpuNs() {
    std::ifstream stat("/proc/self/schedstat");
    uint64_t ns = 0;
    stat >> ns;
    return ns;
}

// The CPU share, in percent of a core, of `ticks` ticks of `tickMs` with the given wakes.
double Share(int tickMs, bool twoWakes, double seconds) {
    const int ticks = static_cast<int>(seconds * 1000 / tickMs);
    const uint64_t cpu = CpuNs();
    const auto wall = std::chrono::steady_clock::now();
    uint64_t start = PlatformMilliseconds() + 1;
    PlatformDelayUntil(start);
    for (int t = 0; t < ticks; ++t) {
        if (twoWakes) PlatformDelayUntil(start + static_cast<uint64_t>(4 * (tickMs / 4)));
        PlatformDelayUntil(start + static_cast<uint64_t>(tickMs));
        start += static_cast<uint64_t>(tickMs);
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - wall).count();
    return 100.0 * static_cast<double>(CpuNs() - cpu) / ns;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("CPU of a tick's waits alone (median of %d runs of %g s)\n", runs, seconds);
    for (int speed : {5, 10}) {
        const int tickMs = 160 - 15 * speed;
        std::vector<double> two, one;
        for (int run = 0; run < runs; ++run) {
            two.push_back(Share(tickMs, true, seconds));
            one.push_back(Share(tickMs, false, seconds));
        }
        std::printf("  speed %2d (%2d ms ticks): one wake a tick %.3f%%, two wakes %.3f%%\n", speed,
                    tickMs, Median(one), Median(two));
    }
    return 0;
}
