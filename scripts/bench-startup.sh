#!/usr/bin/env bash
# Prints Tavrino's start-up time (to tray icon and open port) and peak memory
# under Wine, and the size of Tavrino.exe with the DLLs it imports.
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"
trap wine_session_stop EXIT
ensure_packages "${BUILD_PACKAGES[@]}" "${WINE_PACKAGES[@]}" || exit 1
build_all || exit 1
EXE="$TAVRINO_ROOT/build/windows/shell/Tavrino.exe"
printf 'Tavrino.exe: %s bytes\n' "$(stat -c %s "$EXE")"
printf 'imports: %s\n' "$(x86_64-w64-mingw32-objdump -p "$EXE" | awk '/DLL Name:/ { printf "%s ", $3 }')"
wine_session_start || exit 1
cd "$TAVRINO_ROOT/build/windows/wintests" || exit 1
bash "$TAVRINO_ROOT/tests/wine/with_serial_pair.sh" 7 8 wine ./startup_bench.exe
