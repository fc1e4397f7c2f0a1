#!/usr/bin/env bash
# CPU time the real game takes while it waits for keys, in an 80 by 50 tmux terminal: idle on the
# main menu, and idle in the drawing editor with its blinking cursor. Each figure is the median
# over several runs of the CPU milliseconds (user + system) used in a number of seconds.
#
#   bench/editor_idle_cpu.sh build/kestrion3 [runs] [seconds]
set -euo pipefail
source "$(dirname "$0")/../tests/e2e/lib/tmux.sh"
E2eStart idlecpu "$1"
runs=${2:-3}
seconds=${3:-10}
ticks=$(getconf CLK_TCK)

cpu_ms() { # the game's user + system time so far
    local pid fields
    pid=$(t display -p -t "$pane" '#{pane_pid}')
    read -r -a fields <"/proc/$pid/stat"
    echo $(((fields[13] + fields[14]) * 1000 / ticks))
}
idle_cost() {
    local before after
    before=$(cpu_ms)
    sleep "$seconds"
    after=$(cpu_ms)
    echo $((after - before))
}
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

menu=()
editor=()
for run in $(seq 1 "$runs"); do
    pane="idle$run"
    start_game_bare
    wait_for "M A D E   B Y" "the main menu"
    menu+=("$(idle_cost)")
    keys Down Space
    wait_for "F1: new level" "the level manager"
    keys F1 I D L E "$run" Enter F2
    wait_for "Press 'H' for help" "the drawing editor"
    editor+=("$(idle_cost)")
    t kill-session -t "$pane"
done
echo "idle main menu: $(median "${menu[@]}") ms CPU in $seconds s (runs: ${menu[*]})"
echo "idle editor:    $(median "${editor[@]}") ms CPU in $seconds s (runs: ${editor[*]})"
