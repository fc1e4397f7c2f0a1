#!/usr/bin/env bash
# The real game in an 80 by 50 tmux terminal: the title and the main menu come up, DOWN moves the
# selection, and QUIT ends the program with exit code 0.
set -euo pipefail
game=$(readlink -f "$1")
socket="ks3e2e_menu_$$"
work=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

tmux -L "$socket" new-session -d -s game -x 80 -y 50 \
    "$game; echo \"exit code \$?\" > '$work/exit'; sleep 30"

screen() { tmux -L "$socket" capture-pane -p -t game; }
wait_for() { # text, what
    for _ in $(seq 1 200); do
        if screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.1
    done
    echo "FAIL: $2 never appeared; the screen:" >&2
    screen >&2
    exit 1
}

wait_for "M A D E   B Y   K S 3   T E A M" "the credit line"
wait_for "Press SPACE to start the game" "the help line of START GAME"
screen | grep -qF "╠╦╝ ╠╝ ╚╗ ║  ║  ║ ║║ ║ ║ 3" || { echo "FAIL: no banner" >&2; screen >&2; exit 1; }
tmux -L "$socket" send-keys -t game Down
wait_for "Press SPACE to enter the level editor" "the help line of LEVEL EDITOR"
tmux -L "$socket" send-keys -t game Up Up
wait_for "Press SPACE to quit" "the help line of QUIT"
tmux -L "$socket" send-keys -t game Space
for _ in $(seq 1 100); do
    [ -s "$work/exit" ] && break
    sleep 0.1
done
[ "$(cat "$work/exit" 2>/dev/null)" = "exit code 0" ] || { echo "FAIL: no clean exit" >&2; screen >&2; exit 1; }
echo "ok"
