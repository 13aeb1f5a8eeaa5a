#!/usr/bin/env bash
# Signing with a throw-away self-signed certificate: osslsigncode finds the
# signature on the exe (in the zip) and on the installer; the signed exe still
# runs and relays a scan, and the signed installer still installs, under Wine.
# Without a certificate nothing is signed, and one line says so.
# Usage: signing_test.sh WINDOWS_BUILD_DIR RELEASE_TEST_EXE
set -u
build=$1 test_exe=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/common.sh"
source "$here/../../scripts/lib/release.sh"
dir=$(mktemp -d /tmp/tavrino-sign.XXXXXX)
trap 'rm -rf "$dir"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
signed() { osslsigncode verify -in "$1" -CAfile "$dir/cert.pem" >/dev/null 2>&1; }
unpack() { python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$@"; }

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tavrino test signer" \
  -addext extendedKeyUsage=codeSigning -keyout "$dir/key.pem" -out "$dir/cert.pem" 2>/dev/null ||
  { fail "openssl made no certificate"; exit 1; }

TAVRINO_SIGN_CERT="$dir/cert.pem" TAVRINO_SIGN_KEY="$dir/key.pem" \
  make_release "$build" "$dir/signed" >"$dir/signed.log" 2>&1 || { cat "$dir/signed.log"; fail "signed release"; }
setup=$(ls "$dir"/signed/Tavrino-*-win64-setup.exe 2>/dev/null)
unpack "$dir"/signed/Tavrino-*-win64.zip "$dir/unpacked"
signed "$dir/unpacked/Tavrino.exe" || fail "no signature on Tavrino.exe in the zip"
signed "$setup" || fail "no signature on the installer"
! signed "$build/shell/Tavrino.exe" || fail "verify finds a signature on the unsigned build"

(unset TAVRINO_SIGN_CERT TAVRINO_SIGN_KEY; make_release "$build" "$dir/unsigned") >"$dir/unsigned.log" 2>&1 ||
  fail "unsigned release"
[ "$(grep -c 'not signing' "$dir/unsigned.log")" = 1 ] || { cat "$dir/unsigned.log"; fail "no one line about not signing"; }
unpack "$dir"/unsigned/Tavrino-*-win64.zip "$dir/unsigned-unpacked"
! signed "$dir/unsigned-unpacked/Tavrino.exe" || fail "signed without a certificate"

TAVRINO_UNPACKED="$dir/unpacked" bash "$here/with_fresh_prefix.sh" bash "$here/with_serial_pair.sh" 7 8 \
  wine "$test_exe" --gtest_filter='Unpacked.*' || fail "the signed exe"

# shellcheck disable=SC2016
SETUP="$setup" CERT="$dir/cert.pem" bash "$here/with_fresh_prefix.sh" bash -c '
  wine "$SETUP" /S || { echo "FAIL: the signed installer exited $?" >&2; exit 1; }
  installed=$(find "$WINEPREFIX/drive_c/users" -path "*/Programs/Tavrino/Tavrino.exe" | head -n1)
  osslsigncode verify -in "$installed" -CAfile "$CERT" >/dev/null 2>&1 ||
    { echo "FAIL: the installed exe is not the signed one" >&2; exit 1; }' || status=1
exit $status
