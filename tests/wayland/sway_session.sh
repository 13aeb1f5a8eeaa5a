#!/usr/bin/env bash
# Runs a command in a private Wayland session of its own and exits with its
# status.
#
#   tests/wayland/sway_session.sh [--no-tray] [--shots DIR] -- command args...
#
# The session: a headless sway (WLR_BACKENDS=headless, WLR_RENDERER=pixman,
# one 1280x1024 output, windows in tabs) with XWayland started at once and
# swaybar as the StatusNotifierItem tray (unless --no-tray), inside a
# session bus of its own (dbus-run-session). sway refuses to run as root: started as root, the
# session and the command run as the plain user tavrino-wl, made here when
# missing. The command gets WAYLAND_DISPLAY, DISPLAY, SWAYSOCK,
# XDG_RUNTIME_DIR and DBUS_SESSION_BUS_ADDRESS of the session, and
# TAVRINO_SHOTS, a folder it may write screenshots into: with --shots they
# are copied into DIR at the end. Each part is waited for, with a bound,
# until it is there. On exit, and on INT or TERM, the script ends exactly
# the processes it started, by pid.
set -u -o pipefail

session_user=tavrino-wl
fail() { echo "sway_session: $*" >&2; exit 1; }
usage() { echo "usage: $0 [--no-tray] [--shots DIR] -- command args..." >&2; exit 2; }

# --- inside the session bus, as the session's user -------------------------
if [ "${1:-}" = --inner ]; then
  session_dir=$2 with_tray=$3
  shift 3
  source "$(dirname "$0")/../lib/session_lib.sh"
  trap stop_started EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  export XDG_RUNTIME_DIR=$session_dir/run
  export XDG_CONFIG_HOME=$session_dir/config XDG_CACHE_HOME=$session_dir/cache
  export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
  {
    echo "output HEADLESS-1 resolution 1280x1024"
    # One window in front and the others behind it, as at a till.
    echo "workspace_layout tabbed"
    # Started with sway, not at the first X client, so that DISPLAY is there.
    echo "xwayland force"
    # What sway's own children see, for the command started beside it.
    echo "exec env | grep -E '^(WAYLAND_DISPLAY|DISPLAY|SWAYSOCK)=' > $session_dir/env.partial" \
         "&& mv $session_dir/env.partial $session_dir/env"
    if [ "$with_tray" = 1 ]; then
      printf 'bar {\n  position bottom\n  tray_output *\n}\n'
    fi
  } > "$session_dir/sway.config"
  sway -c "$session_dir/sway.config" > "$session_dir/sway.log" 2>&1 &
  started+=($!)
  sway_pid=$!
  env_written() { [ -s "$session_dir/env" ] && grep -q '^DISPLAY=' "$session_dir/env"; }
  if ! poll_while "$sway_pid" 20 env_written; then
    cat "$session_dir/sway.log" >&2
    echo "sway_session: sway did not start" >&2
    exit 1
  fi
  while IFS= read -r line; do export "${line?}"; done < "$session_dir/env"
  x_answers() { xprop -root -display "$DISPLAY" _NET_SUPPORTING_WM_CHECK; }
  if ! poll_while "$sway_pid" 20 x_answers; then
    echo "sway_session: XWayland did not answer on $DISPLAY" >&2
    exit 1
  fi
  if [ "$with_tray" = 1 ]; then
    tray_watched() {
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q 'boolean true'
    }
    if ! poll_while "$sway_pid" 20 tray_watched; then
      cat "$session_dir/sway.log" >&2
      echo "sway_session: swaybar's tray did not start" >&2
      exit 1
    fi
  fi
  export TAVRINO_SHOTS=$session_dir/shots
  run_command "$@"
fi

# --- outside: the user, the folder, the session bus ------------------------
with_tray=1
shots=""
while [ $# -gt 0 ]; do
  case $1 in
    --no-tray) with_tray=0 ;;
    --shots) [ $# -ge 2 ] || usage; shots=$2; shift ;;
    --) shift; break ;;
    *) usage ;;
  esac
  shift
done
[ $# -gt 0 ] || usage

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id "$session_user" >/dev/null 2>&1; then
    useradd --system --create-home --home-dir "/var/lib/$session_user" --shell /usr/sbin/nologin \
      "$session_user" || fail "cannot make the user $session_user"
  fi
  # The user's own groups (dialout among them), and no login shell.
  as_user=(setpriv --reuid="$session_user" --regid="$session_user" --init-groups --reset-env)
fi

session_dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrino-wl.XXXXXX") || exit 1
chmod 755 "$session_dir"
mkdir -p "$session_dir/run" "$session_dir/shots"
chmod 700 "$session_dir/run"
[ ${#as_user[@]} -gt 0 ] && chown -R "$session_user:" "$session_dir"

session_pid=""
stop_session() {
  if [ -n "$session_pid" ]; then
    kill -TERM "$session_pid" 2>/dev/null
    wait "$session_pid" 2>/dev/null
  fi
  if [ -n "$shots" ]; then
    mkdir -p "$shots" && cp "$session_dir"/shots/* "$shots"/ 2>/dev/null
  fi
  rm -rf "$session_dir"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# What the command needs from the caller's environment; the rest is the session's.
keep_env=(PATH="$PATH" HOME="$session_dir" LANG="${LANG:-C.UTF-8}")
for name in $(compgen -e); do
  case $name in TAVRINO_*|GTEST_*) keep_env+=("$name=${!name}") ;; esac
done

here=$(cd "$(dirname "$0")" && pwd)
exec {stdin_copy}<&0
"${as_user[@]}" env "${keep_env[@]}" dbus-run-session -- \
  bash "$here/sway_session.sh" --inner "$session_dir" "$with_tray" "$@" <&"$stdin_copy" {stdin_copy}<&- &
session_pid=$!
wait "$session_pid"
status=$?
session_pid=""
exit "$status"
