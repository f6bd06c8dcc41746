#!/usr/bin/env bash
# Starts the built program 50 times on a copy of an example plan, as users start it: 25 times with
# a fresh home folder (a first start, with its notices) and 25 times with the home of the start
# before. The two rows run side by side, the used homes on a desktop of their own (desktop.sh),
# so that the whole stays short; the first start of that row makes its home and counts as one of
# the fresh ones. The machine has no printer, so every start says so. Each dialog that comes up
# is answered the way a user does it: the start picture is clicked to get on, a message is read
# while the picture shows and answered once it has gone. Once the main window shows the plan and
# the start has calmed down, the main window is closed (a question to save is answered "Nein").
# No start may abort, end with a sanitizer's report or outlast its time.
# Runs on a desktop (desktop.sh) with xdotool. Usage: start_scenario.sh <program> <examples folder>
set -uo pipefail
exe=$1
examples=$2
runs=${KORVINA_START_RUNS:-50}
# Set for the row of used homes, which this script starts on a second desktop.
row=${KORVINA_START_ROW:-}
limit=60 # seconds for one start

example=$examples/rohbau-lindenstrasse.kvd
[ -f "$example" ] || { echo "no example plan $example"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing"; exit 1; }

work=$(mktemp -d)
pid=
used_pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$used_pid" ] && kill "$used_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=program_session.sh
source "$(dirname "$0")/program_session.sh"

# One start; prints why it failed, nothing when it passed.
run_once() {
  local plan=$1 out=$2 name
  name=$(basename "$plan")
  "$exe" "$plan" >"$out" 2>&1 &
  pid=$!
  local start=$SECONDS closing=0 closed_at=0 calm=0 seen_plan=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ $((SECONDS - start)) -ge $limit ]; then
      kill -9 "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      pid=
      echo "did not end within $limit s"
      return
    fi
    local w title splash= main= modal=
    for w in $(client_windows); do
      title=$(xdotool getwindowname "$w" 2>/dev/null) || continue
      case $title in
      " Start") splash=$w ;;
      "Korvina 3.0"*) main=$w ;;
      esac
      if has_state "$w" _NET_WM_STATE_MODAL; then
        modal=$w
      fi
    done
    if [ -n "$splash" ] && [ -z "$modal" ]; then
      # A user clicks the start picture to get on while it shows.
      xdotool mousemove --window "$splash" 100 100 click 1 2>/dev/null
      sleep 0.05
      continue
    fi
    sleep 0.25
    if [ -n "$modal" ]; then
      calm=0
      # A user reads a message while the start picture still shows and answers it afterwards;
      # on closing, a question to save the plan gets "Nein".
      [ -n "$splash" ] && continue
      if [ $closing -eq 1 ]; then
        xdotool windowactivate --sync "$modal" key alt+n 2>/dev/null
      else
        xdotool windowactivate --sync "$modal" key Return 2>/dev/null
      fi
      continue
    fi
    [ -n "$main" ] || continue
    if [ $closing -eq 0 ]; then
      xdotool getwindowname "$main" 2>/dev/null | grep -qF "$name" || continue
      seen_plan=1
      # Calm: the plan shows and no dialog came for a moment.
      calm=$((calm + 1))
      if [ $calm -ge 3 ]; then
        closing=1
        closed_at=$SECONDS
        xdotool windowactivate --sync "$main" key alt+F4 2>/dev/null
      fi
    elif [ $((SECONDS - closed_at)) -ge 5 ]; then
      # The close was not taken (a key lost while the window changed): once more.
      closed_at=$SECONDS
      xdotool windowactivate --sync "$main" key alt+F4 2>/dev/null
    fi
  done
  wait "$pid"
  local status=$?
  pid=
  if sanitizer_report "$out"; then
    echo "sanitizer report: $(grep -m1 'ERROR: \|runtime error:' "$out")"
  elif [ $status -ne 0 ]; then
    echo "exit status $status"
  elif [ $seen_plan -eq 0 ]; then
    echo "the main window never showed the plan"
  fi
}

# One row of starts: fresh (each on a new home) or used (the row's first start makes the home,
# the others use it on). Prints a line per start and at the end "<passed> <failed>".
run_row() {
  local kind=$1 count=$2 passed=0 failed=0 i label
  rm -rf "$work/home"
  for i in $(seq "$count"); do
    if [ "$kind" = fresh ] || [ "$i" -eq 1 ]; then
      rm -rf "$work/home"
      label="fresh home"
    else
      label="used home"
    fi
    mkdir -p "$work/home"
    use_home "$work/home"
    mkdir -p "$work/plans"
    local plan=$work/plans/$(basename "$example") out=$work/run-$i.txt problem
    cp "$example" "$plan" && chmod u+w "$plan"
    run_once "$plan" "$out" >"$work/problem"
    problem=$(cat "$work/problem")
    if [ -n "$problem" ]; then
      failed=$((failed + 1))
      echo "FAIL start $i of the $kind row ($label): $problem"
      grep -A30 -m1 'ERROR: \|runtime error:' "$out" | sed 's/^/  /' | head -40
    else
      passed=$((passed + 1))
      echo "ok   start $i of the $kind row ($label)"
    fi
    rm -f "$out"
  done
  echo "$passed $failed"
}

if [ -n "$row" ]; then
  run_row "$row" "$runs"
  exit 0
fi

# The used homes on a second desktop, beside the fresh ones on this one.
used_runs=$(((runs + 1) / 2 + 1))
KORVINA_START_ROW=used KORVINA_START_RUNS=$used_runs \
  bash "$(dirname "$0")/desktop.sh" bash "$0" "$exe" "$examples" >"$work/used.log" 2>&1 &
used_pid=$!
run_row fresh $((runs - used_runs)) >"$work/fresh.log"
wait $used_pid
passed=0
failed=0
for log in "$work/fresh.log" "$work/used.log"; do
  sed '$d' "$log"
  read -r p f < <(tail -n 1 "$log")
  if ! [[ "$p" =~ ^[0-9]+$ && "$f" =~ ^[0-9]+$ ]]; then
    echo "a row did not finish: $(tail -n 1 "$log")"
    p=0
    f=1
  fi
  passed=$((passed + p))
  failed=$((failed + f))
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
