#!/bin/sh
# The turtle knows nothing of the shortcuts: none of the program's headers
# its files include, directly or through others, is a shortcut's (skroty*,
# anything under skroty/) or the driver's (prowadzenie*).
# Usage: zolw_bez_skrotow.sh SRC_DIR
set -eu
src=$1
seen=""
status=0
visit() {
  for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$src/$1"); do
    case "$inc" in
      skroty*|*/skroty*|prowadzenie*)
        echo "$1 includes $inc: the turtle must not know the shortcuts" >&2
        status=1 ;;
    esac
    case " $seen " in *" $inc "*) continue ;; esac
    seen="$seen $inc"
    [ -f "$src/$inc" ] && visit "$inc"
  done
}
for f in turtle.h turtle.cpp stopnie.h stopnie.cpp; do
  [ -f "$src/$f" ] || { echo "missing $src/$f" >&2; exit 1; }
  visit "$f"
done
exit $status
