#!/usr/bin/env bash
# Sweeps in the C library's comma locales (generated into the build tree,
# LOCPATH): a 3 x 3 sweep of the default bodies gathers the same table in
# ru_RU.UTF-8 as in C.UTF-8, and trajectories-sweep-picture, a Qt program
# and so in the user's locale, reads every cell of it there: its picture is
# the same in each locale, and no cell shows the grey of "no value".
# Usage: picture_locales.sh SWEEP RUNNER PICTURE LOCPATH
set -euo pipefail
sweep="$1" runner="$2" picture="$3"
export LOCPATH="$4"
command -v parallel >/dev/null || { echo "skipped: GNU parallel is not installed"; exit 77; }
command -v convert >/dev/null || { echo "skipped: ImageMagick is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

grid=(--preset default --vary step 0,5 1 2 --vary m3 0,000001 0,000005 0,00002 --passes 300 --jobs 2 --runner "$runner")
LC_ALL=C.UTF-8 "$sweep" --out "$work/c" "${grid[@]}" 2>"$work/c.log" || fail "sweep in C.UTF-8: $(cat "$work/c.log")"
LC_ALL=ru_RU.UTF-8 "$sweep" --out "$work/ru" "${grid[@]}" 2>"$work/ru.log" || fail "sweep in ru_RU.UTF-8: $(cat "$work/ru.log")"
cmp "$work/c/results.csv" "$work/ru/results.csv" || fail "the tables differ: $(diff "$work/c/results.csv" "$work/ru/results.csv")"

# The heat map's cells: 3 x 3 over the plot area from (110, 50), 640 x 500.
cell_centres=()
for x in 216 430 643; do for y in 133 300 467; do cell_centres+=("$x,$y"); done; done
for locale in C.UTF-8 ru_RU.UTF-8 de_DE.UTF-8; do
  png="$work/$locale.png"
  LC_ALL="$locale" "$picture" "$work/c" largest_abs_dE "$png" 2>"$work/picture.log" ||
    fail "picture in $locale: $(cat "$work/picture.log")"
  for xy in "${cell_centres[@]}"; do
    rgb=$(convert "$png" -format "%[fx:int(255*p{$xy}.r)],%[fx:int(255*p{$xy}.g)],%[fx:int(255*p{$xy}.b)]" info:)
    [ "$rgb" != "200,200,200" ] || fail "in $locale the cell at $xy has no value"
  done
  cmp "$work/C.UTF-8.png" "$png" || fail "the picture in $locale differs from that in C.UTF-8"
done
echo "the same table and picture in C.UTF-8, ru_RU.UTF-8 and de_DE.UTF-8, every cell read"
