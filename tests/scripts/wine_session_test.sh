#!/usr/bin/env bash
# The private Wine session of scripts/lib/common.sh, run against stand-ins
# for wine, wineserver, wineboot and Xvfb that write down how they were called
# (with WINEPREFIX and DISPLAY). The caller's own prefix and display are
# decoys: nothing may act on them.
set -u -o pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/tavrino-session-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

bin="$work/bin"
mkdir -p "$bin" "$work/decoy-prefix"
calls="$work/calls"
decoy="$work/decoy-prefix"
# Where common.sh caches the booted prefix of the stand-in wine-0.0.
template="$work/cache/tavrino/wine-prefix-wine_0.0__stand_in_"

cat >"$bin/wineserver" <<'SH'
#!/bin/sh
echo "wineserver prefix=${WINEPREFIX-unset} $*" >>"$STUB_CALLS"
SH
cat >"$bin/wine" <<'SH'
#!/bin/sh
[ "$1" = --version ] && { echo "wine-0.0 (stand-in)"; exit 0; }
echo "wine prefix=${WINEPREFIX-unset} display=${DISPLAY-unset} $*" >>"$STUB_CALLS"
SH
# STUB_WINEBOOT: ok, fails (exit 1 after making part of a prefix) or
# silent (exit 0 with no prefix made).
cat >"$bin/wineboot" <<'SH'
#!/bin/sh
echo "wineboot prefix=${WINEPREFIX-unset} display=${DISPLAY-unset} $*" >>"$STUB_CALLS"
case "${STUB_WINEBOOT:-ok}" in
  silent) exit 0 ;;
  fails) mkdir -p "$WINEPREFIX/drive_c" && touch "$WINEPREFIX/system.reg"; exit 1 ;;
esac
mkdir -p "$WINEPREFIX/drive_c" "$WINEPREFIX/dosdevices" && touch "$WINEPREFIX/system.reg"
ln -s /dev/null "$WINEPREFIX/dosdevices/com1"
SH
cat >"$bin/Xvfb" <<'SH'
#!/bin/sh
echo "Xvfb $*" >>"$STUB_CALLS"
while [ $# -gt 0 ]; do [ "$1" = -displayfd ] && fd=$2; shift; done
eval "echo 57 >&$fd"
exec sleep 60
SH
chmod +x "$bin"/*

source "$root/tests/scripts/lib/checks.sh"
no_call_names_decoy() { ! grep -F -q "prefix=$decoy " "$calls"; }
called() { grep -E -q "$1" "$calls"; }

# Runs a script body with common.sh sourced, the stand-ins first on PATH and
# the caller's decoy prefix and display set, as a developer's shell would.
run_script() {
  : >"$calls"
  PATH="$bin:$PATH" WINEPREFIX="$decoy" DISPLAY=":decoy" XDG_CACHE_HOME="$work/cache" \
    STUB_CALLS="$calls" bash -c "set -u; source '$root/scripts/lib/common.sh'; $1" >/dev/null 2>&1
}

echo "a script that fails before its session, as on a failed install or build:"
run_script 'trap wine_session_stop EXIT; exit 1'
check "the caller's wineserver is not asked to end" no_call_names_decoy
check "no wineserver is asked anything" bash -c "! grep -q '^wineserver' '$calls'"

echo "a whole session:"
run_script 'trap wine_session_stop EXIT; wine_session_start || exit 1
  echo "session prefix=$WINEPREFIX" >>"$STUB_CALLS"; wine_session_stop; echo "stopped" >>"$STUB_CALLS"'
session=$(sed -n 's/^session prefix=//p' "$calls")
check "the session has a prefix of its own" test -n "$session" -a "$session" != "$decoy"
check "wineboot runs on the session's own display" called '^wineboot prefix=.* display=:57 -i$'
check "the session's wineserver is ended" called "^wineserver prefix=$session -k$"
check "the caller's wineserver is not asked to end" no_call_names_decoy
check "the stop before the exit leaves nothing for the exit trap" \
  bash -c "! sed -n '/^stopped$/,\$p' '$calls' | grep -q '^wineserver'"
check "the booted prefix is cached" test -f "$template/.booted"
check "the cached prefix keeps no COM port" \
  bash -c "! ls '$template'/dosdevices/com* 2>/dev/null"
check "the session is gone" test ! -e "$session"

echo "a session on the cached prefix does not boot again:"
run_script 'trap wine_session_stop EXIT; wine_session_start'
check "no wineboot" bash -c "! grep -q '^wineboot' '$calls'"

for failure in "fails:that fails" "silent:that ends well but makes no prefix"; do
  echo "a wineboot ${failure#*:}:"
  failure=${failure%%:*}
  rm -rf "$work/cache"
  STUB_WINEBOOT=$failure run_script 'trap wine_session_stop EXIT; wine_session_start && echo started >>"$STUB_CALLS"'
  check "the session does not start" bash -c "! grep -q '^started$' '$calls'"
  check "nothing is cached" bash -c "[ -z \"\$(ls -A '$work/cache/tavrino' 2>/dev/null)\" ]"
  check "the half-booted prefix's wineserver is ended" called '^wineserver prefix=.*\.boot\.[^ ]* -k$'
  check "the caller's wineserver is not asked to end" no_call_names_decoy
done
echo "the next session after a failed boot boots again:"
run_script 'trap wine_session_stop EXIT; wine_session_start'
check "wineboot runs" called '^wineboot '
check "and its prefix is cached" test -f "$template/.booted"

checks_done
