#!/usr/bin/env bash
# A held arrow key in the real game in tmux: the worm comes in on row 5, Down is held for over a
# second (its repeats come about 30 a second, as a keyboard's autorepeat sends them), and then
# Right is pressed. The worm turns right within a cell or two of where it was when Right went in
# and runs into the right wall, instead of going on down into the bottom wall because the repeats
# of Down had filled its command queue.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart held "$1"
pane=held

# One human player, speed 5, start length 5, goal 1000, shop off, a single game on the empty
# level.
write_options 0 1 0 1 2 5 5 1000 0 1 0 1 UP DO LE RI RETURN + - E X S F TAB Q A 1 "Level 1 "

start_game_bare
menu_to_start_prompt
keys Space
for _ in $(seq 1 200); do
    row 5 | grep -qE '^║ *oooo@ ' && break
    sleep 0.02
done
row 5 | grep -qE '^║ *oooo@ ' || fail "the worm did not come in"

# The row of the worm's head (the only "@" on the screen), 0 when none is seen.
head_row() { screen | grep -n '@' | head -1 | cut -d: -f1 || echo 0; }
head_column() { screen | grep '@' | head -1 | sed 's/@.*//' | wc -m; }

for _ in $(seq 1 40); do
    keys Down
    sleep 0.033
done
# Right goes in while the worm is seen moving (not while the roll of a random upgrade it may have
# eaten on the way holds the game, which drops the keys typed meanwhile).
went_down_to=0
for _ in $(seq 1 100); do
    before=$(head_row)
    sleep 0.1
    went_down_to=$(head_row)
    [ "$went_down_to" != "$before" ] && break
done
[ "$went_down_to" -gt 8 ] || fail "the worm did not go down while Down was held (head on row $went_down_to)"
keys Right
wait_for "Player 1 crashed!" "the crash box"
# The crash box covers the middle of the screen; the head lies at the right wall, on the row where
# the worm turned.
turned_on=$(head_row)
[ "$(head_column)" -ge 78 ] || fail "the worm did not run into the right wall"
[ $((turned_on - went_down_to)) -ge 0 ] && [ $((turned_on - went_down_to)) -le 2 ] ||
    fail "the turn came late: Right pressed with the head on row $went_down_to, turned on row $turned_on"
echo "held key: OK"
