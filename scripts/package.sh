#!/usr/bin/env bash
# Builds the Windows release and writes into dist/ the portable zip and the
# installer, both signed when a certificate is given:
#
#   scripts/package.sh [--out DIR]
#   TAVRINO_SIGN_CERT=shop.crt TAVRINO_SIGN_KEY=shop.key scripts/package.sh
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/release.sh"

OUT="$TAVRINO_ROOT/dist"
while [ $# -gt 0 ]; do
  case "$1" in
    --out)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "--out needs a folder" >&2; exit 2; }
      # As the caller means it: relative to where the command was given.
      case "$2" in /*) OUT=$2 ;; *) OUT="$PWD/$2" ;; esac
      shift ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

# Before the build, which takes a while.
check_signing_config || exit 1
ensure_packages "${BUILD_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}" || exit 1
cd "$TAVRINO_ROOT" || exit 1
log "windows release build"
cmake --preset windows >/dev/null && cmake --build --preset windows -j"$(nproc)" --target Tavrino || exit 1
log "release artefacts into $OUT"
make_release "$TAVRINO_ROOT/build/windows" "$OUT" || exit 1
ls -l "$OUT"
