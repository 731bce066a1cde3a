#!/usr/bin/env bash
# A sweep trusts nothing outside its command: GNU parallel's replacement
# strings in the paths it is given, a gather picture that would take the
# place of the table or of a file the sweep reads, whatever stands in a
# sweep folder's files (a named pipe, a device, a forged job count),
# mistakes in the command line that would otherwise show only once jobs
# ran, and standard descriptors it was started without.
# Usage: sweep_trust.sh SWEEP RUNNER
set -euo pipefail
sweep=$(realpath "$1") runner=$(realpath "$2")
picture="$(dirname "$sweep")/trajectories-sweep-picture"
command -v parallel >/dev/null || { echo "skipped: parallel is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$work"
# shellcheck disable=SC2054 # decimal commas, not separators
small=(--preset default --passes 300 --vary step 0,5 1)

# GNU parallel's replacement strings in the runner's path, in the program's
# own path and in --out are names like any other: each sweep runs its two
# jobs, and no Perl code runs.
strings=('{= system("touch PWNED") =}' '{}' '{1}' '{#}' '{%}')
for s in "${strings[@]}"; do
  mkdir -p "r$s" "p$s"
  cp "$runner" "r$s/trajectories-run"
  cp "$sweep" "$picture" "p$s/"
  while IFS='|' read -r where program run out; do
    program=${program//@/"$s"} run=${run//@/"$s"} out=${out//@/"$s"}
    "$program" --out "$out" "${small[@]}" --runner "$run" 2>log || fail "$s in $where: $(cat log)"
    [ "$(wc -l <"$out/results.csv")" -eq 3 ] || fail "$s in $where: rows: $(cat "$out/results.csv")"
    [ -z "$(grep -v ',normally,$' "$out/results.csv" | tail -n +2)" ] || fail "$s in $where: $(cat "$out/results.csv")"
    [ -z "$(find "$work" -name PWNED)" ] || fail "$s in $where ran as Perl code"
  done <<CASES
the runner's path|$sweep|$work/r@/trajectories-run|runner@
the program's path|$work/p@/trajectories-sweep|$runner|program@
--out|$sweep|$runner|out@
CASES
done

# gather refuses, with status 2, a picture that would replace its table or
# a file the sweep reads or keeps, by any name, and a figure it does not
# know; the files stay as they were.
"$sweep" --out g "${small[@]}" --runner "$runner" 2>log || fail "g: $(cat log)"
echo "my picture" >mine.png
ln -s g/results.csv link.csv
ln g/sweep.txt hard.txt
while IFS='|' read -r png figure message; do
  status=0
  before=$(cd g && find . -type f ! -name figure.png -exec md5sum {} + | sort; md5sum ../mine.png)
  "$sweep" gather g --png "$png" --figure "$figure" 2>log || status=$?
  [ "$status" -eq 2 ] || fail "--png $png --figure $figure: status $status: $(cat log)"
  [ "$(head -1 log)" = "trajectories-sweep: $message" ] || fail "--png $png --figure $figure: $(cat log)"
  after=$(cd g && find . -type f ! -name figure.png -exec md5sum {} + | sort; md5sum ../mine.png)
  [ "$before" = "$after" ] || fail "--png $png --figure $figure changed files"
  [ -s g/figure.png ] || fail "--png $png --figure $figure removed the sweep's picture"
done <<'CASES'
g/results.csv|largest_abs_dE|--png 'g/results.csv' and the table 'g/results.csv' are the same file
link.csv|largest_abs_dE|--png 'link.csv' and the table 'g/results.csv' are the same file
g/sweep.txt|nosuch|--png 'g/sweep.txt' is the sweep's own 'g/sweep.txt'; give another file
hard.txt|largest_abs_dE|--png 'hard.txt' is the sweep's own 'g/sweep.txt'; give another file
g/../g/base.json|largest_abs_dE|--png 'g/../g/base.json' is the sweep's own 'g/base.json'; give another file
g/sweep.lock|largest_abs_dE|--png 'g/sweep.lock' is the sweep's own 'g/sweep.lock'; give another file
g/jobs/0001/summary.json|largest_abs_dE|--png 'g/jobs/0001/summary.json' lies in the sweep's own 'g/jobs'; give another file
g/jobs/0001/new.png|largest_abs_dE|--png 'g/jobs/0001/new.png' lies in the sweep's own 'g/jobs'; give another file
no/such/folder.png|largest_abs_dE|--png 'no/such/folder.png': there is no folder for it
mine.png|nosuch|--figure: no figure named 'nosuch' in the results (step, passes, final_t, largest_abs_dE, largest_abs_dP, largest_abs_dL, events_close_approach, events_isco, events_capture, events_plunge, events_escape, events_stall, ended, message)
CASES
# A picture of the user's own is replaced by the finished picture, and left
# as it is when there is no table to draw.
"$sweep" gather g --png mine.png 2>log || fail "gather --png mine.png: $(cat log)"
[ "$(head -c 4 mine.png | od -An -c | tr -d ' ')" = '211PNG' ] || fail "mine.png is no picture"
echo "my picture" >mine.png
rm g/jobs/0002/summary.json
if "$sweep" gather g --png mine.png 2>log; then fail "gathered an incomplete table"; fi
[ "$(cat mine.png)" = "my picture" ] || fail "an incomplete table removed the user's picture"

# Whatever stands in a sweep folder's files, gather and a sweep run again
# end with the file named: a named pipe, a device, a file beyond the size
# limit, a job count that its lines do not make.
fresh() {
  rm -rf f
  "$sweep" --out f "${small[@]}" --runner "$runner" 2>log || fail "f: $(cat log)"
}
while IFS='|' read -r file kind gathered swept; do
  fresh
  rm -f "f/$file"
  case $kind in
  fifo) mkfifo "f/$file" ;;
  device) ln -s /dev/zero "f/$file" ;;
  large) head -c $((16 * 1024 * 1024 + 1)) /dev/zero >"f/$file" ;;
  count) sed 's/^jobs 2$/jobs 99999999999/' g/sweep.txt >"f/$file" ;;
  esac
  status=0
  "$sweep" gather f 2>log || status=$?
  [ "$status" -eq 1 ] || fail "$file as $kind: gather exited $status: $(cat log)"
  [ "$(head -1 log)" = "$gathered" ] || fail "$file as $kind: gather said $(cat log)"
  status=0
  "$sweep" --out f "${small[@]}" --runner "$runner" 2>log || status=$?
  [ "$status" -eq "${swept%% *}" ] || fail "$file as $kind: the sweep exited $status: $(cat log)"
  grep -qF -- "${swept#* }" log || fail "$file as $kind: the sweep said $(cat log)"
