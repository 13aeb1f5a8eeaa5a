#!/usr/bin/env bash
# Prints how long bytes written on the Linux side of a pty take to reach the
# serial component's data event under Wine, and the CPU time the component
# uses while connected and idle. Builds nothing: it runs the serial_latency
# program of an existing Windows build (default build/windows).
#   scripts/bench-serial.sh [build-dir] [samples] [idle-seconds]
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"

BUILD_DIR=$(realpath -m "${1:-$TAVRINO_ROOT/build/windows}")
SAMPLES=${2:-200}
IDLE_SECONDS=${3:-30}
PROGRAM="$BUILD_DIR/bench/serial_latency.exe"
[ -f "$PROGRAM" ] || { log "no $PROGRAM: build the windows preset first"; exit 1; }

SOCAT_PID=""
PTY_DIR=""
finish() {
  if [ -n "$SOCAT_PID" ]; then
    kill "$SOCAT_PID" 2>/dev/null
    wait "$SOCAT_PID" 2>/dev/null
  fi
  [ -n "$PTY_DIR" ] && rm -rf "$PTY_DIR"
  wine_session_stop
}
trap finish EXIT
trap 'exit 130' INT TERM

wine_session_start || exit 1
PTY_DIR=$(mktemp -d /tmp/tavrino-bench-serial.XXXXXX)
socat pty,raw,echo=0,link="$PTY_DIR/port" pty,raw,echo=0,link="$PTY_DIR/far" 2>/dev/null &
SOCAT_PID=$!
for _ in $(seq 50); do [ -e "$PTY_DIR/port" ] && [ -e "$PTY_DIR/far" ] && break; sleep 0.1; done
[ -e "$PTY_DIR/port" ] || { log "socat made no pty pair"; exit 1; }
link_com_port 7 "$PTY_DIR/port"

log "serial delay: $SAMPLES samples; then $IDLE_SECONDS s connected and idle"
python3 - "$PROGRAM" "$PTY_DIR/far" "$SAMPLES" "$IDLE_SECONDS" <<'PY'
import os, random, statistics, subprocess, sys, time

program, far, samples, idle = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
probe = subprocess.Popen(["wine", program, "\\\\.\\COM7", "115200"], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)

def line():
    text = probe.stdout.readline()
    if not text:
        sys.exit("serial_latency ended early")
    return text.split()

if line() != ["open", "ok"]:
    sys.exit("the port did not open")
fd = os.open(far, os.O_WRONLY | os.O_NOCTTY)
delays = []
for _ in range(samples):
    # A random wait spreads the writes over the poll's phase.
    time.sleep(random.uniform(0.0, 0.1))
    written = time.time_ns() // 1000
    os.write(fd, b"0123456789\r\n")
    words = line()
    while words[0] == "data" and int(words[1]) < 12:  # a split write: wait for the rest
        words = line()
    delays.append((int(words[2]) - written) / 1000.0)
os.close(fd)

def on_cpu_ns():
    # The kernel's own count for the process, to the nanosecond (wine execs
    # the program in place, so the pid is the program's).
    with open(f"/proc/{probe.pid}/schedstat") as stat:
        return int(stat.read().split()[0])

def cpu():
    probe.stdin.write("cpu\n")
    words = line()
    return int(words[1]), on_cpu_ns(), time.monotonic()

def idle_share():
    cpu_start, kernel_start, wall_start = cpu()
    time.sleep(idle)
    cpu_end, kernel_end, wall_end = cpu()
    return (cpu_end - cpu_start) / 1000, (kernel_end - kernel_start) / 1e6, wall_end - wall_start

connected = idle_share()
probe.stdin.write("close\n")
if line() != ["closed"]:
    sys.exit("the port did not close")
closed = idle_share()
probe.stdin.write("quit\n")
probe.stdin.close()
probe.wait(timeout=10)

delays.sort()
p95 = delays[min(len(delays) - 1, int(round(0.95 * len(delays))) - 1)]
print(f"delay from write to data event, {len(delays)} samples (poll every 50 ms):")
print(f"  median {statistics.median(delays):.1f} ms, 95th percentile {p95:.1f} ms, "
      f"min {delays[0]:.1f} ms, max {delays[-1]:.1f} ms")
# GetProcessTimes under Wine counts in 10 ms ticks, a few ticks a run; the
# kernel's schedstat figure for the same process is exact.
for what, (ms, exact_ms, seconds) in [("connected and idle", connected),
                                      ("closed (message loop alone)", closed)]:
    print(f"CPU over {seconds:.1f} s {what}: GetProcessTimes {ms:.0f} ms = "
          f"{ms / 10 / seconds:.3f}% of one core; schedstat {exact_ms:.1f} ms = "
          f"{exact_ms / 10 / seconds:.3f}%")
PY
