#!/usr/bin/env bash
# Starts or stops a private CUPS scheduler for the printing tests: its own configuration, spool
# and log folders and its own socket in DIR, listening on no network port, with one raw queue
# "korvina-test" (the default) whose jobs are written to DIR/out/job.pdf by a backend of its own
# (the scheduler's file device writes nothing for a raw queue). Needs no system scheduler; the
# one started here is stopped by "stop".
# Started as root, the scheduler runs its filters and backends as lp, which may not enter the
# checkout (a home folder is only its owner's on Debian): the folders lie in a folder of their
# own under the system's temporary folder, and DIR is a link to it.
#   private_cupsd.sh start DIR | stop DIR
set -euo pipefail
action=$1
link=$2

stop() {
  [ -e "$link" ] || return 0
  local real
  real=$(readlink -f "$link")
  if [ -f "$real/cupsd.pid" ]; then
    pid=$(cat "$real/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$real/cupsd.pid"
  fi
  # Only a folder this script made: the link's target, never the checkout's own folder.
  if [ -L "$link" ]; then
    case "$real" in "${TMPDIR:-/tmp}"/korvina-cups.*) rm -rf "$real" ;; esac
    rm -f "$link"
  fi
}

if [ "$action" = stop ]; then
  stop
  exit 0
fi

command -v cupsd >/dev/null || PATH=$PATH:/usr/sbin
if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
  # The tests that print then skip, saying why; the other tests of the programs still run.
  echo "private_cupsd: cupsd or lpadmin missing (scripts/install-deps installs them); no queue" >&2
  exit 0
fi
stop
rm -rf "$link"
mkdir -p "$(dirname "$link")"
dir=$(mktemp -d "${TMPDIR:-/tmp}/korvina-cups.XXXXXX")
ln -s "$dir" "$link"
mkdir -p "$dir"/{cache,state,spool,log,out,bin/backend}
# The scheduler's programs: the system's filters, and a backend that writes each job into the
# output file (complete files only: written aside, then renamed).
ln -s /usr/lib/cups/filter "$dir/bin/filter"
ln -s /usr/lib/cups/daemon "$dir/bin/daemon"
cat >"$dir/bin/backend/korvinafile" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct korvinafile "Unknown" "Korvina test output"'
  exit 0
fi
out=${DEVICE_URI#korvinafile:}
if [ $# -ge 6 ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi
mv "$out.part" "$out"
BACKEND
chmod 0755 "$dir/bin" "$dir/bin/backend" "$dir/bin/backend/korvinafile"
# The scheduler runs its filters and backends as lp: they must reach the spool and the output.
chmod 0777 "$dir/out" "$dir/spool"
chmod 0755 "$dir"
user=lp
group=lp
if ! id lp >/dev/null 2>&1; then user=$(id -un); group=$(id -gn); fi
cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin $dir/bin
Sandboxing Relaxed
User $user
Group $group
CONF
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/stdout" 2>&1 &
echo $! >"$dir/cupsd.pid"
for _ in $(seq 100); do [ -S "$dir/cups.sock" ] && break; sleep 0.1; done
if [ ! -S "$dir/cups.sock" ]; then
  echo "private_cupsd: the scheduler did not start:" >&2
  cat "$dir/log/stdout" "$dir/log/error_log" >&2 2>/dev/null || true
  stop
  exit 1
fi
export CUPS_SERVER=$dir/cups.sock
lpadmin -p korvina-test -E -v "korvinafile:$dir/out/job.pdf" -m raw 2>/dev/null
lpadmin -d korvina-test
lpstat -p korvina-test >/dev/null
