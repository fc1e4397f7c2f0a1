#!/usr/bin/env bash
# A level made in the real game in tmux and then played: LEVEL EDITOR, F1 and a new name, F2,
# autodraw Line, a wall drawn with Shift+arrows (three cells a press), "S" saved, ESC twice back
# to the menu; then a single game on that level shows the wall where it was drawn.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart editor "$1"
export LC_ALL=C.UTF-8 # the rows are cut by characters, not bytes
pane=editor

# One human player, speed 3, start length 5, goal 30, shop off, a single game; the level cursor
# on WALL (the level box finds it once the file exists).
write_options 0 1 0 1 2 3 5 30 0 1 0 1 UP DO LE RI RETURN + - E X S F TAB Q A 1 "WALL    "

start_game_bare
menu_to_new_level wall

keys F2
wait_for "Press 'H' for help" "the drawing editor"
row 47 | grep -qF "WALL" || fail "the level name in the tool area"
# Autodraw Line, then from (40,23) three Shift+Right and two Shift+Down.
keys F3 Up F1
wait_for "Autodraw: Line" "autodraw Line"
keys S-Right S-Right S-Right
wait_for "(49,23)" "the cursor at column 49 after three Shift+Right"
keys S-Down S-Down
wait_for "(49,29)" "the cursor at row 29 after two Shift+Down"
keys s
wait_for "Level saved!" "the saved box"
keys Space
for _ in $(seq 1 100); do
    screen | grep -qF "Level saved!" || break
    sleep 0.05
done
keys Escape
wait_for "F1: new level" "the level manager after the editor"
keys Escape
wait_for "Press SPACE to enter the level editor" "the main menu after the editor"

# The single game on WALL.
keys Up
wait_for "Press SPACE to start the game" "the help line of START GAME"
keys Space
wait_for "Start game" "the game options screen"
screen | grep -qF "WALL" || fail "WALL is not in the level box"
keys Space
wait_for "Press SPACE to start game..." "the start prompt"
keys Space
for _ in $(seq 1 100); do
    screen | grep -qF "Press SPACE to start game..." || break
    sleep 0.05
done

# The wall: ═ from column 40 to 48, ╗ at 49 on row 23, ║ at column 49 on rows 24-29.
line=$(row 23)
prefix=${line%%═*}
[ "${#prefix}" = 39 ] || fail "the wall does not start at column 40 of row 23"
[ "${line:39:10}" = "═════════╗" ] || fail "row 23 holds '${line:39:10}', not the wall"
for y in $(seq 24 29); do
    line=$(row "$y")
    [ "${line:48:1}" = "║" ] || fail "no ║ at column 49 of row $y"
done
line=$(row 30)
[ "${line:48:1}" = " " ] || fail "the wall goes on below row 29"
echo "level editor: OK"
