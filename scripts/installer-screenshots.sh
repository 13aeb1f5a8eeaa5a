#!/usr/bin/env bash
# Screenshots to look at: each page of the installer as a person goes through
# it (release_test's InstallerPages test, which waits for every shot), the
# installed Tavrino's tray icon and settings window, and the program icon at
# all its sizes on a light and a dark ground.
#
#   scripts/installer-screenshots.sh [--dpi 144] [--out DIR]   (default screenshots/)
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"

DPI=96
OUT="$TAVRINO_ROOT/screenshots"
while [ $# -gt 0 ]; do
  case "$1" in
    --dpi) DPI="$2"; shift ;;
    --out) OUT="$2"; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

SHOOTER_PID=""
cleanup() {
  [ -n "$SHOOTER_PID" ] && kill "$SHOOTER_PID" 2>/dev/null && wait "$SHOOTER_PID" 2>/dev/null
  wine_session_stop
}
trap cleanup EXIT
trap 'exit 130' INT TERM

ensure_packages "${BUILD_PACKAGES[@]}" "${WINE_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}" xdotool || exit 1
build_all || exit 1
BUILD="$TAVRINO_ROOT/build/windows"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

export TAVRINO_DPI="$DPI"
wine_session_start || exit 1
SHOTS="$WINE_SESSION_DIR/shots"
mkdir -p "$SHOTS"

shoot() { import -window root -crop 1024x768+0+0 "$OUT/$1-${DPI}dpi.png"; }

# Takes a screenshot whenever the test says a page is ready.
(
  while :; do
    for ready in "$SHOTS"/*.ready; do
      [ -e "$ready" ] || continue
      name=$(basename "$ready" .ready)
      shoot "installer-$name"
      rm -f "$ready"
      touch "$SHOTS/$name.done"
    done
    sleep 0.2
  done
) &
SHOOTER_PID=$!

# Inside a virtual cable (COM7 to COM8), as the test installs settings for
# COM7: the pages, then the installed copy started again as at log-on, its
# window opened the way a user does, by double-clicking the tray icon at the
# bottom right.
pages_and_tray() {
  TAVRINO_SHOTS="$SHOTS" TAVRINO_SETUP=$(ls "$BUILD"/release/Tavrino-*-win64-setup.exe) \
    wine "$BUILD/wintests/release_test.exe" --gtest_filter='InstallerPages.*' || log "the pages test failed"
  local installed
  installed=$(find "$WINEPREFIX/drive_c/users" -path '*/Programs/Tavrino/Tavrino.exe' | head -n1)
  wine "$installed" >/dev/null 2>&1 &
  sleep 5
  xdotool mousemove 1012 756 click --repeat 2 --delay 100 1
  sleep 1.5
  shoot "tray-and-window"
}
export -f pages_and_tray shoot log
export SHOTS BUILD OUT DPI

log "installer pages, tray and settings window at $DPI dpi"
bash "$TAVRINO_ROOT/tests/wine/with_serial_pair.sh" 7 8 bash -c pages_and_tray

for ground in white '#202020'; do
  name=$([ "$ground" = white ] && echo light || echo dark)
  montage "$BUILD/shell/Tavrino.ico" -background "$ground" -geometry +8+8 -tile x1 "$OUT/icon-sizes-$name.png"
done
log "screenshots in $OUT"
