#!/usr/bin/env bash
# The portable zip as a till gets it: exactly Tavrino.exe and README.txt,
# the README in UTF-8 with a byte-order mark and CR LF and telling what the
# user needs; unpacked into a temporary folder, its exe runs there and relays
# a scan (release_test's Unpacked test, in a fresh prefix with a cable).
# Usage: zip_test.sh ZIP VERSION RELEASE_TEST_EXE
set -u
zip=$1 version=$2 test_exe=$3
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d /tmp/tavrino-zip.XXXXXX)
trap 'rm -rf "$dir"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

[ "$(basename "$zip")" = "Tavrino-$version-win64.zip" ] || fail "named $(basename "$zip")"
python3 - "$zip" "$dir/unpacked" <<'PY' || status=1
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
problems = []
names = sorted(archive.namelist())
if names != ["README.txt", "Tavrino.exe"]:
    problems.append(f"holds {names}")
archive.extractall(sys.argv[2])
data = archive.read("README.txt") if "README.txt" in names else b""
if not data.startswith(b"\xef\xbb\xbf"):
    problems.append("README.txt has no UTF-8 byte-order mark")
body = data[3:]
if b"\n" in body.replace(b"\r\n", b"") or b"\r" in body.replace(b"\r\n", b""):
    problems.append("README.txt has a line not ended by CR LF")
text = body.decode("utf-8", errors="replace")
for must in ["Активизировать приложение", "Заголовок окна", "Максимизировать при передаче", "Com-Port",
             "BaudRate", "Задержка", "Tavrino.prm", "shell:startup", "English"]:
    if must not in text:
        problems.append(f"README.txt does not mention {must}")
for problem in problems:
    print("FAIL:", problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

TAVRINO_UNPACKED="$dir/unpacked" bash "$here/with_fresh_prefix.sh" bash "$here/with_serial_pair.sh" 7 8 \
  wine "$test_exe" --gtest_filter='Unpacked.*' || fail "the unpacked exe"
exit $status
