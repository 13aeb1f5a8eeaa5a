#!/usr/bin/env bash
# scripts/package.sh as an integrator runs it: a relative --out is the
# caller's, half a signing configuration stops it before the build and names
# what is missing, and Ctrl-C leaves no temporary folder and no artefact
# behind. Builds the Windows release (build/windows) as the command does.
set -u -o pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/tavrino-package-test.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
# The caller's own signing is not this test's.
unset TAVRINO_SIGN_CERT TAVRINO_SIGN_KEY TAVRINO_SIGN_TIMESTAMP_URL TAVRINO_SIGN_PASSWORD_FILE

source "$root/tests/scripts/lib/checks.sh"
artefacts_in() { ls "$1"/Tavrino-*-win64.zip "$1"/Tavrino-*-win64-setup.exe >/dev/null 2>&1; }
empty() { [ -z "$(ls -A "$1" 2>/dev/null)" ]; }
# What went wrong, when the command did: the end of its log.
show_log_end() { echo "----- the last lines of $1:"; tail -n 40 "$1"; echo "-----"; }

echo "a relative --out:"
mkdir -p "$work/caller"
relative="out-$$"
[ -e "$root/$relative" ] && { echo "FAIL  $root/$relative is in the way"; exit 1; }
(cd "$work/caller" && bash "$root/scripts/package.sh" --out "$relative") >"$work/relative.log" 2>&1 ||
  show_log_end "$work/relative.log"
check "the command succeeds" grep -q 'release artefacts into' "$work/relative.log"
check "it builds the Windows release" grep -q 'windows release build' "$work/relative.log"
check "the artefacts are in the caller's folder" artefacts_in "$work/caller/$relative"
check "nothing went into the source tree" test ! -e "$root/$relative"
rm -rf "${root:?}/$relative"

for missing in TAVRINO_SIGN_KEY TAVRINO_SIGN_CERT; do
  echo "only one of the certificate and the key, $missing missing:"
  given=TAVRINO_SIGN_CERT
  [ $missing = TAVRINO_SIGN_CERT ] && given=TAVRINO_SIGN_KEY
  env -u TAVRINO_SIGN_CERT -u TAVRINO_SIGN_KEY "$given=$work/given.pem" \
    bash "$root/scripts/package.sh" --out "$work/half" >"$work/half.log" 2>&1
  half_status=$?
  check "the command fails" test $half_status -ne 0
  check "it names $missing" grep -q "$missing is not set" "$work/half.log"
  check "it stops before the build" bash -c "! grep -q 'windows release build' '$work/half.log'"
  check "it leaves nothing to ship" bash -c "! ls '$work/half'/Tavrino-* >/dev/null 2>&1"
done

echo "Ctrl-C while the artefacts are made:"
mkdir -p "$work/tmp" "$work/interrupted"
# A process group of its own, as a terminal's foreground job is, and with
# Ctrl-C as a terminal delivers it: a job started with "&" from a script
# would ignore it from the start.
TMPDIR="$work/tmp" setsid env --default-signal=INT bash "$root/scripts/package.sh" --out "$work/interrupted" \
  >"$work/interrupted.log" 2>&1 &
job=$!
staging() { find "$work/tmp" "$work/interrupted" -mindepth 1 -maxdepth 1 -type d | grep -q .; }
# The zip is made first: then makensis runs, which can hang in its own
# Ctrl-C handler.
installer_next() { find "$work/interrupted" -path '*/out/*.zip' | grep -q .; }
# makensis, writing the installer into the staging folder of this run (not
# another one's): its command line, read with builtins only.
compressing() {
  local cmdline argv0 args
  for cmdline in /proc/[0-9]*/cmdline; do
    IFS= read -r -d '' argv0 <"$cmdline" 2>/dev/null || continue
    [[ $argv0 == *makensis ]] || continue
    mapfile -d '' args <"$cmdline" 2>/dev/null
    [[ " ${args[*]} " == *" -DOUTFILE=$work/interrupted/"* ]] && return 0
  done
  return 1
}
for _ in $(seq 1200); do installer_next && compressing && break; kill -0 $job 2>/dev/null || break; sleep 0.05; done
check "a staging folder was made" staging
check "makensis runs when Ctrl-C comes" compressing
kill -0 $job 2>/dev/null || show_log_end "$work/interrupted.log"
kill -INT -- -$job 2>/dev/null
for _ in $(seq 300); do kill -0 $job 2>/dev/null || break; sleep 0.1; done
ended=1
kill -0 $job 2>/dev/null && { ended=0; kill -KILL -- -$job 2>/dev/null; }
wait $job
interrupted_status=$?
check "the command ends within 30 s" test $ended -eq 1
check "the command fails" test $interrupted_status -ne 0
check "no temporary folder is left" empty "$work/tmp"
check "no staging folder is left in --out" bash -c "! find '$work/interrupted' -mindepth 1 -type d | grep -q ."
check "no artefact is left" bash -c "! ls '$work/interrupted'/Tavrino-* >/dev/null 2>&1"

checks_done
