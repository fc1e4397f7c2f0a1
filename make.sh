#!/usr/bin/env bash
# Builds Kestrion 3 and starts it (./make.sh play) or builds and runs every test (./make.sh test).
#
#   play  builds build-play/ (no tests) and starts the game in the directory make.sh was called
#         from, so that KS3.OPT and KS3.HIS are kept there; options after "play" go to the game.
#   web   builds the game for the browser (Emscripten) and its page into build-web/site/, a
#         static site; "web --serve" then serves it on 127.0.0.1 (port 8080, or the one given
#         after --serve) for trying it.
#   test  four stages, each in a build folder of its own and with its options set explicitly:
#         tests (build/), the tests and the simulator under AddressSanitizer and
#         UndefinedBehaviorSanitizer with the portable paths in place of the SSE2 ones
#         (build-asan/), fuzzing (build-fuzz/), and the site tested in headless Chromium
#         (build-web/). Everything they print goes to log files in their folders; the run ends
#         with one line per stage, and shows the log lines of what failed.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")"
root=$PWD
JOBS=$(nproc 2>/dev/null || echo 2)
FUZZ_SECONDS=20

# On a fresh machine the compilers and libraries may be missing: install them once.
ensure_tools() {
    local missing=()
    command -v cmake >/dev/null || missing+=(cmake)
    command -v g++ >/dev/null || missing+=(g++)
    [ -e /usr/include/ncursesw/curses.h ] || [ -e /usr/include/curses.h ] || missing+=(libncurses-dev)
    if [ "${1:-}" = test ] || [ "${1:-}" = web ]; then
        command -v emcc >/dev/null || missing+=(emscripten)
        [ -e /usr/share/nodejs/acorn ] || missing+=(node-acorn)
        command -v node >/dev/null || missing+=(nodejs)
        command -v npm >/dev/null || missing+=(npm)
    fi
    if [ "${1:-}" = test ]; then
        command -v chromium >/dev/null || missing+=(chromium)
        [ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
        [ -e /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
        command -v tmux >/dev/null || missing+=(tmux)
        command -v clang++ >/dev/null || missing+=(clang)
        command -v clang-format >/dev/null || missing+=(clang-format)
        command -v python3 >/dev/null || missing+=(python3)
        command -v groff >/dev/null || missing+=(groff-base)
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        echo "Installing ${missing[*]} ..."
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

# Configures and builds a folder (all its targets, or the one given), all output into its
# build.log. Returns cmake's status.
build() { # dir, target or "", cmake arguments...
    local dir=$1 target=$2
    shift 2
    mkdir -p "$dir"
    {
        cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
            cmake --build "$dir" -j "$JOBS" ${target:+--target "$target"}
    } >"$dir/build.log" 2>&1
}

# Shows what went wrong in a log: the lines from the first match of pattern on (at most 120 of
# them), or the last 40 lines when nothing matches.
show_log() { # log, what, pattern
    local log=$1 first
    echo "---- $2 ($log, $(wc -l <"$log") lines):"
    first=$(grep -n -m1 -E "$3" "$log" | cut -d: -f1 || true)
    if [ -n "$first" ]; then sed -n "${first},$((first + 119))p" "$log"; else tail -40 "$log"; fi
    echo "---- end of $2"
}

show_build_failure() { # dir
    show_log "$1/build.log" "the failed build" 'error:|CMake Error|undefined reference'
}

# Of a ctest log: the output of each test that did not pass, and ctest's list of them.
show_failed_tests() { # log
    echo "---- failed tests ($1):"
    awk '/^ *[0-9]+\/[0-9]+ Test +#/ { shown = /\*\*\*|Not Run/ }
         /^[0-9]+% tests passed/ { shown = 0 }
         /^The following tests FAILED:/ { shown = 1 }
         /^Errors while running CTest/ { shown = 0 }
         shown' "$1" | sed -n 1,300p
    echo "---- end of the failed tests"
}

# ctest over a build folder into its ctest.log. Sets tests_line (ctest's own verdict, e.g.
# "100% tests passed, 0 tests failed out of 275", printed here for whoever reads the run) and
# tests_counts ("275 tests", "275 tests, 3 failed" or "no tests"). Fails when a test fails or
# when no tests are found.
run_ctest() { # dir, environment assignments...
    local dir=$1 log=$1/ctest.log status=0
    shift
    env "$@" ctest --test-dir "$dir" -j "$JOBS" --output-on-failure --no-tests=error >"$log" 2>&1 ||
        status=$?
    tests_line=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1 || true)
    local total failures
    total=$(sed -nE 's/.* out of ([0-9]+)$/\1/p' <<<"$tests_line")
    failures=$(sed -nE 's/.* ([0-9]+) tests? failed out of .*/\1/p' <<<"$tests_line")
    tests_counts="${total:-no} tests"
    [ "${failures:-0}" = 0 ] || tests_counts="$tests_counts, $failures failed"
    if [ -n "$tests_line" ]; then
        echo "$tests_line"
        [ "$status" = 0 ] || show_failed_tests "$log"
    elif grep -q "No tests were found" "$log"; then
        echo "No tests were found in $dir"
    elif [ "$status" != 0 ]; then
        show_log "$log" "ctest" 'Error|error'
    fi
    return "$status"
}

summaries=()
failed=0
# Records a stage's line: name, passed or failed, what it did, seconds, logs.
summary() {
    summaries+=("$(printf '%-16s %-7s %s in %d s (%s)' "$1" "$2" "$3" "$4" "$5")")
    [ "$2" = passed ] || failed=1
}

stage_tests() {
    local start=$SECONDS verdict=passed
    echo "tests: building build/ and running its tests ..."
    if ! build build "" -DKS3_TESTS=ON -DKS3_BENCH=ON -DKS3_SIM=OFF -DKS3_SANITIZE=OFF -DKS3_FUZZ=OFF \
        -DKS3_PORTABLE=OFF; then
        show_build_failure build
        summary tests failed "the build" $((SECONDS - start)) build/build.log
        return
    fi
    run_ctest build || verdict=failed
    summary tests "$verdict" "$tests_counts" $((SECONDS - start)) build/ctest.log
}

# Computer players on every built-in level with the longest worms, which enter the arena still
# growing, in four runs side by side (one per starting length).
SIM_LEVELS="Level 1 ,Level 2 ,Level 3 ,Level 4 ,Level 5 ,Level 6 ,Level 7 ,Level 8 ,Level 9 ,Level 10,Level 11"
SIM_LEVELS_PER_LENGTH=75

run_simulator() { # sets sim_levels; fails when a run fails or plays no level
    local sim=build-asan/bench/kestrion3-sim length pids=() status=0 log
    sim_levels=0
    for length in 97 98 99 100; do
        # In a group of its own, so that the shell's note of an abort goes to the log too.
        {
            ASAN_OPTIONS=detect_leaks=1 "$sim" --players 2 --length "$length" --goal 1000 \
                --count "$SIM_LEVELS_PER_LENGTH" --seed "$length" --max-ticks 5000 \
                --levels "$SIM_LEVELS"
        } >"build-asan/sim-length-$length.log" 2>&1 &
        pids+=($!)
    done
    for length in 97 98 99 100; do
        log=build-asan/sim-length-$length.log
        if ! wait "${pids[0]}"; then
            status=1
            show_log "$log" "the simulator with worms of length $length" \
                '==[0-9]+==ERROR|runtime error|Assertion|terminate'
        fi
        pids=("${pids[@]:1}")
        sim_levels=$((sim_levels + $(grep -c '^level=' "$log" || true)))
    done
    [ "$sim_levels" -gt 0 ] || {
        echo "The simulator played no level"
        status=1
    }
    return "$status"
}

stage_sanitizer() {
    local start=$SECONDS verdict=passed
    echo "sanitizer tests: building build-asan/ and running its tests and the simulator ..."
    # Built with the portable paths in place of the SSE2 ones, so that each is tested by a stage.
    if ! build build-asan "" -DKS3_TESTS=ON -DKS3_BENCH=OFF -DKS3_SIM=ON -DKS3_SANITIZE=ON -DKS3_FUZZ=OFF \
        -DKS3_PORTABLE=ON; then
        show_build_failure build-asan
        summary "sanitizer tests" failed "the build" $((SECONDS - start)) build-asan/build.log
        return
    fi
    run_ctest build-asan ASAN_OPTIONS=detect_leaks=1 || verdict=failed
    local what=$tests_counts
    run_simulator || verdict=failed
    what="$what, $sim_levels simulated levels with worms of length 97-100"
    summary "sanitizer tests" "$verdict" "$what" $((SECONDS - start)) \
        "build-asan/ctest.log, build-asan/sim-length-*.log"
}

# Each fuzz target under libFuzzer (clang) for a fixed time from its seeds and the corpus kept
# from earlier runs; a crash or a failed check fails the stage.
FUZZ_TARGETS=(level_decode_fuzz:level:8192 level_fuzz:level:8192 options_fuzz:options:4096
    hiscore_fuzz:hiscore:1024 replay_fuzz:replay:8192)

stage_fuzz() {
    local start=$SECONDS verdict=passed entry target seeds maxlen log runs speed total=0 rates=
    echo "fuzzing: building build-fuzz/ and running each target for $FUZZ_SECONDS s ..."
    if ! build build-fuzz fuzz_all -DCMAKE_CXX_COMPILER=clang++ -DKS3_FUZZ=ON -DKS3_TESTS=OFF \
        -DKS3_BENCH=OFF -DKS3_SIM=OFF -DKS3_SANITIZE=OFF -DKS3_PORTABLE=OFF; then
        show_build_failure build-fuzz
        summary fuzzing failed "the build" $((SECONDS - start)) build-fuzz/build.log
        return
    fi
    rm -rf build-fuzz/seeds
    if ! ./build-fuzz/tests/fuzz/fuzz_seeds build-fuzz/seeds >build-fuzz/seeds.log 2>&1; then
        show_log build-fuzz/seeds.log "writing the seeds" '.'
        summary fuzzing failed "writing the seeds" $((SECONDS - start)) build-fuzz/seeds.log
        return
    fi
    for entry in "${FUZZ_TARGETS[@]}"; do
        IFS=: read -r target seeds maxlen <<<"$entry"
        log=build-fuzz/$target.log
        mkdir -p "build-fuzz/corpus/$target"
        if ! "./build-fuzz/tests/fuzz/$target" -max_total_time="$FUZZ_SECONDS" -max_len="$maxlen" \
            -print_final_stats=1 -artifact_prefix="build-fuzz/$target-" \
            "build-fuzz/corpus/$target" "build-fuzz/seeds/$seeds" >"$log" 2>&1; then
            verdict=failed
            show_log "$log" "$target" \
                '==[0-9]+==ERROR|fuzz check failed|deadly signal|runtime error|Assertion'
        fi
        runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log")
        speed=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)/\1/p' "$log")
        if [ "${runs:-0}" = 0 ]; then
            echo "$target ran no input ($log)"
            verdict=failed
        fi
        total=$((total + ${runs:-0}))
        rates+="${rates:+, }${target%_fuzz} ${runs:-?} (${speed:-?}/s)"
    done
    local what="${#FUZZ_TARGETS[@]} targets, $total inputs: $rates"
    summary fuzzing "$verdict" "$what" $((SECONDS - start)) "build-fuzz/*_fuzz.log"
}

# ---- The web platform -------------------------------------------------------------------------

# Emscripten's optimizer needs the JavaScript parser Debian keeps there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The page's npm packages (the terminal emulator, and puppeteer-core for the tests), as the
# committed package-lock.json has them; installed again when the lock file changed.
ensure_web_packages() { # log
    if [ -e web/node_modules/.package-lock.json ] &&
        [ ! web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
        return 0
    fi
    (cd web && npm ci --no-audit --no-fund) >"$1" 2>&1
}

# Configures build-web/ with Emscripten and builds the site, all output into its build.log.
build_web() {
    mkdir -p build-web
    {
        emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release &&
            cmake --build build-web -j "$JOBS"
    } >build-web/build.log 2>&1
}

# The site's size in bytes.
site_bytes() {
    find build-web/site -type f -printf '%s\n' | awk '{ total += $1 } END { print total + 0 }'
}

# Builds the site; says where it is. Fails with the log shown.
make_site() {
    mkdir -p build-web
    if ! ensure_web_packages build-web/npm.log; then
        show_log build-web/npm.log "npm ci" 'ERR|error'
        return 1
    fi
    if ! build_web; then
        show_build_failure build-web
        return 1
    fi
}

# The site tested in headless Chromium against the memory platform's screens (the memory
# platform's program comes from build/, which the tests stage has built).
stage_web() {
    local start=$SECONDS verdict=passed log=build-web/browser.log
    echo "web: building build-web/site/ and testing it in headless Chromium ..."
    if ! make_site; then
        summary web failed "the build of the site" $((SECONDS - start)) build-web/build.log
        return
    fi
    if [ ! -x build/tests/ks3_memory_screen ]; then
        mkdir -p build
        if ! {
            cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKS3_TESTS=ON -DKS3_BENCH=ON \
                -DKS3_SIM=OFF -DKS3_SANITIZE=OFF -DKS3_FUZZ=OFF &&
                cmake --build build -j "$JOBS" --target ks3_memory_screen
        } >build-web/memory_screen.log 2>&1; then
            show_log build-web/memory_screen.log "the failed build" 'error:|CMake Error'
            summary web failed "the build of ks3_memory_screen" $((SECONDS - start)) \
                build-web/memory_screen.log
            return
        fi
    fi
    node tests/console/web/browser_test.mjs build-web/site build/tests/ks3_memory_screen >"$log" 2>&1 ||
        verdict=failed
    local counts
    counts=$(grep -E '^[0-9]+ browser checks' "$log" | tail -1 || true)
    if [ "$verdict" = failed ] || [ -z "$counts" ]; then
        verdict=failed
        show_log "$log" "the browser checks" '^FAIL|Error'
    fi
    summary web "$verdict" "${counts:-the browser checks did not run}, site of $(site_bytes) bytes" \
        $((SECONDS - start)) "$log"
}

case "${1:-}" in
web)
    ensure_tools web
    echo "Building build-web/site/ ..."
    make_site || exit 1
    echo "The site is in build-web/site/ ($(site_bytes) bytes); any static web server can host it."
    if [ "${2:-}" = --serve ]; then
        exec node web/serve.mjs build-web/site "${3:-8080}"
    fi
    ;;
play)
    ensure_tools play
    echo "Building build-play/ ..."
    if ! build build-play "" -DKS3_TESTS=OFF -DKS3_BENCH=OFF -DKS3_SIM=OFF -DKS3_SANITIZE=OFF -DKS3_FUZZ=OFF \
        -DKS3_PORTABLE=OFF; then
        show_build_failure build-play
        exit 1
    fi
    cd "$caller"
    exec "$root/build-play/kestrion3" "${@:2}"
    ;;
test)
    ensure_tools test
    stage_tests
    stage_sanitizer
    stage_fuzz
    stage_web
    echo
    for line in "${summaries[@]}"; do echo "$line"; done
    exit "$failed"
    ;;
*)
    echo "usage: ./make.sh play [GAME OPTION] | ./make.sh web [--serve [PORT]] | ./make.sh test" >&2
    exit 2
    ;;
esac
