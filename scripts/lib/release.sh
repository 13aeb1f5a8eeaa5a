# The release artefacts of a built Tavrino.exe: the exe, the installer's
# helper (copy_control.exe) and the MSI's custom actions signed when a
# certificate is given, then the portable zip, the installer and the MSI
# around them, the uninstaller inside and the installer and the MSI signed
# too. Source after common.sh.
#
# Signing takes a certificate and its private key (PEM or DER) from
#   TAVRINO_SIGN_CERT  TAVRINO_SIGN_KEY
# and, for an encrypted key, its password from the file
# TAVRINO_SIGN_PASSWORD_FILE. TAVRINO_SIGN_TIMESTAMP_URL names an RFC 3161
# time-stamping server, so that the signatures outlive the certificate.
#
# The winget manifests (in Tavrino-<version>-winget.zip beside the
# artefacts) name the installers under TAVRINO_RELEASE_URL, the https address
# where the release is put up.

# Succeeds when both or neither of the certificate and the key are given;
# says which one is missing otherwise: a half-given signing never ships
# unsigned with a success status.
check_signing_config() {
  if [ -n "${TAVRINO_SIGN_CERT:-}" ] && [ -z "${TAVRINO_SIGN_KEY:-}" ]; then
    log "TAVRINO_SIGN_CERT is set but TAVRINO_SIGN_KEY is not set: give the certificate's private key too"
    return 1
  fi
  if [ -z "${TAVRINO_SIGN_CERT:-}" ] && [ -n "${TAVRINO_SIGN_KEY:-}" ]; then
    log "TAVRINO_SIGN_KEY is set but TAVRINO_SIGN_CERT is not set: give the certificate too"
    return 1
  fi
}

signing_wanted() { [ -n "${TAVRINO_SIGN_CERT:-}" ] && [ -n "${TAVRINO_SIGN_KEY:-}" ]; }

# Authenticode signature (SHA-256) in place, time-stamped when a server is given.
sign_file() {
  local file=$1
  local options=()
  [ -n "${TAVRINO_SIGN_PASSWORD_FILE:-}" ] && options+=(-readpass "$TAVRINO_SIGN_PASSWORD_FILE")
  [ -n "${TAVRINO_SIGN_TIMESTAMP_URL:-}" ] && options+=(-ts "$TAVRINO_SIGN_TIMESTAMP_URL")
  rm -f "$file.signed"
  osslsigncode sign -certs "$TAVRINO_SIGN_CERT" -key "$TAVRINO_SIGN_KEY" "${options[@]}" \
    -h sha256 -n Tavrino -in "$file" -out "$file.signed" >/dev/null || { rm -f "$file.signed"; return 1; }
  mv "$file.signed" "$file"
}

# Ends the zip and installer step of make_release, if it runs, and waits for it.
stop_maker() {
  [ -n "${maker:-}" ] || return 0
  kill -TERM -- -"$maker" 2>/dev/null
  wait "$maker" 2>/dev/null
}

