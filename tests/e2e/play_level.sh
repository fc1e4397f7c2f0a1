#!/usr/bin/env bash
# A level played in the real game in tmux: START GAME, "Start game", SPACE, and the worm comes
# out of its entrance, grows to its length and the entrance closes behind it; an arrow key turns
# it at once and it crashes into the top wall. While the level runs only the cells that change
# are sent: the screen is never painted again from blank (the frame's corner is never re-sent).
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart play "$1"
pane=play

# One human player, speed 3, start length 5, goal 30, shop off, a single game on the empty level.
write_options 0 1 0 1 2 3 5 30 0 1 0 1 UP DO LE RI RETURN + - E X S F TAB Q A 1 "Level 1 "

start_game_bare
menu_to_start_prompt

t pipe-pane -t play -o "cat >> '$work/sent'"
keys Space
# Fully grown: five segments on row 5, the tail past the entrance, which is wall again.
for _ in $(seq 1 200); do
    row 5 | grep -qE '^║ *oooo@ ' && break
    sleep 0.02
done
row 5 | grep -qE '^║ *oooo@ ' || fail "the worm did not come in with 5 segments behind a closed entrance"
if screen | grep -qF "Press SPACE to start game..."; then fail "the start prompt is still shown"; fi
column=$(row 5 | sed 's/@.*//' | wc -m)
keys Up
wait_for "Player 1 crashed!" "the crash box"
t pipe-pane -t play
# The worm turned up where it was when the key went in, within a few cells, and hit row 1.
head_column=$(row 2 | sed 's/@.*//' | wc -m)
[ "$(row 2 | grep -c @)" = 1 ] || fail "the head is not under the top wall"
[ $((head_column - column)) -ge 0 ] && [ $((head_column - column)) -le 3 ] ||
    fail "the turn came late: key pressed at column $column, turned at column $head_column"
[ -s "$work/sent" ] || fail "nothing was sent during the level"
if grep -qF "╔" "$work/sent"; then fail "the screen was painted again from blank during the level"; fi
echo "play level: OK"
