#!/bin/sh
# The manual page is well formed (groff finds nothing to warn about, man's
# index reads its NAME line), carries the program's version, and it and the
# README's option table name every option the program's --help lists.
#
#   sh tests/wiersz/podrecznik.sh REPOSITORY PROGRAM PAGE
set -eu
root=$1 bin=$2 page=$3
status=0
bad() { echo "$*" >&2; status=1; }

warnings=$(groff -man -ww -z "$page" 2>&1) || bad "groff failed on $page"
[ -z "$warnings" ] || bad "groff warns about $page: $warnings"
lexgrog "$page" | grep -q ': "fraktale - ' || bad "lexgrog reads no NAME line from $page"

version=$("$bin" --version | sed -n '1s/^fraktale //p')
grep -q "^\.TH FRAKTALE 1 .*\"fraktale $version\"" "$page" || bad "$page is not marked with version $version"

for o in $("$bin" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$(printf '%s' "$o" | sed 's/-/\\-/g')" "$page" || bad "$page lacks $o"
  grep -q -- "^| [^|]*\`$o[=\` ]" "$root/README.md" || bad "the README's option table has no row for $o"
done
[ "$status" -eq 0 ] && echo "the manual page is well formed, and it and the README name every option"
exit "$status"
