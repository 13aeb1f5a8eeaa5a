#!/usr/bin/env bash
# Runs a command in a private X session of its own and exits with its status.
#
#   tests/linux/x_session.sh [--no-wm] [--no-tray] [--no-xtest] [--dpi N] -- command args...
#
# The session: Xvfb on a free display number (1280x1024x24, no TCP), the
# openbox window manager (unless --no-wm) and a trayer system tray at the
# bottom right (unless --no-tray). Each is waited for, with a bound, until
# it is there: the display until Xvfb names it, openbox until its
# _NET_SUPPORTING_WM_CHECK is on the root, the tray until the
# _NET_SYSTEM_TRAY_S0 selection has an owner. --no-xtest starts Xvfb
# without its XTEST extension. DISPLAY is exported to the
# command. On exit, and on INT or TERM, the script ends exactly the
# processes it started, by pid.
#
# The tray is asked for by key_logger --selection-owner: TAVRINO_KEY_LOGGER
# names it, else the one of the native build is taken.
set -u -o pipefail

here=$(cd "$(dirname "$0")" && pwd)
key_logger=${TAVRINO_KEY_LOGGER:-$here/../../build/native/tests/linux/key_logger}
with_wm=1
with_tray=1
extensions=()
dpi=96

usage() { echo "usage: $0 [--no-wm] [--no-tray] [--no-xtest] [--dpi N] -- command args..." >&2; exit 2; }
fail() { echo "x_session: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case $1 in
    --no-wm) with_wm=0 ;;
    --no-tray) with_tray=0 ;;
    --no-xtest) extensions+=(-extension XTEST) ;;
    --dpi) [ $# -ge 2 ] || usage; dpi=$2; shift ;;
    --) shift; break ;;
    *) usage ;;
  esac
  shift
done
[ $# -gt 0 ] || usage

session_dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrino-x.XXXXXX") || exit 1
source "$here/../lib/session_lib.sh"

stop_session() {
  stop_started
  rm -rf "$session_dir"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

display_named() { [ -s "$session_dir/display" ]; }
wm_check_on_root() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi "$dpi" -nolisten tcp -noreset "${extensions[@]}" \
  3>"$session_dir/display" >"$session_dir/xvfb.log" 2>&1 &
started+=($!)
if ! poll_while "${started[-1]}" 10 display_named; then
  cat "$session_dir/xvfb.log" >&2
  fail "Xvfb did not start"
fi
DISPLAY=":$(head -n1 "$session_dir/display")"
export DISPLAY

# Qt and other toolkits take the screen's text size from the X resources.
if [ "$dpi" != 96 ]; then
  echo "Xft.dpi: $dpi" | xrdb -merge || fail "xrdb did not take Xft.dpi"
fi

# The helpers keep their settings and caches in the session, not in $HOME.
helper_env=(env XDG_CONFIG_HOME="$session_dir/config" XDG_CACHE_HOME="$session_dir/cache")

if ((with_wm)); then
  "${helper_env[@]}" openbox --sm-disable >"$session_dir/openbox.log" 2>&1 &
  started+=($!)
  if ! poll_while "${started[-1]}" 10 wm_check_on_root; then
    cat "$session_dir/openbox.log" >&2
    fail "openbox did not start"
  fi
fi

if ((with_tray)); then
  [ -x "$key_logger" ] || fail "no key_logger at $key_logger (build it, or set TAVRINO_KEY_LOGGER)"
  "${helper_env[@]}" trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 \
    --transparent false >"$session_dir/trayer.log" 2>&1 &
  started+=($!)
  if ! poll_while "${started[-1]}" 10 "$key_logger" --selection-owner _NET_SYSTEM_TRAY_S0; then
    cat "$session_dir/trayer.log" >&2
    fail "the tray did not start"
  fi
fi

run_command "$@"
