#!/usr/bin/env bash
# Runs a command in a private KDE session of its own, with the real KWin,
# and exits with its status.
#
#   tests/wayland/kde/kde_session.sh [--install PROGRAM] [--entry DESKTOP_FILE] -- command args...
#
# The session: kwin_wayland --virtual (1024x768, llvmpipe) with its own
# XWayland, no lock screen and no global shortcuts, on a session bus of its
# own (dbus-run-session), with XDG_RUNTIME_DIR, HOME and the XDG folders in
# a temporary folder. Debian's kwin_wayland carries a file capability that
# this machine refuses; a copy of the binary has none, and runs as root,
# so the session needs root.
#
# --install PROGRAM puts a copy of PROGRAM at /usr/bin/tavrino, seen only
# inside the session (a mount namespace of its own, /usr/bin overlaid),
# as the package installs it. --entry DESKTOP_FILE is put, unchanged, among
# the session's applications (XDG_DATA_HOME/applications) before KWin
# starts: KWin reads there which programs may have its restricted
# interfaces. Exported to the command: WAYLAND_DISPLAY, DISPLAY (KWin's
# XWayland), XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, the XDG folders,
# and TAVRINO_SESSION_DIR, a folder it may write to (KWin's log is
# kwin.log there). Each step is waited for with a bound. On exit, and on
# INT or TERM, the script ends exactly the processes it started, by pid.
set -u -o pipefail

fail() { echo "kde_session: $*" >&2; exit 1; }
usage() { echo "usage: $0 [--install PROGRAM] [--entry DESKTOP_FILE] -- command args..." >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

# --- inside the mount namespace and the session bus -------------------------
if [ "${1:-}" = --inner ]; then
  session_dir=$2
  shift 2
  source "$here/../../lib/session_lib.sh"
  trap stop_started EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM

  if [ -e "$session_dir/install/tavrino" ]; then
    # Private to this namespace: the machine's /usr/bin stays as it is.
    mount -t overlay overlay \
      -o "lowerdir=/usr/bin,upperdir=$session_dir/install,workdir=$session_dir/overlay-work" /usr/bin ||
      fail "cannot overlay /usr/bin"
  fi

  log=$TAVRINO_SESSION_DIR/kwin.log
  # KWin starts the programs named after its options once XWayland is up,
  # with the session's environment: this one writes it down.
  cat >"$session_dir/tell-env.sh" <<'EOF'
#!/bin/sh
env | grep -E '^(WAYLAND_DISPLAY|DISPLAY|XAUTHORITY)=' >"$1.partial" && mv "$1.partial" "$1"
EOF
  chmod 755 "$session_dir/tell-env.sh"
  socket=tavrino-kde
  "$session_dir/kwin_wayland" --virtual --no-lockscreen --no-global-shortcuts --xwayland --socket "$socket" \
    --width 1024 --height 768 "$session_dir/tell-env.sh $session_dir/env" >"$log" 2>&1 &
  started+=($!)
  kwin_pid=$!
  env_written() { [ -s "$session_dir/env" ] && grep -q '^DISPLAY=:' "$session_dir/env"; }
  kwin_on_bus() {
    dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.freedesktop.DBus.Peer.Ping
  }
  if ! poll_while "$kwin_pid" 60 env_written || ! poll_while "$kwin_pid" 30 kwin_on_bus; then
    cat "$log" >&2
    fail "kwin_wayland did not start"
  fi
  while IFS= read -r line; do
    # An empty XAUTHORITY means none.
    case $line in XAUTHORITY=) ;; *) export "${line?}" ;; esac
  done <"$session_dir/env"
  x_answers() { xprop -root -display "$DISPLAY" _NET_SUPPORTING_WM_CHECK; }
  poll_while "$kwin_pid" 30 x_answers || fail "KWin's XWayland did not answer on $DISPLAY"
  run_command "$@"
fi

# --- outside: the folders, the copy of KWin, the namespace ------------------
install_program="" entry=""
while [ $# -gt 0 ]; do
  case $1 in
    --install) [ $# -ge 2 ] || usage; install_program=$2; shift ;;
    --entry) [ $# -ge 2 ] || usage; entry=$2; shift ;;
    --) shift; break ;;
    *) usage ;;
  esac
  shift
done
[ $# -gt 0 ] || usage
[ "$(id -u)" -eq 0 ] || fail "the copy of kwin_wayland runs as root only: run as root"
kwin=$(command -v kwin_wayland) || fail "kwin_wayland is not installed"

session_dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrino-kde.XXXXXX") || exit 1
session_pid=""
stop_session() {
  if [ -n "$session_pid" ]; then
    kill -TERM "$session_pid" 2>/dev/null
    wait "$session_pid" 2>/dev/null
  fi
  rm -rf "$session_dir"
}
trap stop_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkdir -p "$session_dir"/{run,home,config,data/applications,cache,state,work}
chmod 700 "$session_dir/run"
# A plain copy: without the file capability the machine refuses.
cp "$kwin" "$session_dir/kwin_wayland" || fail "cannot copy $kwin"
namespace=()
if [ -n "$install_program" ]; then
  mkdir -p "$session_dir/install" "$session_dir/overlay-work"
  install -m 755 "$install_program" "$session_dir/install/tavrino" || fail "cannot copy $install_program"
  namespace=(unshare --mount --propagation private)
fi
if [ -n "$entry" ]; then
  cp "$entry" "$session_dir/data/applications/" || fail "cannot copy $entry"
fi

keep_env=(PATH="$PATH" LANG="${LANG:-C.UTF-8}")
for name in $(compgen -e); do
  case $name in TAVRINO_*|GTEST_*) keep_env+=("$name=${!name}") ;; esac
done
exec {stdin_copy}<&0
"${namespace[@]}" env -i "${keep_env[@]}" HOME="$session_dir/home" XDG_RUNTIME_DIR="$session_dir/run" \
  XDG_CONFIG_HOME="$session_dir/config" XDG_DATA_HOME="$session_dir/data" XDG_CACHE_HOME="$session_dir/cache" \
  XDG_STATE_HOME="$session_dir/state" XDG_DATA_DIRS=/usr/local/share:/usr/share XDG_CONFIG_DIRS=/etc/xdg \
  XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 \
  LIBGL_ALWAYS_SOFTWARE=1 TAVRINO_SESSION_DIR="$session_dir/work" \
  dbus-run-session -- bash "$here/kde_session.sh" --inner "$session_dir" "$@" <&"$stdin_copy" {stdin_copy}<&- &
session_pid=$!
wait "$session_pid"
status=$?
session_pid=""
exit "$status"
