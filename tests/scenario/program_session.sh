# Shared by the scenario scripts that start the built program themselves (sourced, after $work is
# made): the program's surroundings as a user's machine gives them, and what the scripts read of
# the desktop.

# No printer: the print system's server is a socket that is not there.
export CUPS_SERVER=$work/no-cups.sock
unset KORVINA_START_CHECK KORVINA_CUPS_DIR
# A sanitizer's report ends the run with this status, and is kept in the run's output.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:exitcode=23
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1}:exitcode=23
# The suppressions of objects that libraries keep until exit, as in every test run.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/leak_suppressions.txt}

# The program's home (settings, cache, runtime folder of the one-instance socket, registry).
use_home() {
  export HOME=$1
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$HOME/.runtime
  export KORVINA_REGISTRY_FILE=$HOME/registry.ini
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

has_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q "$2"; }

# The windows the window manager manages; on this private desktop all are the program's.
client_windows() { xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr ',' ' '; }

# Whether the program's output holds a sanitizer's report.
sanitizer_report() { grep -q 'ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:' "$1"; }
