#!/usr/bin/env bash
# The whole Linux Tavrino under mutter, which has no tray: nothing waits
# for one, so the port is open within moments of the start and the first
# scan is typed into an X11 window on mutter's XWayland.
#
#   no_tray_test.sh TAVRINO X_LOGGER
set -u -o pipefail
tavrino=$1 x_logger=$2
dir=${TAVRINO_SESSION_DIR:?run inside gnome_session.sh}
failures=0

source "$(dirname "$0")/../../lib/session_lib.sh"
trap stop_started EXIT

socat -d -d pty,raw,echo=0,link="$dir/tavrino-end" pty,raw,echo=0,link="$dir/scanner-end" \
  2>"$dir/socat.log" &
started+=($!)
poll 10 test -e "$dir/scanner-end" || { cat "$dir/socat.log"; echo "FAIL: socat made no ptys"; exit 1; }

"$x_logger" --log "$dir/x-keys.log" --title "Касса" >"$dir/x-logger.out" 2>&1 &
started+=($!)
poll 30 test -e "$dir/x-keys.log.ready" || { cat "$dir/x-logger.out"; echo "FAIL: no X11 window on XWayland"; exit 1; }

# A copy with its settings beside it: CR LF, as the program writes them.
mkdir -p "$dir/app" && cp "$tavrino" "$dir/app/tavrino" || exit 1
printf 'ComPort=%s\r\nBaudRate=9600\r\n' "$dir/tavrino-end" >"$dir/app/Tavrino.prm"
started_at=$(date +%s%N)
"$dir/app/tavrino" >"$dir/tavrino.out" 2>&1 &
tavrino_pid=$!
started+=($tavrino_pid)

holds_port() {
  local device fd
  device=$(readlink -f "$dir/tavrino-end") || return 1
  for fd in /proc/"$tavrino_pid"/fd/*; do [ "$(readlink "$fd")" = "$device" ] && return 0; done
  return 1
}
# A wait for a tray would have taken half a minute. The bound is read off
# the clock: each look at the descriptors takes its time on a busy machine.
if ! poll_while "$tavrino_pid" 60 holds_port; then
  cat "$dir/tavrino.out"; echo "FAIL: the port did not open"; exit 1
fi
open_after_ms=$((($(date +%s%N) - started_at) / 1000000))
if ((open_after_ms > 10000)); then
  echo "FAIL: the port opened $open_after_ms ms after the start"; failures=$((failures + 1))
fi

printf '42\r' >"$dir/scanner-end"
poll 10 bash -c "[ \$(wc -l <'$dir/x-keys.log') -ge 3 ]" || true
got=$(cut -d' ' -f1 "$dir/x-keys.log")
if [ "$got" != $'4\n2\nReturn' ]; then
  echo "FAIL: the first scan was not typed whole:"; printf '    %s\n' $got; failures=$((failures + 1))
fi
((failures == 0)) && echo "PASS: no tray, the port open at once, the first scan typed"
exit $((failures > 0))
