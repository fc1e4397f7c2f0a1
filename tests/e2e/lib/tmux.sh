# Shared by the end-to-end scripts: the real game in a tmux server of the script's own, its
# screen read back as text, and waits for what a player would see. Sourced after
# `set -euo pipefail`; E2eStart sets game, socket, work and term and enters the scratch folder.
# The functions look at the session named by $pane.

E2eStart() { # short name of the script, the game's path
    game=$(readlink -f "$2")
    socket="ks3e2e_$1_$$"
    sockets=("$socket")
    pane=game
    work=$(mktemp -d)
    trap E2eCleanUp EXIT
    cd "$work"
    term=xterm-256color
    if infocmp tmux-256color >/dev/null 2>&1; then term=tmux-256color; fi
}

# Every tmux server the script started (a script that starts more adds each to sockets), then
# the scratch folder.
E2eCleanUp() {
    for s in "${sockets[@]}"; do tmux -L "$s" kill-server 2>/dev/null || true; done
    sleep 0.2
    rm -rf "$work" 2>/dev/null || true
}

t() { tmux -u -f /dev/null -L "$socket" "$@"; }
screen() { t capture-pane -p -t "$pane"; }
keys() { t send-keys -t "$pane" "$@"; }
row() { screen | sed -n "$1p"; }

fail() { # what went wrong
    echo "FAIL: $1; the screen of $pane:" >&2
    screen >&2 || true
    exit 1
}

wait_for() { # text, what
    for _ in $(seq 1 400); do
        if screen | grep -qF -- "$1"; then return 0; fi
        sleep 0.05
    done
    fail "$2 never appeared"
}

# KS3.OPT in the scratch folder: the given lines, then blank lines up to the file's 40.
write_options() { # line...
    local n=0 line
    for line in "$@"; do
        printf '%s\r\n' "$line"
        n=$((n + 1))
    done >KS3.OPT
    for ((; n < 40; n++)); do printf '\r\n'; done >>KS3.OPT
}

# The game started straight in a new session; its exit code is written to $work/exit and the
# pane stays open a while so that the last screen can still be read.
start_game_session() {
    rm -f "$work/exit"
    t new-session -d -s "$pane" -x 80 -y 50 \
        "$game; echo \"exit code \$?\" > '$work/exit'; sleep 30"
}

expect_clean_exit() {
    for _ in $(seq 1 100); do
        [ -s "$work/exit" ] && break
        sleep 0.1
    done
    [ "$(cat "$work/exit" 2>/dev/null)" = "exit code 0" ] || fail "no clean exit"
}

# The game started in a new session with nothing of the caller's environment but the terminal
# kind, and its home in the scratch folder.
start_game_bare() {
    t new-session -d -s "$pane" -x 80 -y 50 -c "$work" \
        "env -i PATH=/usr/bin:/bin HOME='$work' TERM=$term '$game'"
}

# From the main menu through START GAME and "Start game" to a level's start prompt.
menu_to_start_prompt() {
    wait_for "M A D E   B Y" "the main menu"
    keys Space
    wait_for "Start game" "the game options screen"
    keys Space
    wait_for "Press SPACE to start game..." "the start prompt"
}

# From the main menu into the level manager, where F1 makes the level named (in lower-case
# letters); it is listed on row 15 and its file is written.
menu_to_new_level() { # name
    local upper
    upper=$(tr a-z A-Z <<<"$1")
    wait_for "M A D E   B Y" "the main menu"
    keys Down
    wait_for "Press SPACE to enter the level editor" "the help line of LEVEL EDITOR"
    keys Space
    wait_for "F1: new level" "the level manager"
    keys F1
    # shellcheck disable=SC2046 # one key a letter
    keys $(sed 's/./& /g' <<<"$1") Enter
    # The name shows on row 15 while it is typed, too: the file written says the level is made.
    for _ in $(seq 1 200); do
        [ -s "$upper.LVL" ] && row 15 | grep -qF "$upper" && break
        sleep 0.05
    done
    row 15 | grep -qF "$upper" || fail "the new level is not listed"
    [ -s "$upper.LVL" ] || fail "$upper.LVL was not written"
}

# Waits up to 5 s for a command to succeed, else fails with what.
wait_until() { # what, command...
    local what=$1
    shift
    for _ in $(seq 1 100); do
        "$@" && return 0
        sleep 0.05
    done
    fail "$what"
}
not_on_screen() { ! screen | grep -qF "$1"; }
