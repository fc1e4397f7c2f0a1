#!/usr/bin/env bash
# The real game in an 80 by 50 tmux terminal: CUSTOMIZE CONTROLS takes fourteen keys (a taken key
# refused, a lower-case letter taken as its capital) and writes them to KS3.OPT; VIEW HI-SCORES
# shows the empty table and asks before clearing; both return to the menu.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart controls "$1"
start_game_session

wait_for "Press SPACE to start the game" "the main menu"
keys Down Down
wait_for "Press SPACE to change the game controls" "the help line of CUSTOMIZE CONTROLS"
keys Space
wait_for "Player 1" "player 1's turn"
# Player 1: A, the down, left and right arrows, RETURN, + and -.
keys a Down Left Right Enter + -
wait_for "Player 2" "player 2's turn after the pause"
# Player 2: A is taken and refused; e x s f TAB q z.
keys A e x s f Tab q z
wait_for "Your selections have been saved" "the closing text"
expected=$(printf '%s\r\n' A DO LE RI RETURN + - E X S F TAB Q Z)
actual=$(sed -n 13,26p KS3.OPT)
[ "$actual" = "$expected" ] || fail "lines 13-26 of KS3.OPT are $(sed -n 13,26p KS3.OPT | cat -A)"
[ "$(wc -l < KS3.OPT)" -eq 40 ] || fail "KS3.OPT has $(wc -l < KS3.OPT) lines"
keys Space
wait_for "Press SPACE to change the game controls" "the menu after the controls"

keys Down
wait_for "Press SPACE to view the hi-scores" "the help line of VIEW HI-SCORES"
keys Space
wait_for "Press ESC to return to the main menu" "the hi-score table"
screen | grep -qF -- "--------------------  -----  --/--/--" || fail "no empty entries"
keys F1
wait_for "Really clear hi-scores?" "the question after F1"
keys n
sleep 0.3
keys Escape
wait_for "Press SPACE to view the hi-scores" "the menu after the hi-scores"
[ ! -e KS3.HIS ] || fail "viewing created KS3.HIS"

keys Down Down
wait_for "Press SPACE to quit" "the help line of QUIT"
keys Space
expect_clean_exit
echo "ok"
