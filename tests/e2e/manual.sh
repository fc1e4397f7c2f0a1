#!/usr/bin/env bash
# The real game in an 80 by 50 tmux terminal: MANUAL opens the table of contents, SPACE opens the
# introduction, DOWN rolls it on to its second page, ESC goes back to the table with the topic
# marked and ESC again returns to the main menu, which still has MANUAL selected.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart manual "$1"
start_game_session

wait_for "Press SPACE to start the game" "the main menu"
keys Down Down Down Down
wait_for "Press SPACE to read the manual" "the help line of MANUAL"
keys Space
wait_for "Table of Contents" "the table of contents"
wait_for "Press ESC to return to the main menu" "the help lines of the table"
for title in "1. Introduction" "2. Playing the Game" "3. Game Options" "4. Upgrades" \
    "5. The Level Editor" "6. About Kestrion 3"; do
    screen | grep -qF -- "$title" || fail "no \"$title\" in the table"
done

keys Space
wait_for " 1. Introduction ─── 1/3 " "the first page of the introduction"
wait_for "Press ESC to return to the Table of Contents" "the help lines of a topic"
row 16 | grep -qF "Welcome to Kestrion 3" || fail "the first page does not start at row 16"
keys Down
wait_for " 1. Introduction ─── 2/3 " "the second page"
row 16 | grep -qF "A match is one level" || fail "the second page does not start at row 16"
row 16 | grep -qF "↑" || fail "no up arrow on the second page"

keys Escape
wait_for "Press SPACE to jump to topic" "the table again"
screen | grep -qF " 1. Introduction ───" && fail "the topic's title is still on the edge"
row 20 | grep -qF "─┤ 1. Introduction ├─" || fail "the introduction is not marked"
keys Escape
wait_for "Press SPACE to read the manual" "the menu after the manual"
screen | grep -qF "Table of Contents" && fail "the manual is still on the screen"
row 7 | grep -qF "╠╦╝ ╠╝ ╚╗ ║  ║  ║ ║║ ║ ║ 3" || fail "the banner is not back at rows 6-8"

keys Down
wait_for "Press SPACE to quit" "the help line of QUIT"
keys Space
expect_clean_exit
echo "ok"
