#!/usr/bin/env bash
# The real game in an 80 by 50 tmux terminal: START GAME opens the game options screen with the
# defaults; the game speed is raised to 7 and ESC writes KS3.OPT byte for byte; a second run of
# the program opens the screen with speed 7 again, and a damaged KS3.OPT still opens.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart options "$1"
base=$socket
runs=0

start_game() {
    # Each run of the program in a tmux server of its own.
    runs=$((runs + 1))
    socket="${base}_$runs"
    sockets+=("$socket")
    start_game_session
    wait_for "Press SPACE to start the game" "the main menu"
}
quit_game() {
    keys Up
    wait_for "Press SPACE to quit" "the help line of QUIT"
    keys Space
    expect_clean_exit
}

start_game
keys Space
wait_for "GAME OPTIONS" "the options screen"
wait_for "Press SPACE to start game" "the help line of Start game"
screen | grep -qF "Game speed: 5" || fail "game speed is not 5"
screen | grep -qF "Level goal: 300" || fail "level goal is not 300"
screen | grep -qF "Level 11" || fail "the level box"
# Up from Start game lands on Level goal; up twice more on Game speed.
keys Up Up Up
wait_for "Press SPACE to change the game speed" "the help line of Game speed"
keys Space
wait_for "Press SPACE when finished" "editing the game speed"
keys Up Up
wait_for "Game speed: 7" "game speed 7"
keys Space Escape
wait_for "Press SPACE to start the game" "the menu after ESC"
expected=$(printf '%s\r\n' 0 2 0 1 2 7 10 300 0 1 1 1 UP DO LE RI RETURN + - E X S F TAB Q A 1 \
    "Level 1 " "" "" "" "" "" "" "" "" "" "" "" ""; printf x)
actual=$(cat KS3.OPT; printf x)
[ "$actual" = "$expected" ] || fail "KS3.OPT is $(cat -A KS3.OPT)"
quit_game

start_game
keys Space
wait_for "Game speed: 7" "game speed 7 in a new run"
keys Escape
wait_for "Press SPACE to start the game" "the menu after ESC"
quit_game

# A file cut short, with LF line ends and stray bytes.
printf '1\n1\n\001\377\n' > KS3.OPT
start_game
keys Space
wait_for "GAME OPTIONS" "the options screen over a damaged file"
wait_for "Level goal: 300" "the fallback level goal"
keys Escape
wait_for "Press SPACE to start the game" "the menu after ESC"
[ "$(wc -l < KS3.OPT)" -eq 40 ] || fail "KS3.OPT has $(wc -l < KS3.OPT) lines"
quit_game
echo "ok"
