#!/usr/bin/env bash
# Prints the CPU time the Linux Tavrino uses while connected to a pty with
# nothing arriving (its tray icon animated, its port polled), against a
# reference Qt program that steps a tray icon every 1500 ms and reads the
# same kind of pty every 50 ms. With BENCH_SESSION=wayland
# (scripts/bench-wayland-idle.sh) under headless sway, where Tavrino also
# holds its virtual keyboard and its connection to the compositor, and both
# are X11 programs on XWayland with swaybar's StatusNotifierItem tray. Each runs alone on the same pty, in turns
# that start with the other one each time: side by side on a small machine
# their wake-ups would collide. CPU time from /proc/PID/stat (utime + stime,
# in clock ticks) and, to the nanosecond, from the threads' schedstat: a
# tick is 10 ms and each program uses about one in five seconds, hence a
# minute each by default. Each turn's ratio is printed too: how far they
# spread shows how far one run's figure can be trusted. Runs in a private
# session (X: Xvfb, openbox, a tray) and builds what it needs. Each turn has
# a cable of its own, so that no turn starts on a pty another program used.
#   scripts/bench-linux-idle.sh [seconds per program, 60] [turns, 3]
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"
source "$TAVRINO_ROOT/bench/linux/bench_lib.sh"
bench_enter_session "$@"

SECONDS_EACH=${1:-60}
TURNS=${2:-3}
SETTLE=3 # past start-up, into the animation
TICKS=$(getconf CLK_TCK)
bench_start
bench_app "$BENCH_DIR/app" "ComPort=$BENCH_DIR/port" "BaudRate=9600" || exit 1

slice=$(python3 -c "print($SECONDS_EACH / $TURNS)")
declare -A ticks=([tavrino]=0 [reference]=0) nanoseconds=([tavrino]=0 [reference]=0)
declare -A turn_ns # NAME,TURN -> schedstat nanoseconds of that turn
# measure NAME COMMAND...: one turn of the program, alone, connected and idle.
measure() {
  local name=$1; shift
  bench_cable "turn-$turn-$name" || exit 1
  local cable=$BENCH_PID
  local port="$BENCH_DIR/turn-$turn-$name-tavrino-end"
  ln -sfn "$port" "$BENCH_DIR/port"
  bench_spawn "$@"
  local pid=$BENCH_PID
  bench_wait 20 bench_holds "$pid" "$port" || { log "$name did not open its port"; exit 1; }
  sleep "$SETTLE"
  local ticks_before ns_before
  ticks_before=$(bench_cpu_ticks "$pid") && ns_before=$(bench_cpu_ns "$pid") || exit 1
  sleep "$slice"
  local used_ticks=$(($(bench_cpu_ticks "$pid") - ticks_before)) used_ns=$(($(bench_cpu_ns "$pid") - ns_before))
  bench_stop "$pid"
  bench_stop "$cable"
  ticks[$name]=$((ticks[$name] + used_ticks))
  nanoseconds[$name]=$((nanoseconds[$name] + used_ns))
  turn_ns[$name,$turn]=$used_ns
  printf '  turn %d, %-9s %4d ticks, %7.1f ms on the CPU over %s s\n' "$turn" "$name" "$used_ticks" \
    "$(python3 -c "print($used_ns / 1e6)")" "$slice"
  sleep 1 # the port and the tray settle before the next
}

log "connected and idle ($BENCH_SESSION): $SECONDS_EACH s each, in $TURNS turns"
for ((turn = 1; turn <= TURNS; turn++)); do
  if ((turn % 2)); then
    measure tavrino "$BENCH_DIR/app/tavrino"
    measure reference "$BENCH_BIN/reference_idle" "$BENCH_DIR/port"
  else
    measure reference "$BENCH_BIN/reference_idle" "$BENCH_DIR/port"
    measure tavrino "$BENCH_DIR/app/tavrino"
  fi
done

turn_pairs=()
for ((turn = 1; turn <= TURNS; turn++)); do turn_pairs+=("${turn_ns[tavrino,$turn]}:${turn_ns[reference,$turn]}"); done
python3 - "$SECONDS_EACH" "$TICKS" "${ticks[tavrino]}" "${ticks[reference]}" \
  "${nanoseconds[tavrino]}" "${nanoseconds[reference]}" "${turn_pairs[@]}" <<'PY'
import sys
seconds, tick = float(sys.argv[1]), int(sys.argv[2])
ticks = {"tavrino": int(sys.argv[3]), "reference": int(sys.argv[4])}
ns = {"tavrino": int(sys.argv[5]), "reference": int(sys.argv[6])}
turns = [tuple(int(n) for n in pair.split(":")) for pair in sys.argv[7:]]
print(f"CPU over {seconds:.0f} s connected and idle, each program:")
for name in ("tavrino", "reference"):
    cpu = ticks[name] / tick
    print(f"  {name:9}  /proc stat {cpu:.2f} s ({100 * cpu / seconds:.3f}% of one core);"
          f"  schedstat {ns[name] / 1e9:.4f} s ({ns[name] / 1e7 / seconds:.3f}%)")
def ratio(ours, theirs):
    return f"{ours / theirs:.2f}" if theirs else "n/a (the reference used none)"
print(f"  tavrino / reference: /proc stat {ratio(ticks['tavrino'], ticks['reference'])}, "
      f"schedstat {ratio(ns['tavrino'], ns['reference'])}")
# One run's ratio moves with what else the machine does; its turns show by how much.
by_turn = [ours / theirs for ours, theirs in turns if theirs]
if by_turn:
    print(f"  schedstat ratio by turn: {', '.join(f'{r:.2f}' for r in by_turn)}"
          f" (from {min(by_turn):.2f} to {max(by_turn):.2f})")
PY
