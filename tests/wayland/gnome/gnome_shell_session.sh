#!/usr/bin/env bash
# Runs a command in a private GNOME Shell session of its own and exits with
# its status.
#
#   tests/wayland/gnome/gnome_shell_session.sh -- command args...
#
# The session: # The shell owns mutter's remote-desktop name well before it offers the
# interface there.
remote_desktop_offered() {
  dbus-send --session --print-reply --dest=org.gnome.Mutter.RemoteDesktop /org/gnome/Mutter/RemoteDesktop \
    org.freedesktop.DBus.Introspectable.Introspect | grep -q 'interface name="org.gnome.Mutter.RemoteDesktop"'
}
gnome-shell --wayland --headless with one 1024x768 virtual
# monitor and its XWayland, on a session bus of its own (dbus-run-session)
# and a system bus of its own (a dbus-daemon of type system on a socket in
# the session's folder, as DBUS_SYSTEM_BUS_ADDRESS): without a system bus
# GNOME Shell stops at its login manager. GNOME Shell refuses root, so
# under root the session runs as the plain user tavrino-wl (made when
# missing), with a home and a runtime folder of its own in a temporary
# folder. Exported to the command: WAYLAND_DISPLAY, XDG_RUNTIME_DIR,
# DISPLAY with the XAUTHORITY file that mutter writes, and
# TAVRINO_SESSION_DIR, a folder the command may write to (gnome-shell.log
# there). Each step is waited for with a bound. On exit, and on INT or
# TERM, the script ends exactly the processes it started, by pid, and the
# helpers the session bus started for the shell (they leave their parent):
# the processes of the session's user whose XDG_RUNTIME_DIR is the
# session's.
set -u -o pipefail

session_user=tavrino-wl
fail() { echo "gnome_shell_session: $*" >&2; exit 1; }
usage() { echo "usage: $0 -- command args..." >&2; exit 2; }

inside=0
if [ "${1:-}" = --inside ]; then inside=1; shift; fi
[ "${1:-}" = -- ] || usage
shift
[ $# -gt 0 ] || usage
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

if ((!inside)); then
  command -v gnome-shell >/dev/null || fail "gnome-shell is not installed"
  session_dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrino-shell.XXXXXX") || exit 1
  chmod 755 "$session_dir"
  runner=""
  # The session's own processes, found by the runtime folder they were given.
  end_session_helpers() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
      pid=${environ#/proc/}
      pid=${pid%/environ}
      tr '\0' '\n' 2>/dev/null <"$environ" | grep -qx "XDG_RUNTIME_DIR=$session_dir/runtime" &&
        kill -TERM "$pid" 2>/dev/null
    done
  }
  stop_session() {
    if [ -n "$runner" ]; then
      kill -TERM "$runner" 2>/dev/null
      wait "$runner" 2>/dev/null
    fi
    end_session_helpers
    rm -rf "$session_dir"
  }
  trap stop_session EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  mkdir -m 700 "$session_dir/runtime" "$session_dir/home"
  mkdir -m 755 "$session_dir/work"
  # The screen recorder's service hangs for two minutes on a machine
  # without PipeWire, and the shell waits for it at its start: the
  # session's own entry for it fails at once.
  services=$session_dir/home/.local/share/dbus-1/services
  mkdir -p "$services"
  printf '[D-BUS Service]\nName=org.gnome.Shell.Screencast\nExec=/bin/false\n' \
    >"$services/org.gnome.Shell.Screencast.service"
  run_as=()
  if [ "$(id -u)" -eq 0 ]; then
    id -u "$session_user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$session_user" ||
      fail "cannot make the user $session_user"
    chown -R "$session_user:" "$session_dir/runtime" "$session_dir/home" "$session_dir/work"
    run_as=(runuser -u "$session_user" --)
  fi
  keep_env=(PATH="$PATH" LANG=C.UTF-8)
  for name in $(compgen -e); do
    case $name in TAVRINO_*|GTEST_*) keep_env+=("$name=${!name}") ;; esac
  done
  # In the background, so that INT and TERM reach the traps at once.
  exec {stdin_copy}<&0
  "${run_as[@]}" env -i "${keep_env[@]}" HOME="$session_dir/home" XDG_RUNTIME_DIR="$session_dir/runtime" \
    XDG_CONFIG_HOME="$session_dir/home/.config" XDG_DATA_HOME="$session_dir/home/.local/share" \
    XDG_CACHE_HOME="$session_dir/home/.cache" TAVRINO_SESSION_DIR="$session_dir/work" \
    XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland \
    dbus-run-session -- bash ${TAVRINO_TRACE:+-x} "$script" --inside -- "$@" <&"$stdin_copy" {stdin_copy}<&- &
  runner=$!
  wait "$runner"
  status=$?
  runner=""
  exit "$status"
fi

# Inside the session bus, as the session's user.
source "$(dirname "$script")/../../lib/session_lib.sh"
trap stop_started EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

work=$TAVRINO_SESSION_DIR
cat >"$work/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$work/system-bus.conf" --nofork --nopidfile >"$work/system-bus.log" 2>&1 &
started+=($!)
poll_while "${started[-1]}" 10 test -S "$XDG_RUNTIME_DIR/system_bus_socket" || fail "the system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/system_bus_socket

log=$work/gnome-shell.log
wayland_socket_there() { [ -S "$XDG_RUNTIME_DIR/wayland-0" ]; }
xwayland_named() { grep -q 'Using public X11 display' "$log"; }
on_session_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}
gnome-shell --wayland --headless --virtual-monitor 1024x768 >"$log" 2>&1 &
started+=($!)
shell_pid=$!
if ! poll_while "$shell_pid" 60 wayland_socket_there || ! poll_while "$shell_pid" 60 xwayland_named ||
  ! poll_while "$shell_pid" 60 remote_desktop_offered ||
  ! poll_while "$shell_pid" 30 on_session_bus org.gnome.Shell.Screenshot; then
  cat "$log" >&2
  fail "gnome-shell did not start"
fi
# GNOME Shell ends its start in its overview, where no window has the
# keys: once it is there, leave it, as a person does with a click.
overview_is() {
  dbus-send --session --print-reply --dest=org.gnome.Shell /org/gnome/Shell org.freedesktop.DBus.Properties.Get \
    string:org.gnome.Shell string:OverviewActive | grep -q "boolean $1"
}
poll_while "$shell_pid" 30 overview_is true || fail "GNOME Shell did not finish its start"
dbus-send --session --print-reply --dest=org.gnome.Shell /org/gnome/Shell org.freedesktop.DBus.Properties.Set \
  string:org.gnome.Shell string:OverviewActive variant:boolean:false >/dev/null
poll_while "$shell_pid" 30 overview_is false || fail "GNOME Shell stayed in its overview"
export WAYLAND_DISPLAY=wayland-0
DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -n1)
export DISPLAY
# The cookie file that the shell's own XWayland was started with.
for child in $(ps -o pid= --ppid "$shell_pid"); do
  xauthority=$(tr '\0' '\n' 2>/dev/null </proc/"$child"/cmdline | sed -n '/^-auth$/{n;p;q}')
  [ -n "$xauthority" ] && { export XAUTHORITY=$xauthority; break; }
done

run_command "$@"
