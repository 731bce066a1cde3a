#!/usr/bin/env bash
# Builds the .deb of the build folder BUILD in SCRATCH and checks it as a
# user's machine would meet it: lintian and desktop-file-validate find
# nothing; unpacked into a root of its own, the runner writes the rows the
# build's runner writes, the sweep tool and the Python module (for Debian's
# python3) run, and the manual pages list the options.
# Usage: check_package.sh BUILD SCRATCH. Exits 77 (skipped) without
# dpkg-deb, dpkg-shlibdeps or man.
set -euo pipefail
build="$1" scratch="$2"
for tool in cpack dpkg-deb dpkg-shlibdeps man; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/root"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack did not build the package"; }
debs=("$scratch"/trajectories_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb="${debs[0]}"

# What apt needs to pull in on a fresh machine.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6charts6 libpng16-16 python3-numpy 'python3 (>= 3'; do
  grep -qF "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

if command -v lintian >/dev/null; then
  remarks=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
  [ -z "$remarks" ] || fail "lintian: $remarks"
fi

dpkg-deb -x "$deb" "$scratch/root"
root="$scratch/root"
for file in usr/bin/trajectories usr/bin/trajectories-run usr/bin/trajectories-sweep \
            usr/bin/trajectories-sweep-picture usr/share/applications/trajectories.desktop \
            usr/share/icons/hicolor/scalable/apps/trajectories.svg usr/share/doc/trajectories/copyright; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
if command -v desktop-file-validate >/dev/null; then
  remarks=$(desktop-file-validate "$root/usr/share/applications/trajectories.desktop" 2>&1 || true)
  [ -z "$remarks" ] || fail "desktop-file-validate: $remarks"
fi
grep -qx 'Icon=trajectories' "$root/usr/share/applications/trajectories.desktop" || fail "the desktop entry names no icon"

# The installed runner, as the build's own writes them.
args=(--preset figure-eight --passes 200 --every 50 --quiet)
"$root/usr/bin/trajectories-run" "${args[@]}" >"$scratch/installed.csv" || fail "the installed runner failed"
"$build/cli/trajectories-run" "${args[@]}" >"$scratch/built.csv"
cmp -s "$scratch/installed.csv" "$scratch/built.csv" || fail "the installed runner writes other rows"
[ "$(wc -l <"$scratch/installed.csv")" -gt 3 ] || fail "the installed runner wrote no rows"
"$root/usr/bin/trajectories-sweep" --help | grep -q '^usage: trajectories-sweep' || fail "the installed sweep tool"

# The module where Debian's python3 looks for packaged modules.
module="$root/usr/lib/python3/dist-packages"
[ -d "$module/trajectories" ] || fail "no module in /usr/lib/python3/dist-packages"
ran=$(cd "$scratch" && PYTHONPATH="$module" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
  'import trajectories; print(trajectories.__file__, trajectories.run(preset="figure-eight", passes=200).passes)')
[ "$ran" = "$module/trajectories/__init__.py 200" ] || fail "the installed module: $ran"

for page in trajectories trajectories-run trajectories-sweep trajectories-sweep-picture; do
  [ -f "$root/usr/share/man/man1/$page.1.gz" ] || fail "no manual page for $page"
done
MANWIDTH=200 man -l "$root/usr/share/man/man1/trajectories-run.1.gz" 2>/dev/null | grep -q -- '--checkpoint-every N' ||
  fail "the runner's manual page lacks its options"
echo ok
