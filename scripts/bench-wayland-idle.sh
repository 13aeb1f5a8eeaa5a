#!/usr/bin/env bash
# The idle benchmark on a wlroots desktop: the CPU Tavrino uses under
# headless sway while connected and idle (its virtual keyboard and its
# connection to the compositor held), against the Qt tray poller of the X
# benchmark; both X11 programs on XWayland, in swaybar's tray.
#   scripts/bench-wayland-idle.sh [seconds per program, 60] [turns, 3]
BENCH_SESSION=wayland exec "$(dirname "$0")/bench-linux-idle.sh" "$@"
