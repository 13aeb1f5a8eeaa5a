#!/usr/bin/env bash
# Prints the time from starting the Linux Tavrino to its icon being embedded
# in the system tray, against a minimal Qt program that only shows a tray
# icon, and against the same that first builds a hidden window with a few
# controls (which loads the fonts, as Tavrino's hidden settings window
# does); in runs that each start with another of the three. Prints min,
# median and max of each, and the ratios. Tavrino starts as at log-on, from
# a fresh folder with its settings file naming a connected pty.
# tray_startup_probe starts each program, watches the X server for the
# icon's window being reparented into the tray and mapped there, and ends
# the program. Runs in a private X session (Xvfb, openbox, a tray) and
# builds what it needs (native preset).
#   scripts/bench-linux-startup.sh [runs, 11]
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"
source "$TAVRINO_ROOT/bench/linux/bench_lib.sh"
bench_enter_session "$@"

RUNS=${1:-11}
bench_start
bench_cable scanner || exit 1

times_0=() times_1=() times_2=()
# start PROGRAM: one start of program 0 (Tavrino), 1 (minimal) or 2
# (minimal with a hidden window), its time appended to times_PROGRAM.
start() {
  local command=("$BENCH_BIN/minimal_tray") folder="" ms
  case $1 in
    0)
      folder="$BENCH_DIR/app"
      bench_app "$folder" "ComPort=$BENCH_DIR/scanner-tavrino-end" "BaudRate=9600" || exit 1
      command=("$folder/tavrino") ;;
    2) command+=(--hidden-window) ;;
  esac
  ms=$("$BENCH_BIN/tray_startup_probe" "${command[@]}") || { log "${command[*]}: no tray icon"; exit 1; }
  [ -n "$folder" ] && rm -rf "$folder"
  eval "times_$1+=($ms)"
  sleep 0.5 # the icon leaves the tray before the next start
}

log "$RUNS starts of each, in turns"
# The first start of each loads its libraries from the disk: not counted.
for program in 0 1 2; do start $program; done
times_0=() times_1=() times_2=()
for ((run = 0; run < RUNS; run++)); do
  for turn in 0 1 2; do start $(((run + turn) % 3)); done
done

python3 - "${times_0[*]}" "${times_1[*]}" "${times_2[*]}" <<'PY'
import statistics, sys
names = ["tavrino", "minimal tray", "minimal tray with a hidden window"]
times = {name: [float(t) for t in sys.argv[1 + i].split()] for i, name in enumerate(names)}
print(f"start to tray icon embedded, {len(times['tavrino'])} runs each in turns (ms):")
for name, values in times.items():
    print(f"  {name:34} min {min(values):6.1f}  median {statistics.median(values):6.1f}  max {max(values):6.1f}")
t = times["tavrino"]
for name in names[1:]:
    m = times[name]
    print(f"  tavrino / {name}: min {min(t) / min(m):.2f}, median {statistics.median(t) / statistics.median(m):.2f}")
PY