# make_release BUILD_DIR OUT_DIR: BUILD_DIR is a configured and built
# Windows build (the exe and package/artefacts-config.cmake). Everything is
# made and signed in a staging folder inside OUT_DIR; only finished
# artefacts are moved out of it, and it goes on every exit, Ctrl-C
# included. A subshell, so that its traps stay its own.
make_release() (
  build=$1 out=$2
  config="$build/package/artefacts-config.cmake"
  [ -f "$config" ] || { log "no $config: is NSIS (makensis) installed?"; exit 1; }
  check_signing_config || exit 1
  version=$(sed -n 's/^set(TAVRINO_VERSION "\(.*\)")$/\1/p' "$config")
  artefacts=("Tavrino-$version-win64.zip" "Tavrino-$version-win64-setup.exe" "Tavrino-$version-win64.msi"
    "Tavrino-$version-winget.zip")

  mkdir -p "$out" || exit 1
  # Those of an earlier run would pass for this one's should it fail.
  for name in "${artefacts[@]}"; do rm -f "${out:?}/$name" || exit 1; done
  stage=$(mktemp -d "$out/.staging.XXXXXX") || { log "cannot make a staging folder in $out"; exit 1; }
  maker=""
  trap 'rm -rf -- "$stage"' EXIT
  trap 'stop_maker; exit 130' INT
  trap 'stop_maker; exit 143' TERM
  # makensis and cmake keep their temporary files in the stage too.
  export TMPDIR="$stage/tmp"
  mkdir "$TMPDIR" "$stage/out" || exit 1

  cp "$build/shell/Tavrino.exe" "$stage/Tavrino.exe" || exit 1
  # The installer's helper for a running copy, which it runs from %TEMP%.
  cp "$build/package/copy_control.exe" "$stage/copy_control.exe" || exit 1
  # The MSI's custom actions, which run copy_control.exe.
  cp "$build/package/msi/tavrino_msi_actions.dll" "$stage/tavrino_msi_actions.dll" || exit 1
  signing=()
  if signing_wanted; then
    [ -n "${TAVRINO_SIGN_TIMESTAMP_URL:-}" ] ||
      log "no TAVRINO_SIGN_TIMESTAMP_URL: the signatures carry no timestamp and become invalid when the certificate expires"
    log "signing Tavrino.exe"
    sign_file "$stage/Tavrino.exe" || { log "signing Tavrino.exe failed"; exit 1; }
    log "signing copy_control.exe"
    sign_file "$stage/copy_control.exe" || { log "signing copy_control.exe failed"; exit 1; }
    log "signing tavrino_msi_actions.dll"
    sign_file "$stage/tavrino_msi_actions.dll" || { log "signing tavrino_msi_actions.dll failed"; exit 1; }
    log "signing the uninstaller and the installer as makensis writes them"
    signing=(-DSIGN_COMMAND="bash \"$TAVRINO_ROOT/package/sign-file.sh\"")
  else
    log "not signing: TAVRINO_SIGN_CERT and TAVRINO_SIGN_KEY are not set"
  fi
  # In a process group of its own, waited for here: makensis can hang in its
  # own Ctrl-C handler, so Ctrl-C comes to this script, which ends the
  # group with TERM instead.
  setsid cmake -DCONFIG="$config" -DEXE="$stage/Tavrino.exe" -DCOPY_CONTROL="$stage/copy_control.exe" \
    -DOUT_DIR="$stage/out" "${signing[@]}" \
    -P "$TAVRINO_ROOT/package/artefacts.cmake" &
  maker=$!
  wait "$maker" || { log "writing the zip and the installer failed"; exit 1; }
  maker=""
  cmake -DCONFIG="$config" -DEXE="$stage/Tavrino.exe" -DCOPY_CONTROL="$stage/copy_control.exe" \
    -DACTIONS="$stage/tavrino_msi_actions.dll" -DOUT_DIR="$stage/out" -P "$TAVRINO_ROOT/package/msi/msi.cmake" ||
    { log "writing the MSI failed"; exit 1; }
  if signing_wanted; then
    log "signing the MSI"
    sign_file "$stage/out/Tavrino-$version-win64.msi" || { log "signing the MSI failed"; exit 1; }
  fi
  # Of the finished, signed installers: winget checks their hashes.
  url=${TAVRINO_RELEASE_URL:-https://tavrino.invalid/releases/$version}
  [ -n "${TAVRINO_RELEASE_URL:-}" ] ||
    log "no TAVRINO_RELEASE_URL: the winget manifests name the installers under $url"
  python3 "$TAVRINO_ROOT/package/winget/write_manifests.py" --version "$version" \
    --setup "$stage/out/Tavrino-$version-win64-setup.exe" --msi "$stage/out/Tavrino-$version-win64.msi" \
    --nsi "$TAVRINO_ROOT/package/Tavrino.nsi" --url "$url" --out "$stage/winget" ||
    { log "writing the winget manifests failed"; exit 1; }
  (cd "$stage/winget" && cmake -E tar cf "$stage/out/Tavrino-$version-winget.zip" --format=zip -- *.yaml) ||
    { log "packing the winget manifests failed"; exit 1; }
  for name in "${artefacts[@]}"; do mv "$stage/out/$name" "$out/$name" || exit 1; done
)
