# What the Linux benchmark scripts share: the build, the private session,
# Tavrino in a folder of its own with its settings beside it, a scanner on
# a pty cable, and the CPU a process has used. Source it after
# scripts/lib/common.sh; it defines functions only.
#
# BENCH_SESSION chooses the session: x11 (the default: Xvfb, openbox, a
# tray) or wayland (headless sway with XWayland and swaybar, as the plain
# user tavrino-wl when started as root; Tavrino types through its virtual
# keyboard there, and the key logger is a native Wayland window).
BENCH_SESSION=${BENCH_SESSION:-x11}

# The native preset's build, or TAVRINO_BENCH_BUILD: another configured
# build folder of the project (a Release one, say).
BENCH_BUILD=$(realpath -m "${TAVRINO_BENCH_BUILD:-$TAVRINO_ROOT/build/native}")
BENCH_BIN="$BENCH_BUILD/bench/linux"
TAVRINO_BIN="$BENCH_BUILD/shell/qt/tavrino"
KEY_LOGGER="$BENCH_BUILD/tests/linux/key_logger"
BENCH_TARGETS=(tavrino key_logger minimal_tray reference_idle reference_typist tray_startup_probe pacing_report)
if [ "$BENCH_SESSION" = wayland ]; then
  # A native window, and a typist on a virtual keyboard of its own.
  BENCH_KEY_LOGGER="$BENCH_BUILD/tests/wayland/wayland_key_logger"
  BENCH_TYPIST="$BENCH_BIN/reference_wayland_typist"
  BENCH_TARGETS+=(wayland_key_logger reference_wayland_typist)
else
  BENCH_KEY_LOGGER=$KEY_LOGGER
  BENCH_TYPIST="$BENCH_BIN/reference_typist"
fi

# Builds the program, the key logger and the benchmark programs.
bench_build() {
  ensure_packages "${BUILD_PACKAGES[@]}" "${LINUX_TEST_PACKAGES[@]}" python3 || return 1
  if [ "$BENCH_SESSION" = wayland ]; then ensure_packages "${WAYLAND_TEST_PACKAGES[@]}" || return 1; fi
  cd "$TAVRINO_ROOT" || return 1
  if [ -n "${TAVRINO_BENCH_BUILD:-}" ]; then
    log "build of tavrino and the benchmark programs in $BENCH_BUILD"
  else
    log "native build of tavrino and the benchmark programs"
    cmake --preset native >/dev/null || return 1
  fi
  cmake --build "$BENCH_BUILD" -j3 --target "${BENCH_TARGETS[@]}" >/dev/null || return 1
}

# Runs the calling script again inside a private session of BENCH_SESSION's
# kind, with BENCH_IN_SESSION set; returns only when in one already.
bench_enter_session() {
  [ -n "${BENCH_IN_SESSION:-}" ] && return 0
  local script
  script=$(realpath "$0") || exit 1
  bench_build || exit 1
  # Run again from the project's folder: a relative folder would be lost.
  [ -n "${TAVRINO_BENCH_BUILD:-}" ] && export TAVRINO_BENCH_BUILD="$BENCH_BUILD"
  if [ "$BENCH_SESSION" = wayland ]; then
    # The session starts from a clean environment: what the script needs
    # is handed on. Qt programs are X11 programs on XWayland, as Tavrino is.
    exec "$TAVRINO_ROOT/tests/wayland/sway_session.sh" -- env BENCH_IN_SESSION=1 BENCH_SESSION=wayland \
      TAVRINO_BENCH_BUILD="$BENCH_BUILD" QT_QPA_PLATFORM=xcb bash "$script" "$@"
  fi
  TAVRINO_KEY_LOGGER="$KEY_LOGGER" BENCH_IN_SESSION=1 \
    exec "$TAVRINO_ROOT/tests/linux/x_session.sh" -- bash "$script" "$@"
}