done <<'CASES'
sweep.txt|fifo|trajectories-sweep: 'f/sweep.txt': is not a regular file|1 trajectories-sweep: 'f/sweep.txt': is not a regular file
sweep.txt|device|trajectories-sweep: 'f/sweep.txt': is not a regular file|1 trajectories-sweep: 'f/sweep.txt': is not a regular file
sweep.txt|count|trajectories-sweep: 'f' holds no sweep this program can read (sweep.txt)|1 trajectories-sweep: 'f' holds another sweep (sweep.txt)
jobs/0001/summary.json|fifo|f/jobs/0001: damaged: 'f/jobs/0001/summary.json': is not a regular file|0 picture of largest_abs_dE
jobs/0001/summary.json|device|f/jobs/0001: damaged: 'f/jobs/0001/summary.json': is not a regular file|0 picture of largest_abs_dE
jobs/0001/summary.json|large|f/jobs/0001: damaged: 'f/jobs/0001/summary.json': larger than 16777216 bytes|0 picture of largest_abs_dE
jobs/0001/varied|fifo|f/jobs/0001: damaged: its varied texts cannot be read: 'f/jobs/0001/varied': is not a regular file|1 f/jobs/0001: damaged: its varied texts cannot be read: 'f/jobs/0001/varied': is not a regular file
jobs/0001/varied|device|f/jobs/0001: damaged: its varied texts cannot be read: 'f/jobs/0001/varied': is not a regular file|1 f/jobs/0001: damaged: its varied texts cannot be read: 'f/jobs/0001/varied': is not a regular file
CASES
# A sweep run again over a base file that is a named pipe names it.
fresh
rm f/base.json && mkfifo f/base.json
if "$sweep" --out f "${small[@]}" --runner "$runner" 2>log; then fail "planned over a named pipe"; fi
[ "$(cat log)" = "trajectories-sweep: 'f/base.json': is not a regular file" ] || fail "base.json: $(cat log)"
# The first line of an unfinished job's standard error, when it is a named
# pipe, is no line at all.
fresh
rm f/jobs/0001/summary.json f/jobs/0001/stderr.txt && mkfifo f/jobs/0001/stderr.txt
"$sweep" gather f --partial 2>log || fail "partial gather: $(cat log)"
grep -q '^0001,"0,5",,*unfinished,$' f/results.csv || fail "the unfinished row: $(cat f/results.csv)"

# Of three varied fields the picture shows the slice where the third keeps
# its first text, and says so: not the last slice as if it were all. The
# two fields' sweeps over a base holding x1's first and last texts draw
# those slices without a name.
# shellcheck disable=SC2054 # decimal commas, not separators
grid=(--preset default --passes 300 --vary step 0,5 1 --vary m3 0,000001 0,000005 --runner "$runner")
"$sweep" --out three "${grid[@]}" --vary x1 0,2 0,3 2>log || fail "three: $(cat log)"
[ "$(tail -1 log)" = "picture of largest_abs_dE: three/figure.png, only the jobs where x1 = 0,2 (three/results.csv holds every job)" ] ||
  fail "three fields: $(cat log)"
