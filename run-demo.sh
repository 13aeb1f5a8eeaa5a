#!/usr/bin/env bash
# Tavrino's main job on a built-in default: a virtual scanner on a virtual
# COM port types its scans, through Tavrino under Wine, into a real text
# editor window. Prints what the editor received and writes a screenshot of
# the tray and the settings window.
#
#   ./run-demo.sh                 sample scans, then a summary
#   ./run-demo.sh --linux         the same with the Linux Tavrino, into Mousepad
#   ./run-demo.sh --interactive   every line you type is sent as a scan
#   ./run-demo.sh --dpi 144       the same on a 144 dpi screen (Windows)
#   ./run-demo.sh --out DIR       where the screenshot goes (default demo-output/)
set -u -o pipefail
source "$(dirname "$0")/scripts/lib/common.sh"

INTERACTIVE=0
LINUX=0
DPI=96
OUT="$TAVRINO_ROOT/demo-output"
while [ $# -gt 0 ]; do
  case "$1" in
    --interactive) INTERACTIVE=1 ;;
    --linux) LINUX=1 ;;
    --dpi) DPI="$2"; shift ;;
    --out) OUT="$2"; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

if [ "$LINUX" -eq 1 ]; then
  ensure_packages "${BUILD_PACKAGES[@]}" "${LINUX_TEST_PACKAGES[@]}" mousepad xterm || exit 1
  cd "$TAVRINO_ROOT" || exit 1
  log "native build"
  cmake --preset native >/dev/null && cmake --build --preset native -j"$(nproc)" --target tavrino || exit 1
  exec "$TAVRINO_ROOT/tests/linux/x_session.sh" -- \
    bash "$TAVRINO_ROOT/scripts/lib/linux_demo.sh" "$TAVRINO_ROOT/build/native/shell/qt/tavrino" "$OUT" "$INTERACTIVE"
fi

SOCAT_PID=""
cleanup() {
  [ -n "$SOCAT_PID" ] && kill "$SOCAT_PID" 2>/dev/null && wait "$SOCAT_PID" 2>/dev/null
  wine_session_stop
}
trap cleanup EXIT
trap 'exit 130' INT TERM

ensure_packages "${BUILD_PACKAGES[@]}" "${WINE_PACKAGES[@]}" xdotool || exit 1
build_all || exit 1
BIN="$TAVRINO_ROOT/build/windows/wintests"

export TAVRINO_DPI="$DPI"
wine_session_start || exit 1
DEMO="$WINE_SESSION_DIR/demo"
mkdir -p "$DEMO/app" "$OUT"

# The cable: Tavrino's end is COM3 in the prefix, the scanner writes to the other.
socat pty,raw,echo=0,link="$DEMO/tavrino-end" pty,raw,echo=0,link="$DEMO/scanner-end" 2>/dev/null &
SOCAT_PID=$!
for _ in $(seq 50); do [ -e "$DEMO/scanner-end" ] && break; sleep 0.1; done
link_com_port 3 "$DEMO/tavrino-end"

# Activation on, maximize off: a maximized editor would cover the tray.
EDITOR_TITLE="Untitled - Notepad"
cp "$TAVRINO_ROOT/build/windows/shell/Tavrino.exe" "$DEMO/app/"
python3 - "$DEMO/app/Tavrino.prm" "$EDITOR_TITLE" <<'PY'
import sys
path, title = sys.argv[1], sys.argv[2]
lines = [
    ("Заголовок активизируемого приложения", title),
    ("Активизировать приложение", "ДА"),
    ("ComPort", "COM3"),
    ("BaudRate", "9600"),
    ("Задержка", "20"),
]
open(path, "wb").write("".join(f"{n}={v}\r\n" for n, v in lines).encode("cp1251"))
PY

log "starting the text editor and Tavrino"
wine notepad >/dev/null 2>&1 &
for _ in $(seq 100); do wine "$BIN/window_text.exe" "$EDITOR_TITLE" >/dev/null 2>&1 && break; sleep 0.2; done
wine "$DEMO/app/Tavrino.exe" >/dev/null 2>&1 &
sleep 3

demo_scans "$DEMO/scanner-end" "$INTERACTIVE"

log "the editor received:"
wine "$BIN/window_text.exe" "$EDITOR_TITLE" | sed 's/^/    | /'
echo

# Open the settings window as a user does: double-click the tray icon
# (bottom right of the 1024x768 desktop).
xdotool mousemove 1012 756 click --repeat 2 --delay 100 1
sleep 1.5
import -window root -crop 1024x768+0+0 "$OUT/tavrino-demo.png"
log "screenshot of the tray and the settings window: $OUT/tavrino-demo.png"
