#!/usr/bin/env bash
# The real game in tmux, run from an interactive shell as a player would: the menu shows in
# colour on the alternate screen, Ctrl-Z suspends and fg brings the whole screen back, and the
# terminal is given back as it was after QUIT, SIGTERM and Ctrl-C. A second terminal starts too
# small: the game asks for 80 x 50 and shows the menu once the window is enlarged.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart term "$1"

# An interactive shell in a new session, which the checks below look at from then on.
start_shell() { # session name, rows
    pane=$1
    t new-session -d -s "$pane" -x 80 -y "$2" -c "$work" \
        "env -i PATH=/usr/bin:/bin HOME='$work' HISTFILE=/dev/null TERM=$term PS1='$ ' bash --norc --noprofile -i"
}
alternate() { t display -p -t "$pane" '#{alternate_on}'; }
# Cursor shown, cursor keys and keypad in their ordinary modes.
cursor_modes() { t display -p -t "$pane" '#{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}'; }
wait_for_coloured() { # text with its colour escapes, what
    for _ in $(seq 1 200); do
        if t capture-pane -p -e -t "$pane" | grep -qF -- "$1"; then return 0; fi
        sleep 0.05
    done
    fail "$2"
}
wait_alternate() { # 0 or 1, what
    for _ in $(seq 1 100); do
        [ "$(alternate)" = "$1" ] && return 0
        sleep 0.05
    done
    fail "$2"
}
type_line() { # command line
    keys -l "$1"
    keys Enter
}
game_pid() { # the game, child of the pane's shell
    local shell
    shell=$(t display -p -t "$pane" '#{pane_pid}')
    for _ in $(seq 1 100); do
        if pgrep -P "$shell" >/dev/null; then
            pgrep -P "$shell" | head -1
            return 0
        fi
        sleep 0.05
    done
    fail "the game did not start"
}
# Runs the game from the shell and waits for the menu.
run_game() { # label
    type_line "clear; stty -g > '$work/before-$1'; '$game'; echo \"EXIT-$1:\$?\"; stty -g > '$work/after-$1'"
    wait_for "Press SPACE to start the game" "the main menu ($1)"
    wait_for "M A D E   B Y" "the credit line ($1)"
}
# After the game has ended: its exit code, the ordinary screen back, the terminal modes as before.
expect_given_back() { # label, exit code
    wait_for "EXIT-$1:$2" "the shell after the game ($1) with exit code $2"
    [ "$(alternate)" = 0 ] || fail "still on the alternate screen after $1"
    [ "$(cursor_modes)" = "$shell_modes" ] || fail "cursor or keypad not given back after $1"
    if screen | grep -qF "START GAME"; then fail "the game's screen is left after $1"; fi
    for _ in $(seq 1 100); do [ -s "$work/after-$1" ] && break; sleep 0.05; done
    cmp -s "$work/before-$1" "$work/after-$1" || fail "terminal modes changed by $1"
}

start_shell main 50
sleep 0.2
shell_modes=$(cursor_modes)

# The menu on the alternate screen, in its colours and box glyphs.
type_line "clear; stty -g > '$work/before-quit'; '$game'"
wait_for "Press SPACE to start the game" "the main menu"
wait_for "M A D E   B Y" "the credit line"
[ "$(alternate)" = 1 ] || fail "the game is not on the alternate screen"
# START GAME selected (cyan, 3) and QUIT not (blue, 1); the frame with box glyphs.
wait_for_coloured $'\e[36mSTART GAME' "START GAME is not cyan"
wait_for_coloured $'\e[34mQUIT' "QUIT is not blue"
screen | grep -qE '┌──|\+--' || fail "no frame around START GAME"

# Ctrl-Z gives the terminal to the shell; fg redraws the whole menu.
keys C-z
wait_for "Stopped" "the shell's report of the suspended game"
wait_alternate 0 "Ctrl-Z did not leave the alternate screen"
type_line "clear; fg; echo \"EXIT-quit:\$?\"; stty -g > '$work/after-quit'"
wait_alternate 1 "fg did not bring the game back"
wait_for "M A D E   B Y" "the credit line after fg"
wait_for "Press SPACE to start the game" "the menu after fg"
wait_for_coloured $'\e[34mQUIT' "the menu is not whole after fg"

# QUIT: Up from START GAME wraps round to it.
keys Up
wait_for "Press SPACE to quit" "the help line of QUIT"
keys Space
expect_given_back quit 0

# SIGTERM and Ctrl-C end the game with the terminal given back.
run_game term
kill -TERM "$(game_pid)"
expect_given_back term 143
# (The shell drops the rest of a command line whose job Ctrl-C ended: the check comes after it.)
type_line "clear; stty -g > '$work/before-int'; '$game'"
wait_for "Press SPACE to start the game" "the main menu (int)"
keys C-c
wait_alternate 0 "Ctrl-C did not leave the alternate screen"
type_line "echo \"EXIT-int:\$?\"; stty -g > '$work/after-int'"
expect_given_back int 130

# Too small a terminal: the game says what it needs and waits; enlarged, it shows the menu.
start_shell small 24
type_line "'$game'; echo \"EXIT-small:\$?\""
wait_for "needs a terminal of at least 80 x 50;" "the too-small message"
wait_for "this one is 80 x 24. Please enlarge it." "the size in the too-small message"
t resize-window -t "$pane" -x 90 -y 50
wait_for "Press SPACE to start the game" "the menu after enlarging"
wait_for "M A D E   B Y" "the credit line after enlarging"
# Shrunk again while the menu waits, the message comes back with the new size.
t resize-window -t "$pane" -x 70 -y 50
wait_for "this one is 70 x 50. Please enlarge it." "the message after shrinking"
t resize-window -t "$pane" -x 80 -y 50
wait_for "Press SPACE to start the game" "the menu after enlarging again"
keys Up Space
wait_for "EXIT-small:0" "a clean exit after the resizes"
echo "ok"
