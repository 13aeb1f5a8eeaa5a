#!/usr/bin/env bash
# GNOME's remote-desktop keys as a till would use them, in a mutter session
# of gnome_session.sh: a scanner (one end of a socat pty pair) sends scans,
# gnome_keys_driver types them through mutter's remote-desktop session into
# a native Wayland window (key_code_logger), and the window's log must
# hold exactly the keys of each scan, each pressed and released once, from
# the first key of the first scan on.
#
# Then an X11 window on mutter's XWayland (the X tests' key_logger) takes
# the keys of a scan the same way.
#
#   gnome_keys_test.sh DRIVER LOGGER X_LOGGER
set -u -o pipefail
driver=$1 logger=$2 x_logger=$3
dir=${TAVRINO_SESSION_DIR:?run inside gnome_session.sh}
failures=0

source "$(dirname "$0")/../../lib/session_lib.sh"
trap stop_started EXIT

lines_at_least() { [ "$(wc -l <"$1")" -ge "$2" ]; }

socat -d -d pty,raw,echo=0,link="$dir/tavrino-end" pty,raw,echo=0,link="$dir/scanner-end" \
  2>"$dir/socat.log" &
started+=($!)
poll 10 test -e "$dir/scanner-end" || { cat "$dir/socat.log"; echo "FAIL: socat made no ptys"; exit 1; }

QT_QPA_PLATFORM=wayland "$logger" --log "$dir/keys.log" --title "Касса" >"$dir/logger.out" 2>&1 &
started+=($!)
poll 30 test -e "$dir/keys.log.ready" || { cat "$dir/logger.out"; echo "FAIL: the window got no focus"; exit 1; }

"$driver" "$dir/tavrino-end" 10 >"$dir/driver.out" 2>&1 &
started+=($!)
poll 10 grep -q '^keys ' "$dir/driver.out" || { cat "$dir/driver.out"; echo "FAIL: driver did not start"; exit 1; }
if ! grep -qx 'keys open' "$dir/driver.out"; then
  cat "$dir/driver.out" "$TAVRINO_SESSION_DIR/mutter.log"
  echo "FAIL: mutter's remote desktop refused"
  exit 1
fi

# Scans, in the order sent, with the log lines each must give:
# "press|release <Linux key code> <text in hex>". The first is the first
# key the session types.
names=() scans=() expected=()
case_of() { names+=("$1"); scans+=("$2"); expected+=("$3"); }
case_of "letters, digits and Enter, the first key of the first scan included" 'AB12\r' \
'press 30 61
release 30 61
press 48 62
release 48 62
press 2 31
release 2 31
press 3 32
release 3 32
press 28 0d
release 28 0d'
case_of "a second scan at once, nothing lost" 'Z9 \r' \
'press 44 7a
release 44 7a
press 10 39
release 10 39
press 57 20
release 57 20
press 28 0d
release 28 0d'
case_of "STX, ETX, Shift, Ctrl, Alt, Print Screen and NUL are never pressed" '\x02C\x10\x11\x12\x2c\x00D\x03' \
'press 46 63
release 46 63
press 32 64
release 32 64'
case_of "keypad digits and point with Num Lock off type their characters" '\x61\x6e\x69' \
'press 2 31
release 2 31
press 52 2e
release 52 2e
press 10 39
release 10 39'
case_of "and with Num Lock on, after the scanner pressed Num Lock" '\x90\x60' \
'press 69 -
release 69 -
press 11 30
release 11 30'
case_of "F13, F17, F24 and the keypad separator are never pressed: mutter's keymap has launch, microphone and touchpad keys there" '\x7c\x80\x87\x6cE' \
'press 18 65
release 18 65'

# A key that came late (a repeat, a release that went missing) shows among
# the lines of the scan after it; this last scan is there for that.
case_of "a last scan after which no key of an earlier one came" 'Q' \
'press 16 71
release 16 71'

for i in "${!names[@]}"; do
  before=$(wc -l <"$dir/keys.log")
  want=$(printf '%s\n' "${expected[i]}" | wc -l)
  typed_before=$(grep -c '^typed\|^refused' "$dir/driver.out")
  printf "${scans[i]}" >"$dir/scanner-end"
  poll 20 lines_at_least "$dir/driver.out" $((typed_before + 2)) || true
  poll 10 lines_at_least "$dir/keys.log" $((before + want)) || true
  got=$(tail -n +$((before + 1)) "$dir/keys.log")
  if [ "$got" = "${expected[i]}" ]; then
    echo "ok: ${names[i]}"
  else
    echo "FAIL: ${names[i]}"
    diff <(printf '%s\n' "${expected[i]}") <(printf '%s\n' "$got") | sed 's/^/    /'
    failures=$((failures + 1))
  fi
done

# An X11 window that mutter gives the focus when it maps it.
"$x_logger" --log "$dir/x-keys.log" --title "Касса X11" >"$dir/x-logger.out" 2>&1 &
started+=($!)
if ! poll 30 test -e "$dir/x-keys.log.ready"; then
  cat "$dir/x-logger.out"; echo "FAIL: no X11 window on XWayland"; failures=$((failures + 1))
else
  printf 'AB1\r' >"$dir/scanner-end"
  poll 10 lines_at_least "$dir/x-keys.log" 4 || true
  got=$(cut -d' ' -f1 "$dir/x-keys.log")
  if [ "$got" = $'a\nb\n1\nReturn' ]; then
    echo "ok: an X11 window on XWayland takes the keys too"
  else
    echo "FAIL: an X11 window on XWayland takes the keys too"; printf '    %s\n' $got
    failures=$((failures + 1))
  fi
fi

if grep -q '^refused' "$dir/driver.out"; then
  echo "FAIL: the desktop refused keys:"; cat "$dir/driver.out"; failures=$((failures + 1))
fi
echo "$failures failed"
[ "$failures" -eq 0 ]
