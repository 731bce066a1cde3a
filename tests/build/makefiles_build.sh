#!/usr/bin/env bash
# Configures the project with CMake's default generator into a scratch
# folder and builds the generated locales there.
# Usage: makefiles_build.sh CMAKE SOURCE_DIR SCRATCH_DIR
set -euo pipefail
cmake=$1 source=$2 scratch=$3
rm -rf "$scratch"
env -u CMAKE_GENERATOR "$cmake" -S "$source" -B "$scratch" -DTRAJECTORIES_GUI=OFF -DTRAJECTORIES_PYTHON=OFF \
  -DTRAJECTORIES_BENCH=OFF >"$scratch.log" 2>&1 || { cat "$scratch.log"; exit 1; }
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$scratch/CMakeCache.txt" || {
  echo "the default generator is not Unix Makefiles here"; exit 1; }
"$cmake" --build "$scratch" --target test_locales
for locale in ru_RU de_DE C; do
  test -s "$scratch/locales/$locale.UTF-8/LC_NUMERIC" || { echo "no $locale.UTF-8 locale was generated"; exit 1; }
done
rm -rf "$scratch" "$scratch.log"
