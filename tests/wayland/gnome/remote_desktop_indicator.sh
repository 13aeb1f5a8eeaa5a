#!/usr/bin/env bash
# What a shop sees under GNOME Shell while Tavrino's keys are open, and
# what opening them around each scan would cost instead, in a session of
# gnome_shell_session.sh. Prints its findings; the screenshots (taken
# through org.gnome.Shell.Screenshot) go to SHOTS_DIR when given.
#
#   remote_desktop_indicator.sh DRIVER LOGGER [SHOTS_DIR]
#
# 1. The top bar without a remote-desktop session, just after one opened,
#    and after a minute of it held open: whether they differ (an
#    indicator) and whether it stays.
# 2. Ten scans "1\r" typed through one session held open, against ten
#    each typed through a session opened for it and closed after: the
#    time from the scan's write to its last key in the window, per scan.
set -u -o pipefail
driver=$1 logger=$2 shots=${3:-}
dir=${TAVRINO_SESSION_DIR:?run inside gnome_shell_session.sh}
here=$(cd "$(dirname "$0")" && pwd)
failures=0

source "$here/../../lib/session_lib.sh"
trap stop_started EXIT

shot() { gjs "$here/shell_screenshot.js" "$dir/$1.png" >/dev/null || { echo "FAIL: no screenshot $1"; exit 1; }; }
# The top bar's right side, where GNOME Shell puts its status icons; the
# clock in the middle changes by itself.
bar_differs() {
  local count
  count=$(compare -metric AE -crop 324x32+700+0 "$dir/$1.png" "$dir/$2.png" null: 2>&1 | cut -d' ' -f1)
  [ "${count:-0}" != 0 ]
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
lines() { wc -l <"$1" 2>/dev/null || echo 0; }

socat -d -d pty,raw,echo=0,link="$dir/tavrino-end" pty,raw,echo=0,link="$dir/scanner-end" 2>"$dir/socat.log" &
started+=($!)
poll 10 test -e "$dir/scanner-end" || { echo "FAIL: socat made no ptys"; exit 1; }
QT_QPA_PLATFORM=wayland "$logger" --log "$dir/keys.log" --title "Касса" >"$dir/logger.out" 2>&1 &
started+=($!)
poll 30 test -e "$dir/keys.log.ready" || { echo "FAIL: no window"; exit 1; }
sleep 1
shot before

driver_pid=""
open_keys() {
  "$driver" "$dir/tavrino-end" 0 >"$dir/driver.out" 2>&1 &
  driver_pid=$!
  started+=($driver_pid)
  poll 20 grep -qx 'keys open' "$dir/driver.out"
}
close_keys() { kill -TERM "$driver_pid" 2>/dev/null; wait "$driver_pid" 2>/dev/null; unset 'started[-1]'; }

open_keys || { cat "$dir/driver.out"; echo "FAIL: the keys did not open"; exit 1; }
sleep 1
shot open
sleep 60
shot open-a-minute
if bar_differs before open; then
  echo "indicator: shown while the remote-desktop session is open"
  bar_differs open open-a-minute && echo "indicator: changed within the minute" ||
    echo "indicator: still the same after a minute"
else
  echo "indicator: none in the top bar"
fi

# scan_ms: writes one scan and prints the milliseconds until its two keys
# (press lines of "1" and Enter) are in the log.
scan_ms() {
  local before start
  before=$(lines "$dir/keys.log")
  start=$(now_ms)
  printf '1\r' >"$dir/scanner-end"
  while [ "$(lines "$dir/keys.log")" -lt $((before + 2)) ] && [ $(($(now_ms) - start)) -lt 10000 ]; do
    sleep 0.005
  done
  echo $(($(now_ms) - start))
}
held=() around=()
for _ in 1 2 3 4 5 6 7 8 9 10; do held+=("$(scan_ms)"); done
close_keys
shot closed
for _ in 1 2 3 4 5 6 7 8 9 10; do
  start=$(now_ms)
  open_keys || { echo "FAIL: the keys did not open"; failures=$((failures + 1)); break; }
  opened=$(($(now_ms) - start))
  typed=$(scan_ms)
  around+=($((opened + typed)))
  close_keys
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
echo "scan to its last key, one session held open (reference), ms: ${held[*]} (median $(median "${held[@]}"))"
echo "scan to its last key, a session opened around it, ms: ${around[*]} (median $(median "${around[@]}"))"
if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$dir"/*.png "$shots"/; fi
echo "$failures failed"
[ "$failures" -eq 0 ]
