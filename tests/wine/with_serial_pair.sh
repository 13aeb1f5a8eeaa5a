#!/usr/bin/env bash
# Runs a command with a virtual null-modem cable in the Wine prefix: COM<a>
# and COM<b> joined by a socat pty pair, which is ended afterwards.
# Usage: with_serial_pair.sh A B command...
set -u
a=$1 b=$2
shift 2
dir=$(mktemp -d /tmp/tavrino-cable.XXXXXX)
socat pty,raw,echo=0,link="$dir/a" pty,raw,echo=0,link="$dir/b" 2>/dev/null &
socat_pid=$!
for _ in $(seq 50); do [ -e "$dir/a" ] && [ -e "$dir/b" ] && break; sleep 0.1; done
ln -sfn "$dir/a" "$WINEPREFIX/dosdevices/com$a"
ln -sfn "$dir/b" "$WINEPREFIX/dosdevices/com$b"
"$@"
status=$?
kill "$socat_pid" 2>/dev/null
wait "$socat_pid" 2>/dev/null
rm -f "$WINEPREFIX/dosdevices/com$a" "$WINEPREFIX/dosdevices/com$b"
rm -rf "$dir"
exit $status
