#!/usr/bin/env bash
# The portable zip as a till gets it: exactly Tavrino.exe and README.txt,
# the README in UTF-8 with a byte-order mark and CR LF and telling what the
# user needs, what each byte does among it; unpacked into a temporary folder, its exe runs there and relays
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
# What each byte does, the scanner set-up, the bytes never pressed and the
# administrator note, read across its line breaks.
flat = " ".join(text.split())
for must in ['"." (0x2E) Delete', '"-" (0x2D) Insert', '"$" (0x24) Home', '"%" (0x25) стрелка влево',
             "Штрихкод Code 39", "передавал только цифры, заглавные латинские буквы и CR",
             "0x01-0x06 (кнопки мыши и Cancel), 0x10-0x12 (Shift, Ctrl, Alt), 0x2C",
             "0x5B, 0x5C (клавиши Windows), 0x5D (Apps), 0x5F (Sleep) и 0xA0-0xB7",
             "Выполнить с наивысшими правами", "Запуск от имени администратора",
             "Tavrino читает его в кодировке Windows-1251 или UTF-8",
             'capital letters arrive lower-case', '"." is Delete, "-" is Insert, "$" is Home, "%" is the Left arrow',
             "a Code 39 scan can delete a receipt line", "Set the scanner to send digits, capital letters and a CR only",
             "never pressed: 0x01-0x06, 0x10-0x12, 0x2C, 0x5B-0x5D, 0x5F and 0xA0-0xB7",
             "Run with highest privileges", "Tavrino.prm beside Tavrino.exe"]:
    if must not in flat:
        problems.append(f"README.txt does not say: {must}")
for problem in problems:
    print("FAIL:", problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

TAVRINO_UNPACKED="$dir/unpacked" bash "$here/with_fresh_prefix.sh" bash "$here/with_serial_pair.sh" 7 8 \
  wine "$test_exe" --gtest_filter='Unpacked.*' || fail "the unpacked exe"
exit $status
