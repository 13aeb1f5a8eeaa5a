#!/usr/bin/env bash
# The pacing benchmark on a wlroots desktop: scans typed by Tavrino through
# its virtual keyboard into a native Wayland window under headless sway,
# against a bare virtual-keyboard typist that sleeps on clock_nanosleep.
# Prints the intervals of both and Tavrino's ratios to the typist.
#   scripts/bench-wayland-pacing.sh [keys, 200] [rounds, 5]
BENCH_SESSION=wayland exec "$(dirname "$0")/bench-linux-pacing.sh" "$@"
