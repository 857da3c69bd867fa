#!/usr/bin/env bash
# The whole program, fed on standard input, drawing into a window of its own
# X server: by default catalogue row 5 (Peano), 10 passes, segment length 1,
# fast mode, then Escape at the console key. Prints the elapsed time and the
# peak resident size reported by /usr/bin/time -v.
#
# Usage: bench/whole_program.sh [path/to/fraktale [ANSWERS ...]]
#   (default program: build-bench/fraktale). Each ANSWERS is one run: the
#   dialogue's answers separated by blanks, each sent as a line, then Escape;
#   for example '2 F 1 F F[+F[-F]F 45 12 1 n'. Default: '1 5 10 1 n'.
# Environment: LIMIT_S  longest one run may take (default 900 s)
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$ROOT/build-bench/fraktale}
[ $# -gt 0 ] && shift
[ $# -eq 0 ] && set -- '1 5 10 1 n'
LIMIT_S=${LIMIT_S:-900}

[ -x "$BIN" ] || { echo "no program at $BIN (build it first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found" >&2; exit 2; }

# The rest runs on an X server of its own (tests/xserver.py starts and stops it).
if [ -z "${WHOLE_PROGRAM_ON_X:-}" ]; then
    WHOLE_PROGRAM_ON_X=1 exec /usr/bin/python3 "$ROOT/tests/xserver.py" --size 1920x1080 -- bash "$0" "$BIN" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/whole_program.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

echo "display $DISPLAY, program $BIN"
status=0
set -f  # answers such as F[+F] are words, not file patterns
for answers in "$@"; do
    echo
    echo "input: $answers / Escape"
    # shellcheck disable=SC2086  # the answers are meant to be split
    { printf '%s\n' $answers; printf '\033'; } |
        timeout -k 10 "$LIMIT_S" /usr/bin/time -v -o "$work/time.txt" "$BIN" \
            >"$work/stdout.txt" 2>"$work/stderr.txt"
    rc=$?
    echo "exit status $rc"
    if [ -s "$work/time.txt" ]; then
        grep -E 'Elapsed \(wall clock\)|Maximum resident set size|User time|System time|Percent of CPU' "$work/time.txt" |
            sed 's/^[[:space:]]*//'
    else
        echo "no report from /usr/bin/time" >&2
    fi
    if [ "$rc" -ne 0 ]; then
        echo "--- stderr of the program (tail) ---" >&2
        tail -c 2000 "$work/stderr.txt" >&2
        status=$rc
    fi
    rm -f "$work/time.txt"
done
exit "$status"