# bench_focus READY_FILE TITLE: the logging window of that ready file has
# the keyboard focus. X: activated through the window manager; sway gives
# it to the newest window by itself, and is asked until it has.
bench_focus() {
  if [ "$BENCH_SESSION" = wayland ]; then
    bench_wait 10 bash -c "'$TAVRINO_ROOT/tests/wayland/sway_tree.py' | grep -qx '1 1 xdg_shell 0 $2'"
  else
    xdotool windowactivate --sync "$(cat "$1")" >/dev/null 2>&1
  fi
}

BENCH_DIR=""
BENCH_PIDS=()

# A scratch folder for the run, with the desktop helpers' own settings and
# caches in it; everything started through bench_spawn is ended on exit.
bench_start() {
  BENCH_DIR=$(mktemp -d /tmp/tavrino-bench.XXXXXX) || exit 1
  mkdir -p "$BENCH_DIR/runtime" "$BENCH_DIR/config" "$BENCH_DIR/cache" && chmod 700 "$BENCH_DIR/runtime"
  export XDG_CONFIG_HOME="$BENCH_DIR/config" XDG_CACHE_HOME="$BENCH_DIR/cache"
  # A Wayland session's runtime folder holds the compositor's socket.
  [ "$BENCH_SESSION" = wayland ] || export XDG_RUNTIME_DIR="$BENCH_DIR/runtime"
  trap bench_finish EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

bench_finish() {
  local pid
  for pid in "${BENCH_PIDS[@]}"; do bench_stop "$pid"; done
  BENCH_PIDS=()
  [ -n "$BENCH_DIR" ] && rm -rf "$BENCH_DIR"
  BENCH_DIR=""
}

# bench_spawn COMMAND...: starts it in the background; BENCH_PID is its pid.
bench_spawn() {
  "$@" </dev/null >>"$BENCH_DIR/programs.log" 2>&1 &
  BENCH_PID=$!
  BENCH_PIDS+=("$BENCH_PID")
}

# Ends one process started by bench_spawn, by its pid, and waits for it.
bench_stop() {
  kill -TERM "$1" 2>/dev/null || return 0
  local _
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 0
}

# bench_wait SECONDS COMMAND...: runs the command every 20 ms until it
# succeeds, for at most SECONDS.
bench_wait() {
  local tries=$(($1 * 50)); shift
  while ((tries-- > 0)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.02
  done
  return 1
}

# bench_cable NAME: a socat pty pair, $BENCH_DIR/NAME-tavrino-end for the
# program and $BENCH_DIR/NAME-scanner-end for the scanner.
bench_cable() {
  bench_spawn socat "pty,raw,echo=0,link=$BENCH_DIR/$1-tavrino-end" "pty,raw,echo=0,link=$BENCH_DIR/$1-scanner-end"
  bench_wait 5 test -e "$BENCH_DIR/$1-tavrino-end" -a -e "$BENCH_DIR/$1-scanner-end" ||
    { log "socat made no pty pair"; return 1; }
}

# bench_app FOLDER NAME=VALUE...: a copy of tavrino in FOLDER with a
# Tavrino.prm beside it, as the program reads it: Windows-1251, CR LF.
bench_app() {
  local folder=$1; shift
  mkdir -p "$folder" && cp "$TAVRINO_BIN" "$folder/tavrino" || return 1
  python3 - "$folder/Tavrino.prm" "$@" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    for entry in sys.argv[2:]:
        f.write(entry.encode("cp1251") + b"\r\n")
PY
}

# bench_holds PID DEVICE: the process has DEVICE (or what it links to) open.
bench_holds() {
  local device fd
  device=$(realpath "$2") || return 1
  for fd in /proc/"$1"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$device" ] && return 0
  done
  return 1
}

# CPU the process has used: from /proc/PID/stat, utime + stime in clock
# ticks; from the threads' schedstat, nanoseconds on the CPU.
bench_cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat") || return 1
  stat=${stat##*) } # past the command name, which may hold spaces
  set -- $stat
  echo $((${12} + ${13}))
}
bench_cpu_ns() {
  local total=0 task run _
  for task in /proc/"$1"/task/*/schedstat; do
    read -r run _ <"$task" 2>/dev/null && total=$((total + run))
  done
  echo "$total"
}
