#!/usr/bin/env bash
# The real game in tmux, run from an interactive shell as a player would: the menu shows in
# colour on the alternate screen, Ctrl-Z suspends and fg brings the whole screen back, and the
# terminal is given back as it was after QUIT, SIGTERM and Ctrl-C. A second terminal starts too
# small: the game asks for 80 x 50 and shows the menu once the window is enlarged.
set -euo pipefail
game=$(readlink -f "$1")
socket="ks3e2e_term_$$"
work=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; sleep 0.2; rm -rf "$work" 2>/dev/null || true' EXIT
cd "$work"

term=xterm-256color
infocmp tmux-256color >/dev/null 2>&1 && term=tmux-256color
t() { tmux -u -f /dev/null -L "$socket" "$@"; }

start_shell() { # session name, rows
    t new-session -d -s "$1" -x 80 -y "$2" -c "$work" \
        "env -i PATH=/usr/bin:/bin HOME='$work' HISTFILE=/dev/null TERM=$term PS1='$ ' bash --norc --noprofile -i"
}
screen() { t capture-pane -p -t "$1"; }
alternate() { t display -p -t "$1" '#{alternate_on}'; }
# Cursor shown, cursor keys and keypad in their ordinary modes.
cursor_modes() { t display -p -t "$1" '#{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}'; }
fail() {
    echo "FAIL: $1; the screen of $2:" >&2
    screen "$2" >&2 || true
    exit 1
}
wait_for() { # session, text, what
    for _ in $(seq 1 200); do
        if screen "$1" | grep -qF -- "$2"; then return 0; fi
        sleep 0.05
    done
    fail "$3 never appeared" "$1"
}
wait_for_coloured() { # session, text with its colour escapes, what
    for _ in $(seq 1 200); do
        if t capture-pane -p -e -t "$1" | grep -qF -- "$2"; then return 0; fi
        sleep 0.05
    done
    fail "$3" "$1"
}
wait_alternate() { # session, 0 or 1, what
    for _ in $(seq 1 100); do
        [ "$(alternate "$1")" = "$2" ] && return 0
        sleep 0.05
    done
    fail "$3" "$1"
}
type_line() { # session, command line
    t send-keys -t "$1" -l "$2"
    t send-keys -t "$1" Enter
}
game_pid() { # the game, child of the pane's shell
    local shell
    shell=$(t display -p -t "$1" '#{pane_pid}')
    for _ in $(seq 1 100); do
        if pgrep -P "$shell" >/dev/null; then
            pgrep -P "$shell" | head -1
            return 0
        fi
        sleep 0.05
    done
    fail "the game did not start" "$1"
}
# Runs the game from the shell and waits for the menu.
run_game() { # session, label
    type_line "$1" "clear; stty -g > '$work/before-$2'; '$game'; echo \"EXIT-$2:\$?\"; stty -g > '$work/after-$2'"
    wait_for "$1" "Press SPACE to start the game" "the main menu ($2)"
    wait_for "$1" "M A D E   B Y" "the credit line ($2)"
}
# After the game has ended: its exit code, the ordinary screen back, the terminal modes as before.
expect_given_back() { # session, label, exit code
    wait_for "$1" "EXIT-$2:$3" "the shell after the game ($2) with exit code $3"
    [ "$(alternate "$1")" = 0 ] || fail "still on the alternate screen after $2" "$1"
    [ "$(cursor_modes "$1")" = "$shell_modes" ] || fail "cursor or keypad not given back after $2" "$1"
    if screen "$1" | grep -qF "START GAME"; then fail "the game's screen is left after $2" "$1"; fi
    for _ in $(seq 1 100); do [ -s "$work/after-$2" ] && break; sleep 0.05; done
    cmp -s "$work/before-$2" "$work/after-$2" || fail "terminal modes changed by $2" "$1"
}

start_shell main 50
sleep 0.2
shell_modes=$(cursor_modes main)

# The menu on the alternate screen, in its colours and box glyphs.
type_line main "clear; stty -g > '$work/before-quit'; '$game'"
wait_for main "Press SPACE to start the game" "the main menu"
wait_for main "M A D E   B Y" "the credit line"
[ "$(alternate main)" = 1 ] || fail "the game is not on the alternate screen" main
# START GAME selected (cyan, 3) and QUIT not (blue, 1); the frame with box glyphs.
wait_for_coloured main $'\e[36mSTART GAME' "START GAME is not cyan"
wait_for_coloured main $'\e[34mQUIT' "QUIT is not blue"
screen main | grep -qE '┌──|\+--' || fail "no frame around START GAME" main

# Ctrl-Z gives the terminal to the shell; fg redraws the whole menu.
t send-keys -t main C-z
wait_for main "Stopped" "the shell's report of the suspended game"
wait_alternate main 0 "Ctrl-Z did not leave the alternate screen"
type_line main "clear; fg; echo \"EXIT-quit:\$?\"; stty -g > '$work/after-quit'"
wait_alternate main 1 "fg did not bring the game back"
wait_for main "M A D E   B Y" "the credit line after fg"
wait_for main "Press SPACE to start the game" "the menu after fg"
wait_for_coloured main $'\e[34mQUIT' "the menu is not whole after fg"

# QUIT: Up from START GAME wraps round to it.
t send-keys -t main Up
wait_for main "Press SPACE to quit" "the help line of QUIT"
t send-keys -t main Space
expect_given_back main quit 0

# SIGTERM and Ctrl-C end the game with the terminal given back.
run_game main term
kill -TERM "$(game_pid main)"
expect_given_back main term 143
# (The shell drops the rest of a command line whose job Ctrl-C ended: the check comes after it.)
type_line main "clear; stty -g > '$work/before-int'; '$game'"
wait_for main "Press SPACE to start the game" "the main menu (int)"
t send-keys -t main C-c
wait_alternate main 0 "Ctrl-C did not leave the alternate screen"
type_line main "echo \"EXIT-int:\$?\"; stty -g > '$work/after-int'"
expect_given_back main int 130

# Too small a terminal: the game says what it needs and waits; enlarged, it shows the menu.
start_shell small 24
type_line small "'$game'; echo \"EXIT-small:\$?\""
wait_for small "needs a terminal of at least 80 x 50;" "the too-small message"
wait_for small "this one is 80 x 24. Please enlarge it." "the size in the too-small message"
t resize-window -t small -x 90 -y 50
wait_for small "Press SPACE to start the game" "the menu after enlarging"
wait_for small "M A D E   B Y" "the credit line after enlarging"
# Shrunk again while the menu waits, the message comes back with the new size.
t resize-window -t small -x 70 -y 50
wait_for small "this one is 70 x 50. Please enlarge it." "the message after shrinking"
t resize-window -t small -x 80 -y 50
wait_for small "Press SPACE to start the game" "the menu after enlarging again"
t send-keys -t small Up Space
wait_for small "EXIT-small:0" "a clean exit after the resizes"
echo "ok"
