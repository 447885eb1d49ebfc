#!/bin/sh
# Command lines the game must refuse (exit 2 with a reason) or run, and the folders a run
# leaves behind. Usage: command_line.sh <rigsmith binary>
set -u
bin="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect <exit code> <fragment of stderr or stdout> <arguments...>
expect() {
    code="$1"; fragment="$2"; shift 2
    out=$(HOME="$work/home" XDG_CONFIG_HOME= XDG_DATA_HOME= RIGSMITH_CONFIG_DIR= \
          RIGSMITH_DATA_DIR= timeout 60 "$bin" "$@" 2>&1)
    got=$?
    if [ "$got" -ne "$code" ] || ! printf '%s' "$out" | grep -qF -- "$fragment"; then
        echo "FAIL: rigsmith $* -> exit $got (expected $code, output containing '$fragment'):"
        printf '%s\n' "$out" | tail -n 5
        failed=1
    fi
}

expect 2 "--frames needs a whole number" --headless --frames 99999999999999999999999
expect 2 "--frames needs a whole number" --headless --frames 100000001
expect 2 "--frames needs a whole number" --headless --frames -1
expect 2 "--frames needs a whole number" --headless --frames 12x
expect 2 "--frames needs a whole number" --headless --frames ""
expect 2 "--seconds needs a number" --headless --seconds nan
expect 2 "--seconds needs a number" --headless --seconds inf
expect 2 "--seconds needs a number" --headless --seconds 1e400
expect 2 "--seconds needs a number" --headless --seconds 1e300
expect 2 "--seconds needs a number" --headless --seconds -0.5
expect 2 "--data-dir needs a non-empty path" --headless --frames 1 --data-dir ""
expect 2 "--scenario needs a non-empty path" --scenario ""
expect 2 "--screenshot needs a non-empty path" --screenshot ""
expect 2 "missing value after --frames" --frames
expect 2 "not a file" --headless --scenario "$work" --data-dir "$work/d0"
expect 2 "not a file" --headless --scenario /dev/zero --data-dir "$work/d0"

# A run with its own data folder creates that folder and nothing in the home folder.
expect 0 "ran 2 frames" --headless --frames 2 --seconds 0.5 --data-dir "$work/data"
if [ -e "$work/home" ]; then
    echo "FAIL: a run with --data-dir created $(find "$work/home" | head -n 3)"
    failed=1
fi

# A run that asks to take everything down itself at the end (as the leak-checked builds do)
# ends the same way as one that leaves it to the system.
export RIGSMITH_FULL_TEARDOWN=1
expect 0 "ran 1 frames" --headless --frames 1 --data-dir "$work/data-teardown"
unset RIGSMITH_FULL_TEARDOWN
exit $failed
