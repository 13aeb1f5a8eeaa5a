#!/usr/bin/env bash
# Signing with a throw-away self-signed certificate and a local time-stamping
# server: osslsigncode verifies the signature and its timestamp on the exe
# (in the zip), on the installer, and, under Wine, on the exe and the
# uninstaller that the signed installer writes; the signed exe still runs and
# relays a scan. Without a timestamp server, one line says the signatures
# carry no timestamp; without a certificate nothing is signed, and one line
# says so. A certificate without its key (or the reverse) is an error, and a
# signing that fails halfway leaves nothing in the output folder.
# Usage: signing_test.sh WINDOWS_BUILD_DIR RELEASE_TEST_EXE
set -u
build=$1 test_exe=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/common.sh"
source "$here/../../scripts/lib/release.sh"
dir=$(mktemp -d /tmp/tavrino-sign.XXXXXX) || exit 1
servers=()
cleanup() {
  local pid
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
signed() { osslsigncode verify -in "$1" -CAfile "$dir/cert.pem" >/dev/null 2>&1; }
stamped() {
  osslsigncode verify -in "$1" -CAfile "$dir/cert.pem" -TSA-CAfile "$dir/tsa.pem" 2>&1 |
    grep -q '^Timestamp Server Signature verification: ok'
}
unpack() { python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$@"; }
lines() { grep -c -- "$1" "$2"; }
# Starts a time-stamping server (extra options: --fail-after N); sets URL.
start_server() {
  local work
  work=$(mktemp -d "$dir/tsa.XXXXXX") || return 1
  python3 "$here/timestamp_server.py" "$dir/tsa.pem" "$dir/tsa-key.pem" "$work" "$@" >"$work/url" &
  servers+=($!)
  for _ in $(seq 50); do [ -s "$work/url" ] && break; sleep 0.1; done
  URL=$(cat "$work/url")
  [ -n "$URL" ]
}

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tavrino test signer" \
  -addext extendedKeyUsage=codeSigning -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null &&
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tavrino test time-stamping" \
  -addext extendedKeyUsage=critical,timeStamping -keyout "$dir/tsa-key.pem" -out "$dir/tsa.pem" 2>/dev/null ||
  { fail "openssl made no certificate"; exit 1; }
export TAVRINO_SIGN_CERT="$dir/cert.pem" TAVRINO_SIGN_KEY="$dir/key.pem"

echo "signed and time-stamped:"
start_server || { fail "no time-stamping server"; exit 1; }
TAVRINO_SIGN_TIMESTAMP_URL=$URL make_release "$build" "$dir/signed" >"$dir/signed.log" 2>&1 ||
  { cat "$dir/signed.log"; fail "signed release"; }
setup=$(ls "$dir"/signed/Tavrino-*-win64-setup.exe 2>/dev/null)
unpack "$dir"/signed/Tavrino-*-win64.zip "$dir/unpacked"
stamped "$dir/unpacked/Tavrino.exe" || fail "no time-stamped signature on Tavrino.exe in the zip"
stamped "$setup" || fail "no time-stamped signature on the installer"
! signed "$build/shell/Tavrino.exe" || fail "verify finds a signature on the unsigned build"
[ "$(lines 'timestamp' "$dir/signed.log")" = 0 ] || { cat "$dir/signed.log"; fail "a timestamp warning with a server"; }
[ "$(ls -A "$dir/signed")" = "$(cd "$dir/signed" && ls Tavrino-*)" ] || fail "more than the artefacts: $(ls -A "$dir/signed")"

echo "signed without a time-stamping server:"
make_release "$build" "$dir/unstamped" >"$dir/unstamped.log" 2>&1 || { cat "$dir/unstamped.log"; fail "unstamped release"; }
[ "$(lines 'carry no timestamp' "$dir/unstamped.log")" = 1 ] ||
  { cat "$dir/unstamped.log"; fail "no one line about the missing timestamp"; }
signed "$dir"/unstamped/Tavrino-*-win64-setup.exe || fail "the unstamped installer is not signed"
! stamped "$dir"/unstamped/Tavrino-*-win64-setup.exe || fail "a timestamp without a server"

echo "not signed:"
(unset TAVRINO_SIGN_CERT TAVRINO_SIGN_KEY; make_release "$build" "$dir/unsigned") >"$dir/unsigned.log" 2>&1 ||
  fail "unsigned release"
[ "$(lines 'not signing' "$dir/unsigned.log")" = 1 ] || { cat "$dir/unsigned.log"; fail "no one line about not signing"; }
[ "$(lines 'timestamp' "$dir/unsigned.log")" = 0 ] || fail "a timestamp warning without signing"
unpack "$dir"/unsigned/Tavrino-*-win64.zip "$dir/unsigned-unpacked"
! signed "$dir/unsigned-unpacked/Tavrino.exe" || fail "signed without a certificate"

echo "half the signing given:"
for missing in TAVRINO_SIGN_KEY TAVRINO_SIGN_CERT; do
  (unset "$missing"; make_release "$build" "$dir/half-$missing") >"$dir/half.log" 2>&1 &&
    fail "released with $missing missing"
  grep -q "$missing is not" "$dir/half.log" || { cat "$dir/half.log"; fail "does not name $missing"; }
  [ -z "$(ls -A "$dir/half-$missing" 2>/dev/null)" ] || fail "left $(ls -A "$dir/half-$missing") with $missing missing"
done

# The exe, the installer's helper, the uninstaller and the installer ask for
# a timestamp in turn.
echo "a time-stamping server that fails halfway:"
for answered in 1 2; do
  start_server --fail-after "$answered" || { fail "no time-stamping server"; continue; }
  out="$dir/failing-$answered"
  mkdir -p "$out"
  : >"$out/kept.txt"
  TAVRINO_SIGN_TIMESTAMP_URL=$URL make_release "$build" "$out" >"$dir/failing.log" 2>&1 &&
    fail "released although signing failed after $answered timestamps"
  [ "$(ls -A "$out")" = kept.txt ] || fail "after $answered timestamps the output folder holds $(ls -A "$out")"
done

TAVRINO_UNPACKED="$dir/unpacked" bash "$here/with_fresh_prefix.sh" bash "$here/with_serial_pair.sh" 7 8 \
  wine "$test_exe" --gtest_filter='Unpacked.*' || fail "the signed exe"

# shellcheck disable=SC2016
SETUP="$setup" CERT="$dir/cert.pem" TSA="$dir/tsa.pem" bash "$here/with_fresh_prefix.sh" bash -c '
  wine "$SETUP" /S || { echo "FAIL: the signed installer exited $?" >&2; exit 1; }
  folder=$(dirname "$(find "$WINEPREFIX/drive_c/users" -path "*/Programs/Tavrino/Tavrino.exe" | head -n1)")
  ok=0
  for file in Tavrino.exe uninstall.exe; do
    osslsigncode verify -in "$folder/$file" -CAfile "$CERT" -TSA-CAfile "$TSA" 2>&1 |
      grep -q "^Timestamp Server Signature verification: ok" ||
      { echo "FAIL: the installed $file carries no time-stamped signature" >&2; ok=1; }
  done
  exit $ok' || status=1
exit $status
