#!/usr/bin/env bash
# Runs a command with another X keyboard layout on the Wine session's X
# server, and puts the one before back afterwards. Wine reads the layout
# from X when each of its processes starts.
# Usage: with_keymap.sh LAYOUT command...   (LAYOUT as setxkbmap takes it: ru, "ru,us")
set -u
layout=$1
shift
command -v setxkbmap >/dev/null || { echo "with_keymap.sh: setxkbmap is missing (x11-xkb-utils)" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "with_keymap.sh: no X display" >&2; exit 1; }
before=$(setxkbmap -query | awk '/^layout:/ { print $2 }')
setxkbmap -layout "$layout" || exit 1
"$@"
status=$?
setxkbmap -layout "${before:-us}"
exit $status
