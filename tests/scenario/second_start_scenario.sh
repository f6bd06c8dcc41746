#!/usr/bin/env bash
# Later starts while the program runs, as a user double-clicks plans in the file manager: the
# built program is started on a copy of the building-shell example and, once it shows the plan,
# started again 50 times (with the same home) on a copy whose ProfilDatei= names a profile that
# does not exist. Each later start hands its plan to the running program and ends; the running
# program opens the plan and shows its loading hints ("Ladeinformation"), which are answered
# with Return once the later start has ended, as a user reads them; the plan shows, and is
# closed again with Datei > Schließen (a question to save gets "Nein"). The running program
# must live through all of them, show each plan, and end without a sanitizer's report.
# Runs on a desktop (desktop.sh) with xdotool.
# Usage: second_start_scenario.sh <program> <examples folder>
set -uo pipefail
exe=$1
examples=$2
starts=${KORVINA_SECOND_STARTS:-50}
limit=120 # seconds for each step (a busy machine reads a plan slowly)

example=$examples/rohbau-lindenstrasse.kvd
[ -f "$example" ] || { echo "no example plan $example"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing"; exit 1; }

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=program_session.sh
source "$(dirname "$0")/program_session.sh"
use_home "$work/home"
mkdir -p "$work/plans"

plan=$work/plans/rohbau.kvd
other=$work/plans/andere.kvd
cp "$example" "$plan" && chmod u+w "$plan"
sed 's/^ProfilDatei=.*/ProfilDatei=FEHLT-NIRGENDS.KVF\r/' "$example" >"$other"
grep -q '^ProfilDatei=FEHLT-NIRGENDS.KVF' "$other" || { echo "the plan names no missing profile"; exit 1; }

fail() {
  echo "FAIL: $*"
  grep -A40 -m1 'ERROR: \|runtime error:' "$work/first.txt" | sed 's/^/  /' | head -50
  exit 1
}

# The program's windows now: the start picture, the main window and its title, a modal dialog
# and its title.
splash= main= main_title= modal= modal_title=
look() {
  splash= main= main_title= modal= modal_title=
  local w title
  for w in $(client_windows); do
    title=$(xdotool getwindowname "$w" 2>/dev/null) || continue
    case $title in
    " Start") splash=$w ;;
    "Korvina 3.0"*) main=$w main_title=$title ;;
    esac
    if has_state "$w" _NET_WM_STATE_MODAL; then
      modal=$w modal_title=$title
    fi
  done
}
alive() { kill -0 "$pid" 2>/dev/null; }

# Waits (answering what comes) until the condition holds; fails when the program died or the
# time ran out, or with a time of its own answers 1 once that has run out. The condition is a
# shell command run after each look.
settle() {
  local what=$1 condition=$2 answer=$3 own=${4:-} start=$SECONDS
  while true; do
    alive || fail "the running program died while $what"
    if [ -n "$own" ] && [ $((SECONDS - start)) -ge "$own" ]; then
      return 1
    fi
    [ $((SECONDS - start)) -ge $limit ] && fail "$what: not within $limit s (main window \"$main_title\", dialog \"$modal_title\")"
    look
    if [ -n "$splash" ] && [ -z "$modal" ]; then
      xdotool mousemove --window "$splash" 100 100 click 1 2>/dev/null
    elif [ -n "$modal" ] && [ -z "$splash" ] && [ -n "$answer" ]; then
      xdotool windowactivate --sync "$modal" key "$answer" 2>/dev/null
    elif eval "$condition"; then
      return
    fi
    sleep 0.25
  done
}

# The first start: its messages answered, until it shows the plan and is calm.
"$exe" "$plan" >"$work/first.txt" 2>&1 &
pid=$!
calm=0
while [ $calm -lt 3 ]; do
  settle "starting" '[ -n "$main" ] && [ -z "$modal" ] && [[ "$main_title" == *rohbau.kvd* ]]' Return
  calm=$((calm + 1))
  sleep 0.3
done

for i in $(seq "$starts"); do
  # A later start hands the plan over and ends by itself.
  "$exe" "$other" >"$work/later.txt" 2>&1
  status=$?
  [ $status -eq 0 ] || { cat "$work/later.txt"; fail "later start $i ended with status $status"; }
  # The running program reads the plan and tells its hints; they are answered with Return.
  settle "opening the plan of later start $i" '[ "$modal_title" = Ladeinformation ]' ""
  xdotool windowactivate --sync "$modal" key Return 2>/dev/null
  settle "showing the plan of later start $i" '[ -z "$modal" ] && [[ "$main_title" == *andere.kvd* ]]' Return
  # Datei > Schließen; a question to save gets "Nein". On a busy machine the menu may open after
  # its key came: the menu is closed and chosen again.
  for try in 1 2 3 4; do
    xdotool windowactivate --sync "$main" key Escape key Escape key alt+d 2>/dev/null
    sleep 1
    xdotool key l 2>/dev/null
    settle "closing the plan of later start $i" '[ -z "$modal" ] && [[ "$main_title" != *andere.kvd* ]]' \
      alt+n $((try * 8)) && break
  done
  [[ "$main_title" == *andere.kvd* ]] && fail "closing the plan of later start $i: Datei > Schließen did not close it"
  echo "ok   later start $i"
done

# The running program is closed; it ends without a report.
start=$SECONDS
closed_at=-10
while alive; do
  [ $((SECONDS - start)) -ge $limit ] && fail "the program did not end within $limit s"
  look
  if [ -n "$modal" ]; then
    xdotool windowactivate --sync "$modal" key alt+n 2>/dev/null
  elif [ -n "$main" ] && [ $((SECONDS - closed_at)) -ge 5 ]; then
    # Once more when a key was lost while the window changed.
    closed_at=$SECONDS
    xdotool windowactivate --sync "$main" key alt+F4 2>/dev/null
  fi
  sleep 0.5
done
wait "$pid"
status=$?
pid=
sanitizer_report "$work/first.txt" && fail "sanitizer report"
[ $status -eq 0 ] || fail "the running program ended with status $status"
echo "$starts later starts passed"
