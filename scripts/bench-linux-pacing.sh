#!/usr/bin/env bash
# Prints how evenly the Linux Tavrino paces its keys: scans of digits sent
# on a pty are typed with a 10 ms delay into a window that logs each key
# press with the time of its event; the same digits are typed into a fresh
# logging window by a bare typist (press, release, 10 ms sleep), in turns
# that start with the other one each round. Prints the intervals of both
# and Tavrino's ratios to the typist, over all rounds and round by round
# with their spread. Runs in a private X session (Xvfb, openbox, a tray;
# XTest, the typist XTest's) or, with BENCH_SESSION=wayland
# (scripts/bench-wayland-pacing.sh), a Wayland one (headless sway; Tavrino's
# virtual keyboard, the typist a virtual keyboard of its own), and builds
# what it needs (native preset).
#   scripts/bench-linux-pacing.sh [keys, 200] [rounds, 5]
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"
source "$TAVRINO_ROOT/bench/linux/bench_lib.sh"
bench_enter_session "$@"

KEYS=${1:-200}
ROUNDS=${2:-5}
DELAY_MS=10
digits=$(for ((i = 0; i < KEYS; i++)); do printf '%d' $((i % 10)); done)
bench_start

# logger LOG TITLE: a logging window, waited for until it is mapped and
# managed; LOGGER is its pid.
logger() {
  bench_spawn "$BENCH_KEY_LOGGER" --log "$BENCH_DIR/$1" --title "$2"
  LOGGER=$BENCH_PID
  bench_wait 10 test -s "$BENCH_DIR/$1.ready" || { log "the logging window $2 did not appear"; exit 1; }
}
# typed LOG: waits until the log holds every key, for at most a minute.
typed() {
  bench_wait 60 bash -c "[ \$(wc -l <'$BENCH_DIR/$1') -ge $KEYS ]" ||
    { log "$1: $(wc -l <"$BENCH_DIR/$1") of $KEYS keys arrived"; exit 1; }
}

tavrino_logs=()
reference_logs=()
tavrino_round() {
  local log_file="tavrino-$1.log"
  logger "$log_file" "Pacing Tavrino"
  printf '%s' "$digits" >"$BENCH_DIR/scanner-scanner-end"
  typed "$log_file"
  bench_stop "$LOGGER"
  tavrino_logs+=("$BENCH_DIR/$log_file")
}
reference_round() {
  local log_file="reference-$1.log"
  logger "$log_file" "Pacing Reference"
  bench_focus "$BENCH_DIR/$log_file.ready" "Pacing Reference" ||
    { log "the reference's window could not be activated"; exit 1; }
  "$BENCH_TYPIST" "$DELAY_MS" "$digits" || exit 1
  typed "$log_file"
  bench_stop "$LOGGER"
  reference_logs+=("$BENCH_DIR/$log_file")
}

bench_cable scanner || exit 1
bench_app "$BENCH_DIR/app" "ComPort=$BENCH_DIR/scanner-tavrino-end" "BaudRate=9600" "Задержка=$DELAY_MS" \
  "Заголовок активизируемого приложения=Pacing Tavrino" "Активизировать приложение=ДА" || exit 1
bench_spawn "$BENCH_DIR/app/tavrino"
bench_wait 20 bench_holds "$BENCH_PID" "$BENCH_DIR/scanner-tavrino-end" || { log "tavrino did not open its port"; exit 1; }

log "$ROUNDS rounds of $KEYS digits at $DELAY_MS ms ($BENCH_SESSION): tavrino from a scan, the reference typist"
for ((round = 1; round <= ROUNDS; round++)); do
  if ((round % 2)); then
    tavrino_round $round
    reference_round $round
  else
    reference_round $round
    tavrino_round $round
  fi
done

"$BENCH_BIN/pacing_report" "$DELAY_MS" "${tavrino_logs[@]}" -- "${reference_logs[@]}"
