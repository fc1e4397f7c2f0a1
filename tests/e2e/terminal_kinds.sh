#!/usr/bin/env bash
# The real game on other kinds of terminal: a terminal that cannot move the cursor (TERM=dumb) is
# refused with a message and exit code 1; on a monochrome VT100 the selected menu item and the
# chosen option values are underlined and the others are not; LC_ALL=C or --ascii asks for the
# ASCII glyphs, while LANG=C alone keeps the box glyphs.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart kinds "$1"

# The game in a session of its own with the given environment (and the options in $args); the
# exit code goes to $work/exit.
args=""
start_with() { # session name, environment words...
    pane=$1
    shift
    rm -f "$work/exit"
    t new-session -d -s "$pane" -x 80 -y 50 -c "$work" \
        "env -i PATH=/usr/bin:/bin HOME='$work' $* '$game' $args; echo \"exit code \$?\" > '$work/exit'; sleep 30"
}
coloured() { t capture-pane -p -e -t "$pane"; }
# The line of the screen that holds the text, with its attribute escapes.
coloured_line() { coloured | grep -aF -- "$1" | head -1; }

start_with dumb TERM=dumb
for _ in $(seq 1 100); do [ -s "$work/exit" ] && break; sleep 0.05; done
[ "$(cat "$work/exit" 2>/dev/null)" = "exit code 1" ] || fail "TERM=dumb did not end with exit code 1"
screen | grep -qF "Kestrion 3 cannot use this terminal: its type (TERM) cannot move the cursor." ||
    fail "no message for TERM=dumb"

if infocmp vt100 >/dev/null 2>&1; then
    start_with mono TERM=vt100
    wait_for "M A D E   B Y" "the main menu on a VT100"
    line=$(coloured_line "START GAME")
    [[ "$line" == *$'\e[4mSTART GAME'* ]] || fail "START GAME is not underlined on a VT100: $line"
    line=$(coloured_line "QUIT")
    [[ "$line" != *$'\e[4m'* ]] || fail "QUIT is underlined on a VT100 though not selected: $line"
    keys Space
    wait_for "Press SPACE to start game" "the game options screen on a VT100"
    # Player 1 is Human by default: its value is underlined, Computer is not.
    line=$(coloured_line "Player 1:")
    [[ "$line" == *$'\e[4mHuman'* ]] || fail "the chosen Human is not underlined: $line"
    [[ "$line" != *$'\e[4mComputer'* ]] || fail "Computer is underlined though not chosen: $line"
    t kill-session -t mono
else
    echo "terminal kinds: no vt100 terminal description here, the VT100 check is left out"
fi

start_with ascii LC_ALL=C TERM=xterm-256color
wait_for "Press SPACE to start the game" "the main menu with LC_ALL=C"
screen | grep -qF -- "+--" || fail "no ASCII frame with LC_ALL=C"
if screen | grep -qF "┌"; then fail "box glyphs with LC_ALL=C"; fi
t kill-session -t ascii

args=--ascii
start_with asciioption LANG=C.UTF-8 TERM=xterm-256color
wait_for "Press SPACE to start the game" "the main menu with --ascii"
screen | grep -qF -- "+--" || fail "no ASCII frame with --ascii"
if screen | grep -qF "┌"; then fail "box glyphs with --ascii"; fi
t kill-session -t asciioption
args=""

start_with plain LANG=C TERM=xterm-256color
wait_for "Press SPACE to start the game" "the main menu with LANG=C"
screen | grep -qF "┌──" || fail "no box glyphs with LANG=C"
echo "terminal kinds: OK"
