#!/usr/bin/env bash
# Builds Kestrion 3 and starts it (./make.sh play) or builds and runs every test (./make.sh test).
set -euo pipefail
cd "$(dirname "$0")"
JOBS=$(nproc 2>/dev/null || echo 2)

# On a fresh machine the compilers and libraries may be missing: install them once.
ensure_tools() {
    local missing=()
    command -v cmake >/dev/null || missing+=(cmake)
    command -v g++ >/dev/null || missing+=(g++)
    [ -e /usr/include/ncursesw/curses.h ] || [ -e /usr/include/curses.h ] || missing+=(libncurses-dev)
    if [ "${1:-}" = test ]; then
        [ -e /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
        [ -e /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
        command -v tmux >/dev/null || missing+=(tmux)
        command -v clang++ >/dev/null || missing+=(clang)
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        echo "Installing ${missing[*]} ..."
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

build() { # dir, extra cmake arguments...
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

# The level decoder and the deciphering path under libFuzzer (clang) for a fixed 30 seconds,
# starting from the encoded built-in levels; a crash or a failed check fails the run.
fuzz_levels() {
    cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DKS3_FUZZ=ON -DKS3_TESTS=OFF -DKS3_BENCH=OFF >/dev/null
    cmake --build build-fuzz -j "$JOBS" --target level_fuzz level_fuzz_seeds
    local seeds=build-fuzz/fuzz-seeds corpus=build-fuzz/fuzz-corpus
    rm -rf "$seeds"
    mkdir -p "$seeds" "$corpus"
    ./build-fuzz/tests/fuzz/level_fuzz_seeds "$seeds"
    ./build-fuzz/tests/fuzz/level_fuzz -max_total_time=30 -max_len=8192 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/ "$corpus" "$seeds"
}

case "${1:-}" in
play)
    ensure_tools play
    build build -DKS3_TESTS=OFF -DKS3_BENCH=OFF >/dev/null
    exec ./build/kestrion3
    ;;
test)
    ensure_tools test
    build build
    ctest --test-dir build -j "$JOBS" --output-on-failure
    # The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
    build build-asan -DKS3_SANITIZE=ON -DKS3_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -j "$JOBS" --output-on-failure
    fuzz_levels
    ;;
*)
    echo "usage: ./make.sh play | ./make.sh test" >&2
    exit 2
    ;;
esac
