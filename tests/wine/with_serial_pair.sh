#!/usr/bin/env bash
# Runs a command with a virtual null-modem cable in the Wine prefix: COM<a>
# and COM<b> joined by a socat pty pair, which is ended afterwards. Calls
# nest, one cable each.
# Usage: with_serial_pair.sh A B command...
#
# The command may pull the plug, as with an unplugged USB adapter: creating
# the file "$TAVRINO_CABLE_<A>/unplug" (a Linux path) ends the cable, and
# "$TAVRINO_CABLE_<A>/unplugged" appears once it is out. Deleting "unplug"
# plugs a new cable in with the same link names; "unplugged" goes once it
# is in place.
set -u
a=$1 b=$2
shift 2
dir=$(mktemp -d /tmp/tavrino-cable.XXXXXX)
export "TAVRINO_CABLE_$a=$dir"

keep_cable() {
  local pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; exit 0' TERM
  while :; do
    socat pty,raw,echo=0,link="$dir/a" pty,raw,echo=0,link="$dir/b" 2>/dev/null &
    pid=$!
    for _ in $(seq 50); do [ -e "$dir/a" ] && [ -e "$dir/b" ] && break; sleep 0.1; done
    rm -f "$dir/unplugged"
    while [ ! -e "$dir/unplug" ]; do sleep 0.1; done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    rm -f "$dir/a" "$dir/b"
    touch "$dir/unplugged"
    while [ -e "$dir/unplug" ]; do sleep 0.1; done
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
