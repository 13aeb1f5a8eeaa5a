# The release artefacts of a built Tavrino.exe: the exe signed when a
# certificate is given, then the portable zip and the installer around it,
# the installer signed too. Source after common.sh.
#
# Signing takes a certificate and its private key (PEM or DER) from
#   TAVRINO_SIGN_CERT  TAVRINO_SIGN_KEY
# and, for an encrypted key, its password from the file TAVRINO_SIGN_PASSWORD_FILE.

signing_wanted() { [ -n "${TAVRINO_SIGN_CERT:-}" ] && [ -n "${TAVRINO_SIGN_KEY:-}" ]; }

# Authenticode signature (SHA-256) in place.
sign_file() {
  local file=$1
  local password=()
  [ -n "${TAVRINO_SIGN_PASSWORD_FILE:-}" ] && password=(-readpass "$TAVRINO_SIGN_PASSWORD_FILE")
  rm -f "$file.signed"
  osslsigncode sign -certs "$TAVRINO_SIGN_CERT" -key "$TAVRINO_SIGN_KEY" "${password[@]}" \
    -h sha256 -n Tavrino -in "$file" -out "$file.signed" >/dev/null || { rm -f "$file.signed"; return 1; }
  mv "$file.signed" "$file"
}

# make_release BUILD_DIR OUT_DIR: BUILD_DIR is a configured and built
# Windows build (the exe and package/artefacts-config.cmake).
make_release() {
  local build=$1 out=$2 config version stage status=0
  config="$build/package/artefacts-config.cmake"
  [ -f "$config" ] || { log "no $config: is NSIS (makensis) installed?"; return 1; }
  version=$(sed -n 's/^set(TAVRINO_VERSION "\(.*\)")$/\1/p' "$config")
  stage=$(mktemp -d)
  cp "$build/shell/Tavrino.exe" "$stage/Tavrino.exe" || status=1
  if [ $status -eq 0 ] && signing_wanted; then
    log "signing Tavrino.exe"
    sign_file "$stage/Tavrino.exe" || status=1
  elif [ $status -eq 0 ]; then
    log "not signing: TAVRINO_SIGN_CERT and TAVRINO_SIGN_KEY are not set"
  fi
  mkdir -p "$out"
  [ $status -eq 0 ] && { cmake -DCONFIG="$config" -DEXE="$stage/Tavrino.exe" -DOUT_DIR="$out" \
    -P "$TAVRINO_ROOT/package/artefacts.cmake" || status=1; }
  if [ $status -eq 0 ] && signing_wanted; then
    log "signing the installer"
    sign_file "$out/Tavrino-$version-win64-setup.exe" || status=1
  fi
  rm -rf "$stage"
  return $status
}
