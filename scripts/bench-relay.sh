#!/usr/bin/env bash
# Prints how accurately the relay keeps its pause between keys under Wine.
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"
trap wine_session_stop EXIT
ensure_packages "${BUILD_PACKAGES[@]}" "${WINE_PACKAGES[@]}" || exit 1
build_all || exit 1
wine_session_start || exit 1
wine "$TAVRINO_ROOT/build/windows/wintests/pause_bench.exe"
