#!/usr/bin/env bash
# A tool's --version: its name and the project's version on one line, on
# standard output, with status 0. Usage: version.sh TOOL NAME VERSION
set -euo pipefail
tool="$1" name="$2" version="$3"
out=$("$tool" --version) || { echo "FAIL: $name --version ended with status $?"; exit 1; }
[ "$out" = "$name $version" ] || { echo "FAIL: $name --version printed '$out', not '$name $version'"; exit 1; }
echo ok
