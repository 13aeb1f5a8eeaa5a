#!/usr/bin/env bash
# Which remote desktop GNOME's keys take, and that none holds them up:
# mutter's own interface first, the portal where mutter refuses or does not
# answer, nothing where neither grants. Each case runs gnome_keys_driver
# against fake_remote_desktop on a session bus of its own
# (dbus-run-session) and compares what the fake was asked, call by call.
#
#   remote_desktop_choice_test.sh DRIVER FAKE
set -u -o pipefail
driver=$1 fake=$2

if [ -z "${TAVRINO_CHOICE_INSIDE:-}" ]; then
  TAVRINO_CHOICE_INSIDE=1 exec dbus-run-session -- "$0" "$@"
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrino-choice.XXXXXX") || exit 1
fake_pid=""
cleanup() {
  [ -n "$fake_pid" ] && { kill -TERM "$fake_pid" 2>/dev/null; wait "$fake_pid" 2>/dev/null; }
  rm -rf "$dir"
}
trap cleanup EXIT
failures=0

source "$(dirname "$0")/../../lib/session_lib.sh"

# check NAME STATE FAKE-OPTIONS SCAN DRIVER-OUTPUT CALLS: one run of the
# driver typing SCAN (printf format) with the state folder STATE (a case
# of its own, or the one of an earlier case that it follows).
check() {
  local name=$1 state=$2 options=$3 scan=$4 want_output=$5 want_calls=$6
  rm -f "$dir/calls" "$dir/calls.ready"
  # shellcheck disable=SC2086
  "$fake" --log "$dir/calls" $options 2>"$dir/fake.err" &
  fake_pid=$!
  if ! poll 10 test -e "$dir/calls.ready"; then
    echo "FAIL: $name: the fake did not start"; cat "$dir/fake.err"; failures=$((failures + 1)); return
  fi
  printf "$scan" >"$dir/scan"
  local output
  output=$(XDG_STATE_HOME="$dir/$state" "$driver" "$dir/scan" 10 2>&1)
  kill -TERM "$fake_pid"; wait "$fake_pid" 2>/dev/null; fake_pid=""
  local calls; calls=$(cat "$dir/calls")
  if [ "$output" = "$want_output" ] && [ "$calls" = "$want_calls" ]; then
    echo "ok: $name"
  else
    echo "FAIL: $name"
    diff <(printf '%s\n' "$want_output" "$want_calls") <(printf '%s\n' "$output" "$calls") | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

check "mutter grants: Shift first, every key released, the session stopped at the end" own1 \
  "--mutter grant --portal grant" 'A\x61' \
'keys open
typed 2' \
'mutter CreateSession
mutter Start
mutter keycode 42 true
mutter keycode 42 false
mutter keycode 30 true
mutter keycode 30 false
mutter keysym 49 true
mutter keysym 49 false
mutter Stop'

check "mutter refuses: the portal asks, for the keyboard, kept until revoked" first \
  "--mutter refuse --portal grant" 'A\x61' \
'keys open
typed 2' \
'mutter CreateSession
portal CreateSession
portal SelectDevices types=1 persist_mode=2 restore_token=-
portal Start
portal keycode 42 1
portal keycode 42 0
portal keycode 30 1
portal keycode 30 0
portal keysym 49 1
portal keysym 49 0
portal Close'

if [ "$(cat "$dir/first/tavrino/remote-desktop-token" 2>/dev/null)" = token-1 ]; then
  echo "ok: the portal's token is kept in the state folder"
else
  echo "FAIL: the portal's token is not kept in the state folder"; failures=$((failures + 1))
fi

check "the next start gives the portal its token, so that it need not ask again" first \
  "--portal grant" 'B' \
'keys open
typed 1' \
'portal CreateSession
portal SelectDevices types=1 persist_mode=2 restore_token=token-1
portal Start
portal keycode 42 1
portal keycode 42 0
portal keycode 48 1
portal keycode 48 0
portal Close'

check "mutter stops answering within a scan: the key is released all the same, the rest not typed" own5 \
  "--mutter hang-at-a" 'BAC' \
'keys open
refused at 1' \
'mutter CreateSession
mutter Start
mutter keycode 42 true
mutter keycode 42 false
mutter keycode 48 true
mutter keycode 48 false
mutter keycode 30 true
mutter keycode 30 false
mutter Stop'

check "the session ends between two keys: a new one types the rest, Shift first again" own7 \
  "--mutter end-after-b" 'BA' \
'keys open
typed 2' \
'mutter CreateSession
mutter Start
mutter keycode 42 true
mutter keycode 42 false
mutter keycode 48 true
mutter keycode 48 false
mutter NotifyKeyboardKeycode on an ended session
mutter Stop on an ended session
mutter CreateSession
mutter Start
mutter keycode 42 true
mutter keycode 42 false
mutter keycode 30 true
mutter keycode 30 false
mutter Stop'

check "mutter never answers: the portal is asked all the same" own2 \
  "--mutter silent --portal grant" 'C' \
'keys open
typed 1' \
'mutter CreateSession
portal CreateSession
portal SelectDevices types=1 persist_mode=2 restore_token=-
portal Start
portal keycode 42 1
portal keycode 42 0
portal keycode 46 1
portal keycode 46 0
portal Close'

check "the person declines the portal's question: no keys" own3 \
  "--portal decline" 'D' \
'keys refused' \
'portal CreateSession
portal SelectDevices types=1 persist_mode=2 restore_token=-
portal Start'

check "a portal that never answers holds nothing up: no keys" own4 \
  "--mutter refuse --portal silent" 'E' \
'keys refused' \
'mutter CreateSession
portal CreateSession'

check "neither on the bus: no keys" own6 "" 'F' \
'keys refused' \
''

echo "$failures failed"
[ "$failures" -eq 0 ]
