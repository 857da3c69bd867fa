#!/bin/sh
# The table of the answers that fit the screen (docs/fit.md) is what the
# program computes now: every line the script prints stands in it as it is.
#
#   sh tests/wiersz/tabela_dopasowania.sh REPOSITORY PROGRAM
set -eu
root=$1 bin=$2
table=$(sh "$root/scripts/tabela_dopasowania.sh" "$bin")
status=0
printf '%s\n' "$table" > "${TMPDIR:-/tmp}/fraktale-tabela.$$"
while IFS= read -r line; do
  if ! grep -qxF -- "$line" "$root/docs/fit.md"; then
    echo "docs/fit.md lacks (or has another) line: $line" >&2
    status=1
  fi
done < "${TMPDIR:-/tmp}/fraktale-tabela.$$"
rm -f "${TMPDIR:-/tmp}/fraktale-tabela.$$"
[ "$status" -eq 0 ] && echo "docs/fit.md's table is current (sh scripts/tabela_dopasowania.sh regenerates it)"
exit "$status"
