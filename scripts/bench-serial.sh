#!/usr/bin/env bash
# Prints how long bytes written on the Linux side of a pty take to reach the
# serial component's data event under Wine, and the CPU time the component
# uses while connected and idle; then the whole Tavrino.exe connected and
# idle (tray animation and all) against a bare program that only does the
# same 50 ms poll, and against the same with a hidden window, each alone in
# rotating turns, and the ratios. Builds
# nothing: it runs the programs of an existing Windows build (default
# build/windows).
#   scripts/bench-serial.sh [build-dir] [samples] [idle-seconds]
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"

BUILD_DIR=$(realpath -m "${1:-$TAVRINO_ROOT/build/windows}")
SAMPLES=${2:-200}
IDLE_SECONDS=${3:-30}
PROBE="$BUILD_DIR/bench/serial_latency.exe"
REFERENCE="$BUILD_DIR/bench/reference_poller.exe"
TAVRINO="$BUILD_DIR/shell/Tavrino.exe"
for program in "$PROBE" "$REFERENCE" "$TAVRINO"; do
  [ -f "$program" ] || { log "no $program: build the windows preset first"; exit 1; }
done

SOCAT_PIDS=()
PTY_DIR=""
finish() {
  local pid
  for pid in "${SOCAT_PIDS[@]}"; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  [ -n "$PTY_DIR" ] && rm -rf "$PTY_DIR"
  wine_session_stop
}
trap finish EXIT
trap 'exit 130' INT TERM

# A cable for COM<n>: the program's end is linked into the prefix, the far
# end is $PTY_DIR/far<n>.
cable() {
  socat pty,raw,echo=0,link="$PTY_DIR/port$1" pty,raw,echo=0,link="$PTY_DIR/far$1" 2>/dev/null &
  SOCAT_PIDS+=($!)
  for _ in $(seq 50); do [ -e "$PTY_DIR/port$1" ] && [ -e "$PTY_DIR/far$1" ] && break; sleep 0.1; done
  [ -e "$PTY_DIR/port$1" ] || { log "socat made no pty pair"; return 1; }
  link_com_port "$1" "$PTY_DIR/port$1"
}

wine_session_start || exit 1
PTY_DIR=$(mktemp -d /tmp/tavrino-bench-serial.XXXXXX)
cable 7 && cable 5 || exit 1
mkdir "$PTY_DIR/app" && cp "$TAVRINO" "$PTY_DIR/app/" || exit 1
printf 'ComPort=COM5\r\nBaudRate=115200\r\n' >"$PTY_DIR/app/Tavrino.prm"

log "serial delay: $SAMPLES samples; then $IDLE_SECONDS s connected and idle, component and whole program"
python3 - "$PTY_DIR" "$PROBE" "$REFERENCE" "$SAMPLES" "$IDLE_SECONDS" <<'PY'
import glob, os, random, statistics, subprocess, sys, time

pty_dir, probe_program, reference_program = sys.argv[1], sys.argv[2], sys.argv[3]
samples, idle = int(sys.argv[4]), float(sys.argv[5])

def on_cpu_ns(pid):
    # The kernel's own count, to the nanosecond, summed over the process's
    # threads (wine execs the program in place, so the pid is the program's).
    total = 0
    for stat in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:  # a thread that just ended
            pass
    return total

def share(ns, seconds):
    return ns / 1e7 / seconds  # percent of one core

# --- the serial component alone --------------------------------------------

probe = subprocess.Popen(["wine", probe_program, "\\\\.\\COM7", "115200"], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)

def line():
    text = probe.stdout.readline()
    if not text:
        sys.exit("serial_latency ended early")
    return text.split()

if line() != ["open", "ok"]:
    sys.exit("the port did not open")
fd = os.open(os.path.join(pty_dir, "far7"), os.O_WRONLY | os.O_NOCTTY)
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

def cpu():
    probe.stdin.write("cpu\n")
    words = line()
    return int(words[1]), on_cpu_ns(probe.pid), time.monotonic()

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
    print(f"serial component, CPU over {seconds:.1f} s {what}: GetProcessTimes {ms:.0f} ms = "
          f"{ms / 10 / seconds:.3f}% of one core; schedstat {exact_ms:.1f} ms = "
          f"{exact_ms / 10 / seconds:.3f}%")

# --- the whole program against the bare poller, in turns ------------------

def holds_port(pid, number):
    device = os.path.realpath(os.path.join(pty_dir, f"port{number}"))
    for fd_link in glob.glob(f"/proc/{pid}/fd/*"):
        try:
            if os.readlink(fd_link) == device:
                return True
        except OSError:
            pass
    return False

TAVRINO, BARE, WINDOWED = "Tavrino.exe", "reference poller", "reference poller with a hidden window"

def start(name):
    if name == TAVRINO:
        process = subprocess.Popen(["wine", os.path.join(pty_dir, "app", "Tavrino.exe")],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not holds_port(process.pid, 5):
            if time.monotonic() > deadline or process.poll() is not None:
                sys.exit("Tavrino did not open its port")
            time.sleep(0.1)
        return process
    options = ["--window"] if name == WINDOWED else []
    process = subprocess.Popen(["wine", reference_program, "\\\\.\\COM5", "115200", *options],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    if process.stdout.readline().split() != ["open", "ok"]:
        sys.exit("the reference poller did not open its port")
    return process

def stop(name, process):
    if name == TAVRINO:
        process.kill()
    else:
        process.stdin.close()
    process.wait(timeout=10)

# Each program runs alone on the same port, in turns that start with another
# one each time. Side by side on a small machine, the programs' wake-ups
# collide and the same program measured twice differs by half or more.
names = [TAVRINO, BARE, WINDOWED]
turns = max(3, int(idle // 10))
slice_seconds = idle / turns
used = {name: [] for name in names}
for turn in range(turns):
    for name in names[turn % 3:] + names[:turn % 3]:
        process = start(name)
        try:
            time.sleep(3)  # past start-up, into the animation
            before, wall = on_cpu_ns(process.pid), time.monotonic()
            time.sleep(slice_seconds)
            used[name].append((on_cpu_ns(process.pid) - before) / (time.monotonic() - wall))
        finally:
            stop(name, process)
        time.sleep(1)

print(f"whole program connected and idle, each alone, {turns} turns of {slice_seconds:.0f} s (schedstat):")
for name, rates in used.items():
    print(f"  {name:38} median {statistics.median(rates) / 1e7:.3f}% of one core "
          f"({min(rates) / 1e7:.3f} to {max(rates) / 1e7:.3f})")
for reference in (BARE, WINDOWED):
    print(f"  {TAVRINO} / {reference}: "
          f"{statistics.median(used[TAVRINO]) / statistics.median(used[reference]):.2f}")
PY
