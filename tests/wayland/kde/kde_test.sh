#!/usr/bin/env bash
# Tavrino as the package installs it, on the real KWin, in a session of
# kde_session.sh started with --install (the program at /usr/bin/tavrino)
# and --entry (the package's own menu entry). A scanner (one end of a socat
# pty pair) sends scans; each case starts Tavrino afresh with its settings
# and checks which window's log got the keys:
#
#   - a native Wayland window takes the keys, which only KWin's fake input
#     gives: KWin granted it from the package's entry;
#   - with activation on, the till's window is brought forward from behind
#     another window, from minimized, and to its modal dialog;
#   - a till whose caption KWin numbered (a second window of one title,
#     after the first closed) is still found.
#
#   kde_test.sh WAYLAND_LOGGER X_LOGGER
set -u -o pipefail
wayland_logger=$1 x_logger=$2
dir=${TAVRINO_SESSION_DIR:?run inside kde_session.sh}
failures=0

source "$(dirname "$0")/../../lib/session_lib.sh"
trap stop_started EXIT

[ -x /usr/bin/tavrino ] || { echo "FAIL: no /usr/bin/tavrino: run kde_session.sh with --install"; exit 1; }

# The settings' names and values, Windows-1251 in hexadecimal escapes.
delay_entry='\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0'                                    # Задержка
activate_entry='\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5' # Активизировать приложение
title_entry='\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xF3\xE5\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF' # Заголовок активизируемого приложения
yes='\xC4\xC0'                     # ДА
till_setting='\xCA\xC0\xD1\xD1\xC0 1' # КАССА 1

socat -d -d pty,raw,echo=0,link="$dir/tavrino-end" pty,raw,echo=0,link="$dir/scanner-end" \
  2>"$dir/socat.log" &
started+=($!)
poll 10 test -e "$dir/scanner-end" || { cat "$dir/socat.log"; echo "FAIL: socat made no ptys"; exit 1; }

# write_settings [ACTIVATION_TITLE]: the port, a short delay, and activation
# of that title when given.
write_settings() {
  mkdir -p "$XDG_CONFIG_HOME/tavrino"
  {
    printf 'ComPort=%s\r\nBaudRate=9600\r\n' "$dir/tavrino-end"
    printf "${delay_entry}=10\\r\\n"
    if [ $# -gt 0 ]; then printf "${activate_entry}=${yes}\\r\\n${title_entry}=$1\\r\\n"; fi
  } >"$XDG_CONFIG_HOME/tavrino/Tavrino.prm"
}

tavrino_pid=""
port_open() { ls -l "/proc/$tavrino_pid/fd" 2>/dev/null | grep -q -- "-> $(readlink -f "$dir/tavrino-end")\$"; }
start_tavrino() {
  /usr/bin/tavrino >"$dir/tavrino.out" 2>&1 &
  tavrino_pid=$!
  started+=($tavrino_pid)
  poll_while "$tavrino_pid" 60 port_open
}
stop_tavrino() { kill -TERM "$tavrino_pid" 2>/dev/null; wait "$tavrino_pid" 2>/dev/null; tavrino_pid=""; }

# window KIND NAME TITLE [LOGGER OPTIONS...]: a logging window, waited for
# until it is shown; its pid goes to the started ones, its id (X windows)
# to the variable of NAME.
window() {
  local kind=$1 name=$2 title=$3
  shift 3
  local log="$dir/$name.log"
  rm -f "$log" "$log.ready"
  if [ "$kind" = wayland ]; then
    QT_QPA_PLATFORM=wayland "$wayland_logger" --log "$log" --title "$title" >"$dir/$name.out" 2>&1 &
  else
    "$x_logger" --log "$log" --title "$title" "$@" >"$dir/$name.out" 2>&1 &
  fi
  started+=($!)
  eval "${name}_pid=$!"
  if ! poll 30 test -s "$log.ready"; then
    cat "$dir/$name.out"
    echo "FAIL: the window \"$title\" was not shown"
    exit 1
  fi
  [ "$kind" = x11 ] && eval "${name}_id=$(cat "$log.ready")"
  # A new window takes the focus: let KWin give it before the next step.
  sleep 0.5
}
close_window() { local pid_name="${1}_pid"; kill -TERM "${!pid_name}" 2>/dev/null; wait "${!pid_name}" 2>/dev/null; }

keys_of() { cut -d' ' -f1 "$dir/$1.log" 2>/dev/null | paste -sd' '; }
lines_at_least() { [ "$(wc -l <"$1" 2>/dev/null || echo 0)" -ge "$2" ]; }

# expect CASE SCAN WINDOW KEYS [OTHER_WINDOW]: scans and checks that
# WINDOW's log got exactly KEYS and OTHER_WINDOW's none.
expect() {
  local name=$1 scan=$2 target=$3 want=$4 other=${5:-}
  printf "$scan" >"$dir/scanner-end"
  poll 15 lines_at_least "$dir/$target.log" "$(wc -w <<<"$want")" || true
  sleep 0.3
  local got other_got=""
  got=$(keys_of "$target")
  [ -n "$other" ] && other_got=$(keys_of "$other")
  if [ "$got" = "$want" ] && [ -z "$other_got" ]; then
    echo "ok: $name"
  else
    echo "FAIL: $name"
    echo "    $target got: $got (wanted: $want)"
    [ -n "$other" ] && echo "    $other got: $other_got"
    sed 's/^/    tavrino: /' "$dir/tavrino.out"
    failures=$((failures + 1))
  fi
}

# --- KWin's fake input, from the package's own entry ---
window wayland native "Касса 1"
write_settings "$till_setting"
start_tavrino || { cat "$dir/tavrino.out"; echo "FAIL: Tavrino did not open the port"; exit 1; }
expect "a native Wayland window takes the keys: KWin granted its fake input from the package's entry" \
  'AB12\r' native "a b 1 2 Return"
window x11 mail "Почта"
expect "the native till is brought forward from behind an X11 window" 'Z9\r' native \
  "a b 1 2 Return z 9 Return" mail
stop_tavrino
close_window mail
close_window native

# --- activation of an X11 till ---
write_settings "$till_setting"
window x11 till "Касса 1"
window x11 mail "Почта"
start_tavrino || { cat "$dir/tavrino.out"; echo "FAIL: Tavrino did not open the port"; exit 1; }
expect "an X11 till is brought forward from behind another window" '123\r' till "1 2 3 Return" mail
close_window till
window x11 till "Касса 1" --minimized
expect "an X11 till is brought forward from minimized" '45\r' till "4 5 Return" mail
close_window till
close_window mail
window x11 till "Касса 1"
window x11 payment "Оплата" --modal-for "$till_id"
window x11 mail "Почта"
expect "the till's modal dialog is brought forward, not the till" '78\r' payment "7 8 Return" till
close_window payment
close_window mail
close_window till

# --- a caption KWin numbered ---
window x11 first "Касса 1"
window x11 till "Касса 1"
close_window first
window x11 mail "Почта"
expect "a till KWin shows as \"Касса 1 <2>\" is found by \"КАССА 1\"" '6\r' till "6 Return" mail
stop_tavrino

echo "$failures failed"
[ "$failures" -eq 0 ]
