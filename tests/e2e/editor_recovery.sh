#!/usr/bin/env bash
# A drawing in the real game's editor outlives the game's end: Ctrl-C asks the editor's quit
# question; SIGTERM, and then a closed terminal, end the game with the drawing unsaved; the next
# time the level is opened the editor offers the drawing back. The level file itself is never
# touched by it, and the recovery file is never listed as a level.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart recover "$1"
export LC_ALL=C.UTF-8 # the rows are cut by characters, not bytes
pane=recover

game_pid() { # the game in the pane (the pane's command itself or its child)
    local pid
    pid=$(t display -p -t "$pane" '#{pane_pid}')
    for _ in $(seq 1 100); do
        if [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$game" ]; then
            echo "$pid"
            return 0
        fi
        local child
        child=$(pgrep -P "$pid" | head -1 || true)
        if [ -n "$child" ] && [ "$(readlink -f "/proc/$child/exe" 2>/dev/null)" = "$game" ]; then
            echo "$child"
            return 0
        fi
        sleep 0.05
    done
    fail "the game's process was not found"
}
cell() { # column, row: the character shown there
    local line
    line=$(row "$2")
    echo "${line:$(($1 - 1)):1}"
}
wait_gone() { # pid, what
    for _ in $(seq 1 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.05
    done
    fail "$2"
}
# The main menu, LEVEL EDITOR, and the drawing editor on the selected level.
open_editor() { # what comes up when F2 is pressed
    start_game_bare
    wait_for "M A D E   B Y" "the main menu"
    keys Down
    wait_for "Press SPACE to enter the level editor" "the help line of LEVEL EDITOR"
    keys Space
    wait_for "F1: new level" "the level manager"
    row 15 | grep -qF "WALL" || fail "WALL is not the first level of the list"
    row 17 | grep -qF "WALL" && fail "the recovery file is listed as a level"
    keys F2
    wait_for "$1" "the drawing editor"
}
# Two pieces, ║ at (40,23) and (41,23), with the cursor then on (41,23).
draw() {
    keys Space Right
    wait_for "(41,23)" "the cursor at (41,23)"
    keys Space
    for _ in $(seq 1 100); do
        [ "$(cell 40 23)" = "║" ] && return 0
        sleep 0.05
    done
    fail "the piece at (40,23) was not drawn"
}

start_game_bare
menu_to_new_level wall
keys F2
wait_for "Press 'H' for help" "the drawing editor"
empty=$(md5sum <WALL.LVL)
draw

# Ctrl-C asks the quit question; ESC there ("Don't quit") goes on editing.
keys C-c
wait_for "Do you want to save before quitting?" "the quit question after Ctrl-C"
keys Escape
wait_until "the quit question stays after ESC" not_on_screen "Do you want to save"

# SIGTERM: the drawing goes to WALL.RCV, the level stays as it was saved.
pid=$(game_pid)
kill -TERM "$pid"
wait_gone "$pid" "the game still runs after SIGTERM"
[ -s WALL.RCV ] || fail "no WALL.RCV after SIGTERM"
[ "$(md5sum <WALL.LVL)" = "$empty" ] || fail "WALL.LVL changed by SIGTERM"
grep -qF KS3LEVEL WALL.RCV && fail "WALL.RCV is not enciphered"

# The next opening offers it back; Yes shows the drawing, unsaved.
open_editor "Recover unsaved drawing?"
keys Enter
wait_for "Press 'H' for help" "the editor after the offer"
for _ in $(seq 1 100); do
    screen | grep -qF "Recover unsaved" || break
    sleep 0.05
done
[ "$(cell 41 23)" = "║" ] || fail "the recovered drawing is not shown"
[ -s WALL.RCV ] || fail "WALL.RCV went before the drawing was saved"

# A closed terminal (the tmux session killed) keeps the drawing, too; then No declines it.
keys Escape
wait_for "Do you want to save before quitting?" "the quit question of the recovered drawing"
keys Escape
rm WALL.RCV # written again by the hang-up
pid=$(game_pid)
t kill-session -t "$pane"
wait_gone "$pid" "the game still runs after its terminal closed"
[ -s WALL.RCV ] || fail "no WALL.RCV after the terminal closed"
[ "$(md5sum <WALL.LVL)" = "$empty" ] || fail "WALL.LVL changed by the closed terminal"
open_editor "Recover unsaved drawing?"
keys n
wait_for "Press 'H' for help" "the editor after No"
wait_until "WALL.RCV stays after No" test ! -e WALL.RCV
[ "$(cell 41 23)" = " " ] || fail "the declined drawing is shown"

# Saving removes the recovery: drawn, killed, recovered, saved.
draw
pid=$(game_pid)
kill -TERM "$pid"
wait_gone "$pid" "the game still runs after the second SIGTERM"
open_editor "Recover unsaved drawing?"
keys y
wait_for "Press 'H' for help" "the editor after Yes"
keys s
wait_for "Level saved!" "the saved box"
wait_until "WALL.RCV stays after the save" test ! -e WALL.RCV
[ "$(md5sum <WALL.LVL)" = "$empty" ] && fail "the recovered drawing was not saved"
keys Space
keys Escape
wait_for "F1: new level" "the level manager after saving"
echo "editor recovery: OK"
