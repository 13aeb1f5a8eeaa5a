# Shared by the project's scripts: package set-up, builds, and a private
# Wine session (own Xvfb display, own WINEPREFIX) that is ended on exit.
# Source it; it defines functions only.

TAVRINO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

log() { printf '\033[1m== %s\033[0m\n' "$*" >&2; }

# Installs with apt-get whatever of the given Debian packages is missing.
ensure_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

BUILD_PACKAGES=(cmake make g++ googletest libgtest-dev g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64)
WINE_PACKAGES=(wine wine64 xvfb xauth x11-utils socat fonts-wine imagemagick python3 procps coreutils)
# The installer, the zip's checks and signing.
RELEASE_PACKAGES=(nsis osslsigncode openssl)

build_all() {
  cd "$TAVRINO_ROOT" || return 1
  log "native build"
  cmake --preset native >/dev/null && cmake --build --preset native -j"$(nproc)" || return 1
  log "windows build (MinGW-w64)"
  cmake --preset windows >/dev/null && cmake --build --preset windows -j"$(nproc)" || return 1
}

# --- private Wine session -------------------------------------------------

WINE_SESSION_DIR=""
XVFB_PID=""

wine_session_stop() {
  if [ -n "$WINEPREFIX" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
  [ -n "$WINE_SESSION_DIR" ] && rm -rf "$WINE_SESSION_DIR"
  WINE_SESSION_DIR=""
}

# A booted prefix is kept in the cache so later runs skip the boot.
prefix_template() {
  local template="${XDG_CACHE_HOME:-$HOME/.cache}/tavrino/wine-prefix-$(wine --version | tr -c 'A-Za-z0-9.\n' _)"
  if [ ! -f "$template/.booted" ]; then
    log "booting a Wine prefix for the cache (once)"
    rm -rf "$template.tmp" && mkdir -p "$template.tmp"
    WINEPREFIX="$template.tmp" wineboot -i >/dev/null 2>&1
    # A virtual desktop with its own taskbar and tray: focus and the
    # notification area behave the same on every display.
    WINEPREFIX="$template.tmp" wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    WINEPREFIX="$template.tmp" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
    WINEPREFIX="$template.tmp" wineserver -w
    rm -f "$template.tmp/dosdevices/com"* 2>/dev/null
    touch "$template.tmp/.booted"
    rm -rf "$template" && mv "$template.tmp" "$template"
  fi
  printf '%s\n' "$template"
}

# A fresh prefix at the given path, copied from the cached booted one.
copy_prefix_template() {
  local template
  template=$(prefix_template) || return 1
  cp -a "$template" "$1" || return 1
  rm -f "$1/dosdevices/com"* 2>/dev/null
  return 0
}

# Starts a wineserver for WINEPREFIX and sets the prefix's dpi to the
# screen's (TAVRINO_DPI).
start_prefix_server() {
  wineserver -p >/dev/null 2>&1
  if [ "${TAVRINO_DPI:-96}" != 96 ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$TAVRINO_DPI" /f >/dev/null 2>&1
  fi
}

# Starts Xvfb and a wineserver on a fresh copy of the cached prefix; exports
# DISPLAY, WINEPREFIX and WINEDEBUG for everything run afterwards.
wine_session_start() {
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  WINE_SESSION_DIR=$(mktemp -d /tmp/tavrino-wine.XXXXXX)
  export WINEPREFIX="$WINE_SESSION_DIR/prefix"
  copy_prefix_template "$WINEPREFIX" || return 1

  local fd_file="$WINE_SESSION_DIR/display"
  Xvfb -displayfd 3 -screen 0 "${TAVRINO_SCREEN:-1280x1024x24}" -nolisten tcp -dpi "${TAVRINO_DPI:-96}" \
    3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
  [ -s "$fd_file" ] || { log "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$fd_file")"
  start_prefix_server
  # Start the desktop now so the first test does not pay for it.
  wine cmd /c exit >/dev/null 2>&1 || true
}

# Links a COM port of the prefix to a Linux device: link_com_port 5 /path/pty
link_com_port() { ln -sfn "$2" "$WINEPREFIX/dosdevices/com$1"; }
