#!/usr/bin/env bash
# Replays in the real game: a short match recorded with --record in tmux (the worm turns up into
# the top wall) plays back with --replay to the same final screen, its speed in the terminal's
# title; a damaged check point stops playback with a message, and a recording ended by Ctrl-C
# plays up to where it was cut; converted with --cast, the
# asciicast file is JSON lines with the right header, and its output sent to a terminal ends on
# that screen too. A file that is not a replay is refused.
set -euo pipefail
source "$(dirname "$0")/lib/tmux.sh"
E2eStart replay "$1"
pane=record

title() { t display -p -t "$pane" '#{pane_title}'; }
wait_for_title() { # text, what
    for _ in $(seq 1 400); do
        if title | grep -qF -- "$1"; then return 0; fi
        sleep 0.05
    done
    fail "the title never showed $2 (it is '$(title)')"
}
run_in_pane() { # pane, command
    t new-session -d -s "$1" -x 80 -y 50 -c "$work" \
        "env -i PATH=/usr/bin:/bin HOME='$work' TERM=$term $2; echo \"exit code \$?\" > '$work/exit'; sleep 30"
}

# One human player, speed 3, start length 5, goal 30, shop off, a single game on the empty level.
write_options 0 1 0 1 2 3 5 30 0 1 0 1 UP DO LE RI RETURN + - E X S F TAB Q A 1 "Level 1 "

rm -f "$work/exit"
run_in_pane record "'$game' --record match.ks3r"
menu_to_start_prompt
keys Space
sleep 0.6
keys Up
wait_for "Player 1 crashed!" "the crash box"
keys Space
wait_for "FINAL RESULTS" "the results"
screen >"$work/recorded.txt"
keys Space
wait_for "Press SPACE to start the game" "the main menu after the match"
keys Up
wait_for "Press SPACE to quit" "the help line of QUIT"
keys Space
expect_clean_exit
head -c 10 match.ks3r | grep -q KS3REPLAY || fail "match.ks3r is not a replay"

# Played back: the speed in the title, + doubles it, and the match ends on the recorded screen.
pane=play
sockets+=("$socket")
rm -f "$work/exit"
run_in_pane play "'$game' --replay match.ks3r"
wait_for_title "replay: x1" "the speed"
keys +
wait_for_title "replay: x2" "the doubled speed"
wait_for_title "ended" "the end of the replay"
screen >"$work/played.txt"
diff "$work/recorded.txt" "$work/played.txt" >&2 || fail "the replay ended on another screen"
keys Space
expect_clean_exit

# The checksum of the last check point changed: playback stops there, says so in the title and
# ends with exit code 1 once a key is pressed.
python3 -c 'import sys; b = bytearray(open("match.ks3r", "rb").read()); b[-3] ^= 0x55; open("damaged.ks3r", "wb").write(b)'
pane=damaged
rm -f "$work/exit"
run_in_pane damaged "'$game' --replay damaged.ks3r"
wait_for_title "this replay was recorded by kestrion3" "the mismatch"
title | grep -qE "no longer matches at level 1, tick [0-9]+ \(press a key\)" ||
    fail "the mismatch is not named: $(title)"
keys Space
for _ in $(seq 1 100); do [ -s "$work/exit" ] && break; sleep 0.1; done
[ "$(cat "$work/exit")" = "exit code 1" ] || fail "a replay that no longer matches did not end with 1"

# A recording ended by Ctrl-C in play is a replay up to its last check point: it plays to there
# and then says that it was cut short, with exit code 1.
pane=interrupted
rm -f "$work/exit"
run_in_pane interrupted "'$game' --record cut.ks3r"
menu_to_start_prompt
keys Space
sleep 0.3
keys C-c
for _ in $(seq 1 100); do [ -s "$work/exit" ] && break; sleep 0.1; done
pane=cutplay
rm -f "$work/exit"
run_in_pane cutplay "'$game' --replay cut.ks3r"
wait_for_title "the recording was cut short there" "the end of the cut recording"
keys Space
for _ in $(seq 1 100); do [ -s "$work/exit" ] && break; sleep 0.1; done
[ "$(cat "$work/exit")" = "exit code 1" ] || fail "a recording cut short did not end with 1"

# Converted without a terminal.
"$game" --replay match.ks3r --cast match.cast </dev/null >/dev/null || fail "--cast failed"
python3 - "$work/match.cast" "$work/cast.out" <<'PY' || fail "match.cast is not an asciicast v2 recording"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
header = json.loads(lines[0])
assert header["version"] == 2 and header["width"] == 80 and header["height"] == 50, header
last = 0.0
out = []
for line in lines[1:]:
    time, kind, data = json.loads(line)
    assert kind == "o" and time >= last, line
    last = time
    out.append(data)
assert len(out) > 10 and last > 1.0, (len(out), last)
open(sys.argv[2], "w", encoding="utf-8").write("".join(out))
PY
pane=cast
rm -f "$work/exit"
run_in_pane cast "cat cast.out"
for _ in $(seq 1 100); do [ -s "$work/exit" ] && break; sleep 0.1; done
screen >"$work/cast.txt"
diff "$work/recorded.txt" "$work/cast.txt" >&2 || fail "the asciicast ends on another screen"

# Not a replay: a clear message and exit code 1.
set +e
"$game" --replay KS3.OPT >/dev/null 2>"$work/error"
code=$?
set -e
[ "$code" = 1 ] || fail "a file that is not a replay gave exit code $code"
grep -qF "kestrion3: KS3.OPT: not a Kestrion 3 replay" "$work/error" || fail "no clear message: $(cat "$work/error")"
echo "replay: OK"
