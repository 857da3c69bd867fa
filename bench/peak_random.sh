#!/usr/bin/env bash
# The whole command line's peak resident set on every case of the benchmark's
# random set: each case's options (from bench_fraktale --random-commands) run
# under /usr/bin/time -v, writing a PNG to a scratch folder. Prints one table
# row a case: seed, elapsed seconds, peak MiB (KiB over 1024), exit status.
#
# Usage: bench/peak_random.sh [path/to/build [N]]
#   (default build folder: build; N cases, default 24)
# Environment: PIN=CPU  run each case on that processor (taskset)
set -u

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
ILE=${2:-24}
[ -x "$BUILD/fraktale" ] || { echo "no program at $BUILD/fraktale (build it first)" >&2; exit 2; }
[ -x "$BUILD/bench/bench_fraktale" ] || { echo "no benchmark at $BUILD/bench/bench_fraktale" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/peak_random.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

przypnij=()
[ -n "${PIN:-}" ] && przypnij=(taskset -c "$PIN")

echo "| seed | elapsed s | peak MiB | exit |"
echo "|---:|---:|---:|---:|"
najwiecej=0
"$BUILD/bench/bench_fraktale" --random-commands="$ILE" > "$work/cases" || exit 2
while IFS=$'\t' read -r ziarno opcje; do
    eval "set -- $opcje"
    "${przypnij[@]}" /usr/bin/time -v -o "$work/time" "$BUILD/fraktale" "$@" -o "$work/out.png" \
        > /dev/null 2> "$work/err" < /dev/null
    kod=$?
    kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
    czas=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
    sek=$(echo "$czas" | awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; print s }')
    printf '| %s | %s | %.1f | %s |\n' "$ziarno" "$sek" "$(echo "$kib / 1024" | bc -l)" "$kod"
    [ "$kib" -gt "$najwiecej" ] && najwiecej=$kib
done < "$work/cases"
printf 'largest peak: %.1f MiB\n' "$(echo "$najwiecej / 1024" | bc -l)"
