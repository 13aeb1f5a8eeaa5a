#!/usr/bin/env bash
# Runs a command in a private GNOME compositor session of its own and exits
# with its status.
#
#   tests/wayland/gnome/gnome_session.sh -- command args...
#
# The session: a session bus of its own (dbus-run-session), and in it
# mutter --wayland --headless with one 1024x768 virtual monitor and its
# XWayland. mutter refuses to run as root, so under root the session runs
# as the plain user tavrino-wl (made when missing), with a home and a
# runtime folder of its own in a temporary folder. Exported to the command:
# WAYLAND_DISPLAY, XDG_RUNTIME_DIR, and DISPLAY with the XAUTHORITY file
# that mutter writes into the runtime folder; TAVRINO_SESSION_DIR names a
# folder the command may write to. The compositor has no tray. Each step is
# waited for with a bound. On exit, and on INT or TERM, the script ends
# exactly the processes it started, by pid.
set -u -o pipefail

session_user=tavrino-wl
fail() { echo "gnome_session: $*" >&2; exit 1; }

inside=0
if [ "${1:-}" = --inside ]; then inside=1; shift; fi
[ "${1:-}" = -- ] || { echo "usage: $0 -- command args..." >&2; exit 2; }
shift
[ $# -gt 0 ] || { echo "usage: $0 -- command args..." >&2; exit 2; }
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

if ((!inside)); then
  command -v mutter >/dev/null || fail "mutter is not installed"
  session_dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrino-gnome.XXXXXX") || exit 1
  chmod 755 "$session_dir"
  trap 'rm -rf "$session_dir"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  mkdir -m 700 "$session_dir/runtime" "$session_dir/home"
  run_as=()
  if [ "$(id -u)" -eq 0 ]; then
    id -u "$session_user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$session_user" ||
      fail "cannot make the user $session_user"
    chown -R "$session_user:" "$session_dir/runtime" "$session_dir/home"
    mkdir -m 755 "$session_dir/work" && chown "$session_user:" "$session_dir/work"
    run_as=(runuser -u "$session_user" --)
  else
    mkdir -m 755 "$session_dir/work"
  fi
  # In the background, so that INT and TERM reach the traps at once.
  exec {stdin_copy}<&0
  "${run_as[@]}" env -i PATH="$PATH" HOME="$session_dir/home" XDG_RUNTIME_DIR="$session_dir/runtime" \
    TAVRINO_SESSION_DIR="$session_dir/work" LANG=C.UTF-8 \
    dbus-run-session -- "$script" --inside -- "$@" <&"$stdin_copy" {stdin_copy}<&- &
  runner=$!
  wait "$runner"
  exit $?
fi

# Inside the session bus, as the session's user.
source "$(dirname "$script")/../../lib/session_lib.sh"
trap stop_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

log=$TAVRINO_SESSION_DIR/mutter.log
wayland_socket_there() { [ -S "$XDG_RUNTIME_DIR/wayland-0" ]; }
xwayland_named() { grep -q 'Using public X11 display' "$log"; }
remote_desktop_there() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.gnome.Mutter.RemoteDesktop | grep -q 'boolean true'
}

mutter --wayland --headless --virtual-monitor 1024x768 >"$log" 2>&1 &
started+=($!)
if ! poll_while "${started[-1]}" 30 wayland_socket_there || ! poll_while "${started[-1]}" 30 xwayland_named ||
  ! poll_while "${started[-1]}" 30 remote_desktop_there; then
  cat "$log" >&2
  fail "mutter did not start"
fi
export WAYLAND_DISPLAY=wayland-0
DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -n1)
export DISPLAY
xauthority=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)
[ -n "$xauthority" ] && export XAUTHORITY=$xauthority

run_command "$@"
