#!/usr/bin/env bash
# Runs a command with a virtual null-modem cable in the Wine prefix: COM<a>
# and COM<b> joined by a socat pty pair, which is ended afterwards.
# Usage: with_serial_pair.sh A B command...
#
# The command may pull the plug: creating the file named by
# TAVRINO_CABLE_CUT (a Linux path) ends the cable, as an unplugged adapter
# would; a new one is in place once that file is gone again.
set -u
a=$1 b=$2
shift 2
dir=$(mktemp -d /tmp/tavrino-cable.XXXXXX)
export TAVRINO_CABLE_CUT="$dir/cut"

keep_cable() {
  local pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; exit 0' TERM
  while :; do
    socat pty,raw,echo=0,link="$dir/a" pty,raw,echo=0,link="$dir/b" 2>/dev/null &
    pid=$!
    for _ in $(seq 50); do [ -e "$dir/a" ] && [ -e "$dir/b" ] && break; sleep 0.1; done
    [ -e "$dir/cut" ] && rm -f "$dir/cut" # a new cable is in place
    while [ ! -e "$dir/cut" ]; do sleep 0.1; done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    sleep 1.5 # long enough for the port's owner to notice
  done
}

keep_cable &
cable_pid=$!
for _ in $(seq 50); do [ -e "$dir/a" ] && [ -e "$dir/b" ] && break; sleep 0.1; done
ln -sfn "$dir/a" "$WINEPREFIX/dosdevices/com$a"
ln -sfn "$dir/b" "$WINEPREFIX/dosdevices/com$b"
"$@"
status=$?
kill "$cable_pid" 2>/dev/null
wait "$cable_pid" 2>/dev/null
rm -f "$WINEPREFIX/dosdevices/com$a" "$WINEPREFIX/dosdevices/com$b"
rm -rf "$dir"
exit $status
