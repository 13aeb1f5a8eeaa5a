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
  # A fresh machine may be running its own upgrades at boot: wait for the
  # package lock rather than fail.
  local lock=(-o DPkg::Lock::Timeout=600)
  $sudo apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

BUILD_PACKAGES=(cmake make g++ googletest libgtest-dev g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  qt6-base-dev libx11-dev libxtst-dev libgl-dev qt6-declarative-dev libwayland-dev libwayland-bin
  libxkbcommon-dev pkg-config)
# The Linux program under a real window manager and tray; a bus of the
# tests' own stands in for the system bus.
LINUX_TEST_PACKAGES=(xvfb xauth x11-utils x11-xserver-utils x11-xkb-utils xkb-data openbox trayer socat
  imagemagick xdotool fonts-dejavu-core fonts-dejavu-extra procps
  dbus-daemon)
# The Linux program on a Wayland desktop: headless sway with XWayland and
# swaybar, a session bus, native Qt windows, screenshots.
WAYLAND_TEST_PACKAGES=(sway swaylock xwayland dbus dbus-bin qt6-wayland grim python3 util-linux passwd socat procps
  x11-utils)
# GNOME's compositor headless, with a session bus of its own, and a native
# Wayland window that logs its keys.
GNOME_TEST_PACKAGES=(mutter xwayland dbus-daemon dbus-bin qt6-wayland socat util-linux passwd)
# The real KWin, headless, with its XWayland; the X tests' key logger's
# tools, and overlayfs for the program at its installed path.
KDE_TEST_PACKAGES=(kwin-wayland xwayland dbus-daemon dbus-bin qt6-wayland socat util-linux mount x11-utils)
# GNOME Shell headless, gjs for its screenshots, and ImageMagick to compare them.
GNOME_SHELL_TEST_PACKAGES=(gnome-shell gjs xwayland dbus-daemon dbus-bin qt6-wayland socat util-linux passwd
  imagemagick)
WINE_PACKAGES=(wine wine64 xvfb xauth x11-utils x11-xkb-utils xkb-data socat fonts-wine imagemagick python3 procps coreutils)
# The installer, the MSI (wixl, msibuild), the winget manifests and their
# check, the zip's checks and signing.
RELEASE_PACKAGES=(nsis msitools wixl osslsigncode openssl python3 python3-yaml)
# The Debian package: CPack's dependency list (dpkg-shlibdeps, file) and
# Debian's build flags, then its checks.
DEB_PACKAGES=(dpkg-dev file lintian desktop-file-utils)

