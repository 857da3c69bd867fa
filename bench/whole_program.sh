#!/usr/bin/env bash
# The whole program, fed on standard input, drawing into a window of its own
# X server: catalogue row 5 (Peano), 10 passes, segment length 1, fast mode,
# then Escape at the console key. Prints the elapsed time and the peak
# resident size reported by /usr/bin/time -v.
#
# Usage: bench/whole_program.sh [path/to/fraktale]   (default: build-bench/fraktale)
# Environment: LIMIT_S  longest the program may run (default 900 s)
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-$ROOT/build-bench/fraktale}
LIMIT_S=${LIMIT_S:-900}

[ -x "$BIN" ] || { echo "no program at $BIN (build it first)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb not found" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/whole_program.XXXXXX")
xpid=""

stop_x() {
    [ -n "$xpid" ] || return 0
    kill "$xpid" 2>/dev/null
    for _ in $(seq 1 50); do
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
    xpid=""
}
cleanup() {
    stop_x
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A free display between 300 and 900; a few tries in case one is taken
# between the look and the start.
display=""
for _ in $(seq 1 10); do
    n=$((300 + RANDOM % 601))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xpid=$!
    # Up to 10 s for the server's socket.
    for _ in $(seq 1 100); do
        [ -S "/tmp/.X11-unix/X$n" ] && break
        kill -0 "$xpid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$xpid" 2>/dev/null; then
        display=":$n"
        break
    fi
    stop_x
done
[ -n "$display" ] || { echo "could not start Xvfb" >&2; cat "$work/xvfb.log" >&2; exit 1; }

echo "display $display (Xvfb pid $xpid), program $BIN"
echo "input: 1 / 5 / 10 / 1 / n / Escape"
printf '1\n5\n10\n1\nn\n\x1b' |
    DISPLAY=$display timeout -k 10 "$LIMIT_S" /usr/bin/time -v -o "$work/time.txt" "$BIN" \
        >"$work/stdout.txt" 2>"$work/stderr.txt"
rc=$?

stop_x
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
fi
exit "$rc"
