#!/usr/bin/env bash
# Builds everything and runs every test: the project's scripts against
# stand-ins, the portable code natively, the Linux program in private Xvfb
# sessions with a window manager and a tray, then the Windows programs under
# Wine in a private Xvfb display and Wine prefix.
set -u -o pipefail
source "$(dirname "$0")/scripts/lib/common.sh"
trap wine_session_stop EXIT
trap 'exit 130' INT TERM

status=0
log "script tests"
for script_test in "$TAVRINO_ROOT"/tests/scripts/*_test.sh; do
  bash "$script_test" || status=1
done

ensure_packages "${BUILD_PACKAGES[@]}" "${LINUX_TEST_PACKAGES[@]}" "${WAYLAND_TEST_PACKAGES[@]}" \
  "${GNOME_TEST_PACKAGES[@]}" "${KDE_TEST_PACKAGES[@]}" "${WINE_PACKAGES[@]}" \
  "${RELEASE_PACKAGES[@]}" || exit 1
build_all || exit 1

log "native tests"
ctest --test-dir build/native --output-on-failure -j"$(nproc)" -LE 'x_session|wayland_session|gnome_session|kde_session' || status=1

# Each starts an X session of its own; one at a time, as focus is timing-prone.
log "the Linux program under Xvfb, openbox and trayer"
ctest --test-dir build/native --output-on-failure -L x_session || status=1

# Each starts a Wayland session of its own (headless sway), one at a time.
log "the Linux program on Wayland: headless sway, XWayland and swaybar"
ctest --test-dir build/native --output-on-failure -L wayland_session || status=1

log "GNOME's remote-desktop keys under a headless mutter"
ctest --test-dir build/native --output-on-failure -L gnome_session || status=1

log "the Linux program as installed, on the real KWin (kwin_wayland --virtual)"
ctest --test-dir build/native --output-on-failure -L kde_session || status=1

log "Windows tests under Wine"
wine_session_start || exit 1
ctest --test-dir build/windows --output-on-failure || status=1
wine_session_stop

log "settings reader under the fuzzer, briefly"
fuzz_log=$(mktemp)
"$TAVRINO_ROOT/scripts/fuzz-settings.sh" 15 >"$fuzz_log" 2>&1 || { tail -40 "$fuzz_log"; status=1; }
grep -E '^Done [0-9]+ runs' "$fuzz_log"
rm -f "$fuzz_log"

exit $status
