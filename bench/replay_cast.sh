#!/usr/bin/env bash
# How fast a replay converts into an asciicast file: the simulator records matches of two hard
# computers with the shop, and kestrion3 --replay --cast converts each; one line per match with
# its playing time (the last event's time), the conversion's wall time and the sizes.
#   bench/replay_cast.sh [BUILD_DIR] [MATCHES]
set -euo pipefail
build=${1:-build}
matches=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/kestrion3-sim" --shop --levels "Level 1 ,Level 4 ,Level 7 " --count "$matches" \
    --max-ticks 6000 --record "$work" >/dev/null
for replay in "$work"/*.ks3r; do
    start=$(date +%s.%N)
    "$build/kestrion3" --replay "$replay" --cast "$work/out.cast" </dev/null >/dev/null
    end=$(date +%s.%N)
    played=$(tail -n 1 "$work/out.cast" | sed -E 's/^\[([0-9.]+),.*/\1/')
    echo "$(basename "$replay"): played ${played} s, converted in $(awk "BEGIN { print $end - $start }") s," \
        "replay $(wc -c <"$replay") bytes, cast $(wc -c <"$work/out.cast") bytes"
done
