#!/usr/bin/env bash
# Starts the built program offscreen, from the build tree, on a copy of each shipped example, as
# a user's first start: it must open the plan with its profile's columns and show no message.
# The program reports what it showed when KORVINA_START_CHECK is set (see program_start.cpp).
# Usage: start_examples.sh <program> <examples folder>
set -uo pipefail
exe=$1
examples=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/run
# The temporary folder is the test's own too: the program shows the crash reports it finds there
# at start, and the machine's temporary folder may hold those of any earlier crash.
export TMPDIR=$work/tmp
export KORVINA_REGISTRY_FILE=$work/registry.ini
export QT_QPA_PLATFORM=offscreen
export KORVINA_START_CHECK=1
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$(cd "$(dirname "$0")/.." && pwd)/leak_suppressions.txt
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" "$work/plans"
chmod 700 "$XDG_RUNTIME_DIR"

failed=0
count=0
for example in "$examples"/*.kvd; do
  count=$((count + 1))
  name=$(basename "$example")
  plan="$work/plans/$name"
  cp "$example" "$plan"
  chmod u+w "$plan"
  out=$(timeout 600 "$exe" "$plan" 2>"$work/stderr")
  status=$?
  profile=$(sed -n 's/^profile columns: //p' <<<"$out")
  table=$(sed -n 's/^table columns: //p' <<<"$out")
  problem=
  if [ $status -ne 0 ]; then
    problem="exit status $status"
  elif grep -q '^\(message\|dialog\): ' <<<"$out"; then
    problem="it showed: $(grep '^\(message\|dialog\): ' <<<"$out" | tr '\n' ' ')"
  elif ! grep -qxF "plan: $plan" <<<"$out"; then
    problem="the plan did not open"
  elif [ -z "$profile" ] || [ "$profile" -le 0 ]; then
    problem="the profile has no columns"
  elif [ "$table" != "$profile" ]; then
    problem="the table has $table columns, the profile $profile"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem"
    echo "$out" | sed 's/^/  /'
    sed 's/^/  stderr: /' "$work/stderr" | head -20
    failed=1
  else
    echo "ok   $name: $table columns"
  fi
  # Every start is a first start: no settings, no snapshots of the one before.
  rm -rf "$HOME" && mkdir -p "$HOME"
done
[ $count -gt 0 ] || { echo "no examples in $examples"; exit 1; }
exit $failed
