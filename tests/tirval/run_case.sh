#!/usr/bin/env bash
# Runs tirval once as a user meets it and compares what it did with what the
# case expects, byte for byte.
#
#   run_case.sh TIRVAL CASE_FOLDER DATA_FOLDER [TTY_FEEDER]
#
# A case folder holds:
#   stdin             the typed lines (absent: standard input is empty)
#   given/            files put into the fresh working folder first
#   setup             optional bash, sourced in the working folder before the
#                     run; it may set RUN_AS_NOBODY=1, STDIN=<file>,
#                     STDOUT=<file> (standard output goes there instead of
#                     being compared), CLOSED_STREAM=stdin, stdout or stderr
#                     (that stream is closed when the program starts, and
#                     what it would carry counts as empty) or
#                     PROGRAM=<file>, and may use $TIRVAL,
#                     $CASE, $DATA, $WORK, $SCRATCH and $TTY_FEEDER (the
#                     program that serves a file through a pseudo-terminal,
#                     empty when not given)
#   check             optional bash, sourced in the working folder after the run
#   expected/status   the exit status
#   expected/stdout   standard output
#   expected/stderr   standard error, with @WORK@ for the working folder
#                     (absent: standard error must be empty)
#   expected/tirvalout.txt  the output file afterwards, or
#   expected/no-tirvalout   when no output file may exist afterwards
#                     (neither: the check script looks at what stands there)
# A case that needs the real USGS files of DATA_FOLDER is skipped (77) when
# that folder is missing.
set -u

TIRVAL=$1
CASE=$(cd "$2" && pwd -P)
DATA=$3
TTY_FEEDER=${4:-}

WORK=$(cd "$(mktemp -d)" && pwd -P)
SCRATCH=$(mktemp -d)
cleanup() {
    chmod -R u+rwX "$WORK" 2>/dev/null
    rm -rf "$WORK" "$SCRATCH"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    failed=1
}

if [ -d "$CASE/given" ]; then
    cp -a "$CASE/given/." "$WORK/"
fi
STDIN=/dev/null
if [ -f "$CASE/stdin" ]; then
    STDIN=$CASE/stdin
fi
PROGRAM=$TIRVAL
RUN_AS_NOBODY=0
STDOUT=
CLOSED_STREAM=

cd "$WORK" || exit 1
if [ -f "$CASE/setup" ]; then
    # shellcheck source=/dev/null
    source "$CASE/setup" || { echo "setup of the case failed"; exit 1; }
fi

: >"$SCRATCH/stdout"
: >"$SCRATCH/stderr"
if [ -z "$STDOUT" ]; then
    STDOUT=$SCRATCH/stdout
fi

# Runs the command with the three standard streams of the case, one of them
# closed when the case asks for it.
run_with_streams() {
    case "$CLOSED_STREAM" in
    stdin) "$@" <&- >"$STDOUT" 2>"$SCRATCH/stderr" ;;
    stdout) "$@" <"$STDIN" >&- 2>"$SCRATCH/stderr" ;;
    stderr) "$@" <"$STDIN" >"$STDOUT" 2>&- ;;
    "") "$@" <"$STDIN" >"$STDOUT" 2>"$SCRATCH/stderr" ;;
    *)
        echo "unknown CLOSED_STREAM: $CLOSED_STREAM"
        exit 1
        ;;
    esac
}
if [ "$RUN_AS_NOBODY" = 1 ]; then
    # The build folder may lie where nobody cannot reach it, so the
    # unprivileged user runs a copy.
    mkdir "$SCRATCH/bin"
    cp "$PROGRAM" "$SCRATCH/bin/tirval"
    chmod 755 "$SCRATCH" "$SCRATCH/bin"
    PROGRAM=$SCRATCH/bin/tirval
    run_with_streams setpriv --reuid=nobody --regid=nogroup --clear-groups "$PROGRAM"
else
    run_with_streams "$PROGRAM"
fi
status=$?
cd "$WORK" || exit 1

failed=0
expected_status=$(cat "$CASE/expected/status")
[ "$status" = "$expected_status" ] || fail "exit status $status, expected $expected_status"

if ! cmp -s "$CASE/expected/stdout" "$SCRATCH/stdout"; then
    fail "standard output differs (expected, then actual, with cat -A):"
    cat -A "$CASE/expected/stdout"
    echo "----"
    cat -A "$SCRATCH/stdout"
fi

if [ -f "$CASE/expected/stderr" ]; then
    sed "s|@WORK@|$WORK|g" "$CASE/expected/stderr" >"$SCRATCH/expected-stderr"
else
    : >"$SCRATCH/expected-stderr"
fi
if ! cmp -s "$SCRATCH/expected-stderr" "$SCRATCH/stderr"; then
    fail "standard error differs (expected, then actual):"
    cat -A "$SCRATCH/expected-stderr"
    echo "----"
    cat -A "$SCRATCH/stderr"
fi

if [ -f "$CASE/expected/tirvalout.txt" ]; then
    if [ ! -f "$WORK/tirvalout.txt" ]; then
        fail "tirvalout.txt is missing"
    elif ! cmp -s "$CASE/expected/tirvalout.txt" "$WORK/tirvalout.txt"; then
        fail "tirvalout.txt differs:"
        diff <(cat -A "$CASE/expected/tirvalout.txt") <(cat -A "$WORK/tirvalout.txt") | head -40
    fi
elif [ -f "$CASE/expected/no-tirvalout" ]; then
    if [ -e "$WORK/tirvalout.txt" ] || [ -L "$WORK/tirvalout.txt" ]; then
        fail "tirvalout.txt exists but may not"
    fi
elif [ ! -f "$CASE/check" ]; then
    fail "the case expects nothing of tirvalout.txt"
fi

if [ -f "$CASE/check" ]; then
    # shellcheck source=/dev/null
    source "$CASE/check"
fi

if [ "$failed" = 0 ]; then
    echo "PASS: $(basename "$CASE")"
fi
exit "$failed"
