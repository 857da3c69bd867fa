#!/bin/sh
# Prints the table (docs/fit.md) of the answers that make each catalogue figure fit
# a 1920x1080 and a 1366x768 screen: for every number of passes, the largest
# segment length whose drawing from the middle (as in the window) stays on the
# screen, as `fraktale --measure` finds it with exact passes of the turtle.
#
#   sh scripts/tabela_dopasowania.sh [path to fraktale]   (default build-run/fraktale)
set -eu

bin=${1:-build-run/fraktale}
[ -x "$bin" ] || { echo "tabela_dopasowania.sh: no program at $bin (build it with ./run.sh)" >&2; exit 1; }

names="Sierpinski triangle|Koch snowflake|Hilbert curve|Moore curve|Peano curve|Heighway dragon|Levy dragon|pentadendrite|tree 1|tree 2|our own figure|hidden row 12"

# One cell: "passes: length" for every count of passes that fits at all.
cell() {  # row, size
  out="" n=1
  while :; do
    m=$("$bin" --preset="$1" --passes="$n" --size="$2" --measure 2>/dev/null) || break
    l=$(printf '%s\n' "$m" | sed -n 's/^od srodka: //p')
    case $l in
      zadna) break ;;
      kazda) l="any" ;;
    esac
    out="$out${out:+, }$n: $l"
    n=$((n + 1))
  done
  printf '%s' "${out:-none}"
}

echo "| row | figure | 1920x1080 (passes: largest length) | 1366x768 (passes: largest length) |"
echo "|---:|---|---|---|"
row=1
while [ "$row" -le 12 ]; do
  name=$(printf '%s\n' "$names" | cut -d'|' -f"$row")
  echo "| $row | $name | $(cell "$row" 1920x1080) | $(cell "$row" 1366x768) |"
  row=$((row + 1))
done