"$sweep" --out first "${grid[@]}" 2>log || fail "first: $(cat log)"
[ "$(tail -1 log)" = "picture of largest_abs_dE: first/figure.png" ] || fail "two fields: $(cat log)"
sed 's/"text": "0,2"}/"text": "0,3"}/' first/base.json >last.json
grep -q '"Edit3":  {"meaning": "Body 1 x",         "text": "0,3"}' last.json || fail "no base of x1 = 0,3: $(cat last.json)"
"$sweep" --out last --setup last.json "${grid[@]:2}" 2>log || fail "last: $(cat log)"
! cmp -s three/figure.png last/figure.png || fail "the picture of three fields is the last slice's"
! cmp -s three/figure.png first/figure.png || fail "the picture of three fields does not name its slice"

# Mistakes of the command line are found before the first job, with status
# 2 and nothing written: the runs' options by the runner's own check, a
# runner that is not one, the figure, Slurm's options without --slurm, a
# plan larger than a sweep may have, and one that asks to be confirmed (the
# messages as patterns).
while IFS='|' read -r options message; do
  status=0
  # shellcheck disable=SC2086 # the words of a case
  "$sweep" --out early --preset default --passes 300 --vary step 0,5 1 --runner "$runner" $options 2>log || status=$?
  [ "$status" -eq 2 ] || fail "$options: status $status: $(cat log)"
  [[ "$(head -1 log)" =~ ^trajectories-sweep:\ $message$ ]] || fail "$options: $(cat log)"
  [ ! -e early ] || fail "$options: a refused sweep left a folder"
done <<'CASES'
--stop-on bogus|the runner refuses the runs' options: trajectories-run: --stop-on knows no event type 'bogus'
--every 0|--every needs a positive whole number, not '0'
--escape-radius -1|--escape-radius needs a positive number such as 2 or 0.25, not '-1'
--passes 10O|--passes needs a positive whole number, not '10O'
--runner /bin/true|'/bin/true' is no trajectories-run: one pass of the base ended with status 0 and no summary
--runner /no/such/runner|cannot start /no/such/runner: No such file or directory \(--runner\)
--figure nosuch|--figure: no figure named 'nosuch' in the results \(step, passes, .*, message\)
--submit|--submit needs --slurm
--slurm --wait|--wait needs --submit
--chunk 2|--chunk needs --slurm
--sbatch-option --time=1|--sbatch-option needs --slurm
--slurm --jobs 2|--jobs does not go with --slurm
--zip --vary m3 1|zipped fields need the same number of texts
--vary m3 lin 1 2 1000 --vary x1 lin 1 2 1000 --vary y1 lin 1 2 1000|the varied fields make more jobs than the 10000000 a sweep may have
--vary m3 lin 1 2 100000|a plan of 200000 jobs writes 1600000 files and [0-9.]+ MB or more in 'early'; give --yes to plan it
CASES
# A folder that holds a sweep stays as it was when the command is refused,
# and the corrected command goes on in it.
before=$(cd g && find . -type f -exec md5sum {} + | sort)
if "$sweep" --out g "${small[@]}" --runner "$runner" --stop-on bogus 2>log; then fail "ran with --stop-on bogus"; fi
[ "$before" = "$(cd g && find . -type f -exec md5sum {} + | sort)" ] || fail "a refused sweep changed its folder"

# Started without standard error, the sweep's messages land in no file of
# its folder.
"$sweep" --out closed "${small[@]}" --runner "$runner" 2>&- || fail "the sweep without standard error failed"
if "$sweep" gather closed --figure nosuch 2>&-; then fail "gathered a figure that is not there"; fi
[ ! -s closed/sweep.lock ] || fail "messages in the lock file: $(cat closed/sweep.lock)"

# An array that fails under --submit --wait says so (an sbatch that ends
# with status 1, as sbatch --wait does when a task fails).
mkdir bin && printf '#!/bin/sh\nexit 1\n' >bin/sbatch && chmod +x bin/sbatch
status=0
PATH="$work/bin:$PATH" "$sweep" --out waited "${small[@]}" --runner "$runner" --slurm --submit --wait 2>log || status=$?
[ "$status" -eq 1 ] || fail "a failed array: status $status: $(cat log)"
[ "$(tail -1 log)" = "trajectories-sweep: the Slurm job array ended with status 1; jobs did not finish: gather names them, and running the same command again runs them" ] ||
  fail "a failed array: $(cat log)"
echo ok