# The demo's scanner: each line typed (or the sample codes) is sent as a scan
# to the scanner's end of the cable, and each is given the time to be typed
# with the 20 ms pause after every byte before the next. Calls scan_done
# after each when the caller defines it.
demo_scans() {
  local scanner_end=$1 interactive=$2 code line
  send() {
    printf '%s\r' "$1" > "$scanner_end"
    sleep "$(awk -v n="${#1}" 'BEGIN { print (n + 1) * 0.02 + 0.7 }')"
    if declare -F scan_done >/dev/null; then scan_done; fi
  }
  if [ "$interactive" -eq 1 ]; then
    log "type a line and press Enter to scan it (Ctrl+D ends)"
    while IFS= read -r line; do send "$line"; done
  else
    for code in 4006381333931 "TAVRINO 2026" 9780201633610; do
      log "scanner sends: $code<CR>"
      send "$code"
    done
  fi
}

build_all() {
  cd "$TAVRINO_ROOT" || return 1
  log "native build"
  cmake --preset native >/dev/null && cmake --build --preset native -j"$(nproc)" || return 1
  log "windows build (MinGW-w64)"
  cmake --preset windows >/dev/null && cmake --build --preset windows -j"$(nproc)" || return 1
}

# --- private Wine session -------------------------------------------------

# What this script made, and only that, is ended by wine_session_stop: a
# WINEPREFIX or DISPLAY of the caller's own is never touched.
WINE_SESSION_DIR=""
WINE_SESSION_PREFIX=""
WINE_BOOT_PREFIX=""
XVFB_PID=""

# Ends the wineserver of a prefix this script made, and waits for it.
end_wineserver() {
  WINEPREFIX="$1" wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$1" wineserver -w >/dev/null 2>&1 || true
}

wine_session_stop() {
  if [ -n "$WINE_BOOT_PREFIX" ]; then
    end_wineserver "$WINE_BOOT_PREFIX"
    rm -rf "$WINE_BOOT_PREFIX"
    WINE_BOOT_PREFIX=""
  fi
  if [ -n "$WINE_SESSION_PREFIX" ]; then
    end_wineserver "$WINE_SESSION_PREFIX"
    WINE_SESSION_PREFIX=""
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
  [ -n "$WINE_SESSION_DIR" ] && rm -rf "$WINE_SESSION_DIR"
  WINE_SESSION_DIR=""
}

wine_template_path() {
  printf '%s\n' "${XDG_CACHE_HOME:-$HOME/.cache}/tavrino/wine-prefix-$(wine --version | tr -c 'A-Za-z0-9.\n' _)"
}

# Boots a prefix into the cache once, so later runs skip the boot; sets
# WINE_TEMPLATE. Run it with DISPLAY on the session's own X server. Only a
# boot that succeeded is kept: a failed one leaves nothing behind.
boot_prefix_template() {
  WINE_TEMPLATE=$(wine_template_path) || return 1
  [ -f "$WINE_TEMPLATE/.booted" ] && return 0
  log "booting a Wine prefix for the cache (once)"
  mkdir -p "$(dirname "$WINE_TEMPLATE")" || return 1
  # A name of its own: another run may be booting beside this one.
  WINE_BOOT_PREFIX=$(mktemp -d "$WINE_TEMPLATE.boot.XXXXXX") || return 1
  chmod 755 "$WINE_BOOT_PREFIX"
  local ok=1
  WINEPREFIX="$WINE_BOOT_PREFIX" wineboot -i >/dev/null 2>&1 || ok=0
  # A virtual desktop with its own taskbar and tray: focus and the
  # notification area behave the same on every display.
  [ $ok = 1 ] && WINEPREFIX="$WINE_BOOT_PREFIX" wine reg add 'HKCU\Software\Wine\Explorer' \
    /v Desktop /d Default /f >/dev/null 2>&1 || ok=0
  [ $ok = 1 ] && WINEPREFIX="$WINE_BOOT_PREFIX" wine reg add 'HKCU\Software\Wine\Explorer\Desktops' \
    /v Default /d 1024x768 /f >/dev/null 2>&1 || ok=0
  # The registry reaches its files when the server ends by itself.
  [ $ok = 1 ] && WINEPREFIX="$WINE_BOOT_PREFIX" wineserver -w
  [ -f "$WINE_BOOT_PREFIX/system.reg" ] || ok=0
  if [ $ok = 0 ]; then
    end_wineserver "$WINE_BOOT_PREFIX"
    log "wineboot failed; nothing was cached"
    rm -rf "$WINE_BOOT_PREFIX"
    WINE_BOOT_PREFIX=""
    return 1
  fi
  rm -f "$WINE_BOOT_PREFIX/dosdevices/com"* 2>/dev/null
  touch "$WINE_BOOT_PREFIX/.booted"
  # A half-made template of an older run goes; a finished one of a run
  # beside this one stays, and this boot is dropped.
  [ -d "$WINE_TEMPLATE" ] && [ ! -f "$WINE_TEMPLATE/.booted" ] && rm -rf "$WINE_TEMPLATE"
  mv -T "$WINE_BOOT_PREFIX" "$WINE_TEMPLATE" 2>/dev/null || rm -rf "$WINE_BOOT_PREFIX"
  WINE_BOOT_PREFIX=""
  [ -f "$WINE_TEMPLATE/.booted" ]
}

# A fresh prefix at the given path, copied from the cached booted one.
copy_prefix_template() {
  boot_prefix_template || return 1
  cp -a "$WINE_TEMPLATE" "$1" || return 1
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
  WINE_SESSION_DIR=$(mktemp -d /tmp/tavrino-wine.XXXXXX) || return 1

  local fd_file="$WINE_SESSION_DIR/display"
  Xvfb -displayfd 3 -screen 0 "${TAVRINO_SCREEN:-1280x1024x24}" -nolisten tcp -dpi "${TAVRINO_DPI:-96}" \
    3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
  [ -s "$fd_file" ] || { log "Xvfb did not start"; return 1; }
  export DISPLAY=":$(head -n1 "$fd_file")"

  WINE_SESSION_PREFIX="$WINE_SESSION_DIR/prefix"
  copy_prefix_template "$WINE_SESSION_PREFIX" || return 1
  export WINEPREFIX="$WINE_SESSION_PREFIX"
  start_prefix_server
  # Start the desktop now so the first test does not pay for it.
  wine cmd /c exit >/dev/null 2>&1 || true
}

# Links a COM port of the prefix to a Linux device: link_com_port 5 /path/pty
link_com_port() { ln -sfn "$2" "$WINEPREFIX/dosdevices/com$1"; }
