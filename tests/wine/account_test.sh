#!/usr/bin/env bash
# The installer run as LocalSystem installs nothing (exit code 5). Wine has
# no LocalSystem to run as, so this builds the installer from the same
# Tavrino.nsi with the account of the Wine prefix's user in LocalSystem's
# place, and runs release_test's WrongAccount suite against it.
# Usage: account_test.sh ARTEFACTS_CONFIG TAVRINO_EXE RELEASE_TEST_EXE USER_SID_EXE
set -u
config=$1 exe=$2 test_exe=$3 user_sid=$4
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d /tmp/tavrino-account.XXXXXX) || exit 1
trap 'rm -rf "$dir"' EXIT
setting() { sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$config"; }

# shellcheck disable=SC2016
CONFIG_MAKENSIS=$(setting TAVRINO_MAKENSIS) CONFIG_NSI=$(setting TAVRINO_NSI) CONFIG_ICON=$(setting TAVRINO_ICON) \
CONFIG_VERSION=$(setting TAVRINO_VERSION) CONFIG_COPY_CONTROL=$(setting TAVRINO_COPY_CONTROL) \
EXE="$exe" TEST_EXE="$test_exe" USER_SID="$user_sid" OUT="$dir" \
  bash "$here/with_fresh_prefix.sh" bash -c '
  sid=$(wine "$USER_SID" | tr -d "\r")
  case "$sid" in
    S-1-5-18|"") echo "FAIL: the prefix user is \"$sid\"" >&2; exit 1 ;;
    S-1-*) ;;
    *) echo "FAIL: no SID: $sid" >&2; exit 1 ;;
  esac
  setup="$OUT/Tavrino-$CONFIG_VERSION-win64-setup.exe"
  "$CONFIG_MAKENSIS" -V2 -WX -INPUTCHARSET UTF8 -DVERSION="$CONFIG_VERSION" -DEXE="$EXE" \
    -DCOPY_CONTROL="$CONFIG_COPY_CONTROL" -DICON="$CONFIG_ICON" -DOUTFILE="$setup" -DSYSTEM_ACCOUNT_SID="$sid" \
    "$CONFIG_NSI" || { echo "FAIL: makensis" >&2; exit 1; }
  TAVRINO_SETUP="$setup" wine "$TEST_EXE" --gtest_filter="WrongAccount.*"'
