#!/usr/bin/env python3
"""The real game at work: ticks per second and CPU of the game process.

Runs the kestrion3 binary in a detached 80 x 50 tmux window through a two-computer match on
Level 10 at game speed 5 and at game speed 10, and samples the game process from /proc while its
levels run: the level's tick counter (read from the process's memory; its address comes from
the binary's debug information through gdb) the CPU time the process has used
(/proc/PID/schedstat, in nanoseconds) and the bytes it has written (/proc/PID/io). Only the time in which ticks are running counts: the
boxes between levels are passed with SPACE and left out. Each figure is the median of several
runs, each run a fresh game.

    bench/live_game.py [--game build/kestrion3] [--runs 5] [--seconds 20] [--speeds 5,10]
                       [--term xterm-256color]

Needs tmux and gdb, and a build with debug information (the default RelWithDebInfo).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

KEYS = ["UP", "DO", "LE", "RI", "RETURN", "+", "-", "E", "X", "S", "F", "TAB", "Q", "A"]
SAMPLE_S = 0.005  # how often the tick counter is read
STALL_S = 0.4     # no tick for this long: the level has ended (a box waits for a key)
WARM_UP_S = 1.0   # the first second of each level is left out


def options_file(speed):
    # No hi-score attempt, two players, both computers, hard, the speed, length 10, goal 1000,
    # no acceleration, score match, no shop, a single game of Level 10.
    lines = ["0", "2", "1", "1", "3", str(speed), "10", "1000", "0", "1", "0", "1"]
    lines += KEYS + ["1", "Level 10"] + [""] * 12
    return "".join(line + "\r\n" for line in lines)


def tick_counter_address(game):
    out = subprocess.run(
        ["gdb", "-batch", "-ex", "print/x (long)&Match.level.ticksPlayed", game],
        capture_output=True, text=True, check=False).stdout
    for line in out.splitlines():
        if line.startswith("$1 = 0x"):
            return int(line.split("=")[1], 16)
    sys.exit("live_game: gdb cannot find Match.level.ticksPlayed in %s "
             "(a build with debug information is needed)" % game)


def load_base(pid, game):
    with open(game, "rb") as f:
        header = f.read(18)
    if int.from_bytes(header[16:18], "little") != 3:  # not position independent
        return 0
    real = os.path.realpath(game)
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            fields = line.split()
            if len(fields) >= 6 and fields[5] == real and int(fields[2], 16) == 0:
                return int(fields[0].split("-")[0], 16)
    sys.exit("live_game: the game's mapping is not in /proc/%d/maps" % pid)


def cpu_ns(pid):
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0])


def bytes_written(pid):
    with open("/proc/%d/io" % pid) as f:
        for line in f:
            if line.startswith("wchar:"):
                return int(line.split()[1])
    return 0


class Tmux:
    def __init__(self, socket):
        self.socket = socket

    def __call__(self, *args, check=True):
        return subprocess.run(["tmux", "-u", "-f", "/dev/null", "-L", self.socket, *args],
                              capture_output=True, text=True, check=check).stdout

    def screen(self):
        return self("capture-pane", "-p", "-t", "bench", check=False)

    def wait_for(self, text, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if text in self.screen():
                return
            time.sleep(0.05)
        sys.exit("live_game: %r never appeared; the screen:\n%s" % (text, self.screen()))


def one_run(game, address, speed, seconds, term, run):
    work = tempfile.mkdtemp(prefix="ks3live")
    with open(os.path.join(work, "KS3.OPT"), "w", newline="") as f:
        f.write(options_file(speed))
    tmux = Tmux("ks3live_%d_%d_%d" % (os.getpid(), speed, run))
    try:
        tmux("new-session", "-d", "-s", "bench", "-x", "80", "-y", "50", "-c", work,
             "exec env -i PATH=/usr/bin:/bin HOME='%s' TERM=%s '%s'" % (work, term, game))
        pid = int(tmux("display-message", "-p", "-t", "bench", "#{pane_pid}").strip())
        tmux.wait_for("Press SPACE to start the game")
        tmux("send-keys", "-t", "bench", "Space")
        tmux.wait_for("Press SPACE to start game")
        tmux("send-keys", "-t", "bench", "Space")
        tmux.wait_for("Press SPACE to start game...")
        tmux("send-keys", "-t", "bench", "Space")
        mem = os.open("/proc/%d/mem" % pid, os.O_RDONLY)
        counter = load_base(pid, game) + address
        warm_up_ticks = WARM_UP_S * 1000 / (160 - 15 * speed)
        totals = [0, 0.0, 0, 0]  # ticks, seconds, CPU nanoseconds and bytes written counted
        first = last = None  # (ticks, time, cpu, bytes) at the first and last tick of a stretch

        def close_stretch():
            if first is not None and last is not None:
                for i in range(4):
                    totals[i] += last[i] - first[i]

        last_value, last_change = None, time.monotonic()
        while totals[1] + (last[1] - first[1] if first and last else 0) < seconds:
            time.sleep(SAMPLE_S)
            now = time.monotonic()
            value = int.from_bytes(os.pread(mem, 4, counter), "little")
            if value == last_value:
                if now - last_change > STALL_S:
                    close_stretch()
                    first = last = None
                    # The level has ended: on through its boxes to the next match.
                    tmux("send-keys", "-t", "bench", "Space")
                    last_change = now
                continue
            sample = (value, now, cpu_ns(pid), bytes_written(pid))
            if last_value is not None and value < last_value:  # the next level
                close_stretch()
                first = last = None
            last_value, last_change = value, now
            if first is None:
                if value >= warm_up_ticks:
                    first = sample
            else:
                last = sample
        close_stretch()
        os.close(mem)
        return (totals[0] / totals[1], 100.0 * totals[2] / 1e9 / totals[1],
                totals[3] / totals[0])
    finally:
        tmux("kill-server", check=False)
        subprocess.run(["rm", "-rf", work], check=False)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "kestrion3"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--speeds", default="5,10")
    parser.add_argument("--term", default="xterm-256color")
    args = parser.parse_args()
    game = os.path.realpath(args.game)
    address = tick_counter_address(game)
    print("kestrion3 in an 80 x 50 tmux window (TERM=%s), two hard computers on Level 10"
          % args.term)
    print("%g s of ticks a run, median of %d runs" % (args.seconds, args.runs))
    for speed in [int(s) for s in args.speeds.split(",")]:
        nominal = 1000 / (160 - 15 * speed)
        rates, cpus, sent = [], [], []
        for run in range(args.runs):
            rate, cpu, per_tick = one_run(game, address, speed, args.seconds, args.term, run)
            rates.append(rate)
            cpus.append(cpu)
            sent.append(per_tick)
            print("  speed %2d run %d: %7.2f ticks/s  %5.2f%% CPU  %5.1f bytes a tick"
                  % (speed, run + 1, rate, cpu, per_tick), flush=True)
        rate = statistics.median(rates)
        print("speed %2d: %7.2f ticks/s (nominal %.2f, %+.2f%%), CPU %.2f%% of a core "
              "(runs %.2f-%.2f%%), %.1f bytes a tick"
              % (speed, rate, nominal, 100 * (rate / nominal - 1), statistics.median(cpus),
                 min(cpus), max(cpus), statistics.median(sent)), flush=True)


if __name__ == "__main__":
    main()
