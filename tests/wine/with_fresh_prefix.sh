#!/usr/bin/env bash
# Runs a command in a Wine prefix of its own, a fresh copy of the cached
# booted one, on the session's display; afterwards ends that prefix's
# wineserver (and with it every program the command left running there) and
# removes the prefix. Usage: with_fresh_prefix.sh command...
set -u
source "$(dirname "$0")/../../scripts/lib/common.sh"
dir=$(mktemp -d /tmp/tavrino-fresh.XXXXXX)
export WINEPREFIX="$dir/prefix"
copy_prefix_template "$WINEPREFIX" || { rm -rf "$dir"; exit 1; }
start_prefix_server
"$@"
status=$?
wineserver -k >/dev/null 2>&1
wineserver -w >/dev/null 2>&1
rm -rf "$dir"
exit $status
