#!/usr/bin/env bash
# A full game of two levels for two humans in the real game in tmux, with the upgrade shop on.
# In each level player 2 turns up into the top wall, which gives player 1 at least 50 points. Between the
# levels player 1 buys a Stinger with his own next-weapon key and leaves with RETURN; player 2's
# shop asks for TAB. In level 2 player 1 fires the Stinger and sees it fly. The final results show
# the purchase in "Upgrades" and in the total.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart shop "$1"

# Two humans, speed 5, length 5, goal 1000, score match, shop on, a full game of Level 1 twice.
write_options 0 2 0 0 2 5 5 1000 0 1 1 0 UP DO LE RI RETURN + - E X S F TAB Q A 1 "Level 1 " \
    "Level 1 " "Level 1 "

# Row y of the screen from column x on, n characters (counted as characters, not bytes).
export LC_ALL=C.UTF-8
cells() { # x, y, n
    local line
    line=$(row "$2")
    printf '%s' "${line:$(($1 - 1)):$3}"
}

play_level_player2_crashes() {
    wait_for "Press SPACE to start game..." "the start prompt"
    keys Space
    sleep 1
    keys e
    wait_for "Player 2 crashed!" "the crash box"
    keys Space
}

start_game_session
wait_for "Press SPACE to start the game" "the main menu"
keys Space
wait_for "Start game" "the game options screen"
keys Space

play_level_player2_crashes
wait_for "CURRENT RESULTS" "the results after level 1"
keys Space

wait_for "UPGRADE SHOP" "player 1's shop"
wait_for "Player 1 : " "player 1's points in the shop"
points=$(cells 45 9 6 | tr -d ' ')
[ "$points" -ge 50 ] || fail "player 1 has $points points, not the 50 of the crash and more"
screen | grep -qF "Use '↑', '↓', '←' and '→' to select a weapon/device" || fail "player 1's move help"
screen | grep -qF "Use '+' to buy and '-' to sell" || fail "player 1's buy help"
screen | grep -qF "Press RETURN when finished" || fail "player 1's leave help"
[ "$(cells 8 13 14)" = "Stinger      4" ] || fail "the Stinger's row"
[ "$(cells 25 13 1)" = " " ] || fail "a Stinger held before buying"
keys +
wait_for "Player 1 : $((points - 4))" "the points after buying a Stinger"
[ "$(cells 45 9 6 | tr -d ' ')" = "$((points - 4))" ] || fail "the points after buying a Stinger"
[ "$(cells 25 13 2)" = "■ " ] || fail "the bought Stinger is not in the count display"
screen | grep -qF "Hit worm loses one length" || fail "the Stinger's description"
keys Enter

# Player 2 may have eaten a bonus on its way to the wall, so its points are not fixed.
wait_for "Player 2 : " "player 2's shop"
wait_for "Press TAB when finished" "player 2's leave help"
screen | grep -qF "Use 'E', 'X', 'S' and 'F' to select a weapon/device" || fail "player 2's move help"
keys Tab

# Level 2: the bought Stinger is player 1's selected item, its name ending in column 12 and its
# icon at (2, 47); fired by RETURN it flies ahead of the worm along row 5 and is used up.
wait_for "Press SPACE to start game..." "the start prompt of level 2"
[ "$(cells 6 46 7)" = "Stinger" ] || fail "the Stinger is not named in player 1's item display"
[ "$(cells 2 47 2)" = "■ " ] || fail "the Stinger's icon is not in player 1's item display"
keys Space
sleep 0.5
keys Enter
flew=""
for _ in $(seq 1 60); do
    trail=$(cells 9 5 71)
    if [[ "$trail" == *"■"* ]]; then
        flew=yes
        break
    fi
    sleep 0.03
done
[ -n "$flew" ] || fail "no Stinger flew along row 5"
sleep 0.5
[ "$(cells 2 47 2)" = "  " ] || fail "the fired Stinger is still in player 1's item display"
keys e
wait_for "Player 2 crashed!" "the crash box of level 2"
keys Space
wait_for "FINAL RESULTS" "the results after level 2"
# Two players, two levels: level 2 on row 27, the upgrades on row 29 and the total on row 31.
[ "$(cells 26 29 8)" = "Upgrades" ] || fail "no Upgrades row"
[ "$(cells 38 29 3)" = "-4 " ] || fail "player 1's upgrades are not -4"
level2=$(cells 38 27 6 | tr -d ' ')
[ "$(cells 26 31 5)" = "Total" ] || fail "no Total row"
[ "$(cells 38 31 6 | tr -d ' ')" = "$((points - 4 + level2))" ] ||
    fail "player 1's total is not $points - 4 + $level2"
keys Space

wait_for "Press SPACE to start the game" "the main menu after the match"
keys Up
wait_for "Press SPACE to quit" "the help line of QUIT"
keys Space
expect_clean_exit
echo "shop: OK"
