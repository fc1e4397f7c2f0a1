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
    ;;
*)
    echo "usage: ./make.sh play | ./make.sh test" >&2
    exit 2
    ;;
esac
