#!/usr/bin/env bash
# Builds the Windows release and writes into dist/ the portable zip, the
# installer and the per-machine MSI, all signed when a certificate is given;
# then the Linux program's Debian package, checked by lintian:
#
#   scripts/package.sh [--out DIR] [--linux-only]
#   TAVRINO_SIGN_CERT=shop.crt TAVRINO_SIGN_KEY=shop.key scripts/package.sh
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"
source "$(dirname "$0")/lib/release.sh"

OUT="$TAVRINO_ROOT/dist"
WINDOWS=1
while [ $# -gt 0 ]; do
  case "$1" in
    --out)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "--out needs a folder" >&2; exit 2; }
      # As the caller means it: relative to where the command was given.
      case "$2" in /*) OUT=$2 ;; *) OUT="$PWD/$2" ;; esac
      shift ;;
    --linux-only) WINDOWS=0 ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

# The Debian package from a release build of its own, built with Debian's
# flags (hardening included); lintian's findings are printed, and an error
# among them stops the package from reaching OUT. A subshell, so that its
# traps stay its own.
make_deb() (
  build="$TAVRINO_ROOT/build/linux-package"
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  log "linux release build"
  # cpack builds what it installs, not the whole tree (tests, benchmarks) one
  # file at a time: the program and the package's files are built just below.
  cmake -S "$TAVRINO_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$cflags" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null || exit 1
  [ -f "$build/CPackConfig.cmake" ] || { log "the build has no Linux program (shell/qt) to package"; exit 1; }
  cmake --build "$build" -j"$(nproc)" --target tavrino deb_files || exit 1

  config="$build/CPackConfig.cmake"
  version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$config")
  deb="tavrino_${version}_$(dpkg --print-architecture).deb"

  mkdir -p "$out" || exit 1
  # One of an earlier run would pass for this one's should it fail.
  rm -f "${out:?}/$deb" || exit 1
  stage=$(mktemp -d "$out/.staging.XXXXXX") || { log "cannot make a staging folder in $out"; exit 1; }
  trap 'rm -rf -- "$stage"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # lintian unpacks the package into a temporary folder: the stage's too.
  export TMPDIR="$stage/tmp"
  mkdir "$TMPDIR" || exit 1
  log "debian package"
  cpack --config "$config" -B "$stage" >"$stage/cpack.log" ||
    { cat "$stage/cpack.log"; log "cpack failed"; exit 1; }
  [ -f "$stage/$deb" ] || { cat "$stage/cpack.log"; log "cpack wrote no $deb"; exit 1; }
  log "lintian $deb"
  lintian --fail-on error --info "$stage/$deb" 2>&1 | grep -v '^running with root privileges'
  [ "${PIPESTATUS[0]}" -eq 0 ] || { log "lintian found errors: the package is not shipped"; exit 1; }
  mv "$stage/$deb" "$out/$deb" || exit 1
)

if [ $WINDOWS = 1 ]; then
  # Before the build, which takes a while.
  check_signing_config || exit 1
  ensure_packages "${BUILD_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}" "${DEB_PACKAGES[@]}" || exit 1
  cd "$TAVRINO_ROOT" || exit 1
  log "windows release build"
  cmake --preset windows >/dev/null && cmake --build --preset windows -j"$(nproc)" --target Tavrino copy_control tavrino_msi_actions || exit 1
  log "release artefacts into $OUT"
  make_release "$TAVRINO_ROOT/build/windows" "$OUT" || exit 1
else
  ensure_packages "${BUILD_PACKAGES[@]}" "${DEB_PACKAGES[@]}" || exit 1
  cd "$TAVRINO_ROOT" || exit 1
fi
out=$OUT make_deb || exit 1
ls -l "$OUT"
