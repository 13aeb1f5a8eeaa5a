#!/usr/bin/env bash
# The Linux demo's body, run inside an X session (DISPLAY set, openbox and
# trayer running): a virtual scanner on a pty types its scans through the
# Linux Tavrino into Mousepad, then the tray icon is double-clicked and the
# screen is shot.
#   linux_demo.sh TAVRINO_BINARY OUT_DIR INTERACTIVE(0|1)
set -u -o pipefail
BINARY=$1
OUT=$2
INTERACTIVE=$3
source "$(dirname "$0")/common.sh"

DEMO=$(mktemp -d /tmp/tavrino-demo.XXXXXX) || exit 1
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$DEMO"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The cable: Tavrino's end and the scanner's end of a pty pair.
socat pty,raw,echo=0,link="$DEMO/tavrino-end" pty,raw,echo=0,link="$DEMO/scanner-end" 2>/dev/null &
PIDS+=($!)
for _ in $(seq 50); do [ -e "$DEMO/scanner-end" ] && break; sleep 0.1; done

# The editor's title without the mark of unsaved changes.
DOCUMENT="$DEMO/scans.txt"
: > "$DOCUMENT"
EDITOR_TITLE="$DOCUMENT - Mousepad"
mkdir -p "$DEMO/app"
cp "$BINARY" "$DEMO/app/tavrino"
python3 - "$DEMO/app/Tavrino.prm" "$EDITOR_TITLE" "$DEMO/tavrino-end" <<'PY'
import sys
path, title, port = sys.argv[1:4]
lines = [
    ("Заголовок активизируемого приложения", title),
    ("Активизировать приложение", "ДА"),
    ("ComPort", port),
    ("BaudRate", "9600"),
    ("Задержка", "20"),
]
open(path, "wb").write("".join(f"{n}={v}\r\n" for n, v in lines).encode("cp1251"))
PY

log "starting the text editor and Tavrino"
mousepad "$DOCUMENT" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do xdotool search --onlyvisible --name "^$EDITOR_TITLE\$" >/dev/null 2>&1 && break; sleep 0.1; done
# Another window in front: Tavrino brings the editor forward for each scan.
xterm -geometry 60x10+40+40 -T "another program" 2>/dev/null &
PIDS+=($!)
"$DEMO/app/tavrino" &
PIDS+=($!)
sleep 3

# Saved after each scan, so the editor's title is the same for the next.
scan_done() {
  local editor
  editor=$(xdotool search --onlyvisible --name "Mousepad\$" | head -n1)
  xdotool windowactivate --sync "$editor" key ctrl+s 2>/dev/null
  sleep 0.5
}
demo_scans "$DEMO/scanner-end" "$INTERACTIVE"

log "the editor received:"
sed 's/^/    | /' "$DOCUMENT"
echo

# Open the settings window as a user does: double-click the tray icon.
icon=$(xdotool search --classname '^tavrino$' 2>/dev/null | while read -r w; do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  [ "$WIDTH" -le 64 ] && [ "$HEIGHT" -le 64 ] && [ "$X" -gt 0 ] && echo "$w"
done | head -n1)
if [ -n "$icon" ]; then
  eval "$(xdotool getwindowgeometry --shell "$icon")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 100 1
else
  log "no tray icon found to double-click"
fi
sleep 1.5
mkdir -p "$OUT"
import -window root "$OUT/tavrino-linux-demo.png"
log "screenshot of the tray and the settings window: $OUT/tavrino-linux-demo.png"
