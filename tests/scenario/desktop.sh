#!/usr/bin/env bash
# Runs a command on a real X desktop of its own: an Xvfb server (screen size from KORVINA_SCREEN,
# 1600x1000 by default) with the openbox window manager, both started here and stopped when the
# command ends, so that windows are placed, decorated, activated and maximised as on a user's
# machine. The command gets DISPLAY and QT_QPA_PLATFORM=xcb; its exit status is this script's.
# Usage: desktop.sh <command> [arguments…]
set -uo pipefail
screen=${KORVINA_SCREEN:-1600x1000}

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server picks a free display itself and writes its number to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "desktop.sh: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$(tr -d '[:space:]' <"$work/display")

# openbox with its default configuration, but not the user's: a private home for its files.
HOME=$work XDG_CONFIG_HOME=$work/.config openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has announced itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "desktop.sh: the window manager did not start" >&2
  cat "$work/wm.log" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb
"$@"
