#!/usr/bin/env bash
# The real game in an 80 by 50 tmux terminal: the title and the main menu come up, DOWN moves the
# selection, and QUIT ends the program with exit code 0.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart menu "$1"
start_game_session

wait_for "M A D E   B Y   K S 3   T E A M" "the credit line"
wait_for "Press SPACE to start the game" "the help line of START GAME"
screen | grep -qF "╠╦╝ ╠╝ ╚╗ ║  ║  ║ ║║ ║ ║ 3" || fail "no banner"
keys Down
wait_for "Press SPACE to enter the level editor" "the help line of LEVEL EDITOR"
keys Up Up
wait_for "Press SPACE to quit" "the help line of QUIT"
keys Space
expect_clean_exit
echo "ok"
