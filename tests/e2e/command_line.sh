#!/usr/bin/env bash
# The game from a shell, without a terminal: --help and --version print and end with exit code 0,
# a wrong option or argument prints the usage to standard error and ends with 2, and nothing of
# it touches a terminal. Then `cmake --install` of the game's build folder into a scratch prefix:
# the binary and a manual page that formats without warnings.
set -euo pipefail
game=$(readlink -f "$1")
build=$(dirname "$game")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL: $1" >&2
    exit 1
}

run() { # arguments...; sets code, out, err
    code=0
    "$game" "$@" </dev/null >"$work/out" 2>"$work/err" || code=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

run --help
[ "$code" = 0 ] || fail "--help exits with $code: $err"
[ -z "$err" ] || fail "--help writes to standard error: $err"
[[ "$out" == "Usage: kestrion3 [OPTION]"* ]] || fail "--help prints no usage: $out"
grep -qF -- "--version" "$work/out" || fail "--help does not name --version"
if grep -q $'\e' "$work/out"; then fail "--help sends terminal controls"; fi
help=$out

# Output that cannot be written is an error a script can see.
code=0
"$game" --help </dev/null >/dev/full 2>/dev/null || code=$?
[ "$code" = 1 ] || fail "--help into a full disk exits with $code"

run -h
if [ "$code" != 0 ] || [ "$out" != "$help" ]; then fail "-h differs from --help"; fi

run --version
[ "$code" = 0 ] || fail "--version exits with $code: $err"
[[ "$out" =~ ^kestrion3\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version prints '$out'"
version=${out#kestrion3 }

for wrong in --frobnicate -q level1; do
    run "$wrong"
    [ "$code" = 2 ] || fail "$wrong exits with $code"
    [ -z "$out" ] || fail "$wrong writes to standard output: $out"
    [[ "$err" == "kestrion3: "*"'$wrong'"*"Usage: kestrion3 [OPTION]"* ]] ||
        fail "$wrong does not show the usage on standard error: $err"
done
# No options files were written: the game never started.
left=$(find "$work" -mindepth 1 ! -name out ! -name err)
[ -z "$left" ] || fail "files left: $left"

# Installing.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
installed="$work/prefix/bin/kestrion3"
[ -x "$installed" ] || fail "no bin/kestrion3 installed: $(cat "$work/install.log")"
[ "$("$installed" --version)" = "kestrion3 $version" ] || fail "the installed game differs"
page="$work/prefix/share/man/man6/kestrion3.6"
[ -f "$page" ] || fail "no manual page installed: $(cat "$work/install.log")"
LC_ALL=C.UTF-8 groff -t -man -Tutf8 -ww "$page" >"$work/page.txt" 2>"$work/page.err" ||
    fail "the manual page does not format"
[ ! -s "$work/page.err" ] || fail "the manual page formats with warnings: $(cat "$work/page.err")"
# The text as read, on one line: no overstrikes, one blank between words.
text=$(sed 's/.\x08//g' "$work/page.txt" | tr -s ' \n' '  ')
for expected in "kestrion3 - text-mode arena game" "Kestrion 3 $version" KS3.OPT KS3.HIS KS3.TMP \
    "80 columns by 50 rows" "--version" "TERM" "EXIT STATUS"; do
    grep -qF -- "$expected" <<<"$text" || fail "the manual page lacks '$expected'"
done
echo "ok"
