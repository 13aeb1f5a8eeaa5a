#!/usr/bin/env bash
# The MSI and the winget manifests as the package command writes them from
# the Windows build (build/windows, whose parts it builds): the MSI beside the zip and the
# setup exe, of the project's version, with the UpgradeCode every version
# shares and a ProductCode of its own, the same at every build; manifests
# that winget's documented fields allow, naming both installers with their
# silent switches, hashes, and the ProductCode and DisplayVersion of their
# uninstall entries; the field check itself failing on faulty manifests;
# and with a certificate, the MSI and the DLL inside it signed.
set -u -o pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/windows
work=$(mktemp -d /tmp/tavrino-msi-winget-test.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
unset TAVRINO_SIGN_CERT TAVRINO_SIGN_KEY TAVRINO_SIGN_TIMESTAMP_URL TAVRINO_SIGN_PASSWORD_FILE TAVRINO_RELEASE_URL

source "$root/tests/scripts/lib/checks.sh"
source "$root/scripts/lib/common.sh"
source "$root/scripts/lib/release.sh"
fields="$root/tests/scripts/lib/winget_fields.py"
version=$(sed -n 's/^project(Tavrino VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
upgrade_code="{4C2E7A51-9B3D-4F6E-8A10-2D5C7E9B3F04}"
msi_property() { msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
sha() { sha256sum "$1" | cut -d' ' -f1 | tr a-f A-F; }

ensure_packages "${BUILD_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}" || { echo "FAIL  the packages"; exit 1; }
(cd "$root" && cmake --preset windows && cmake --build "$build" -j"$(nproc)" --target Tavrino copy_control \
  tavrino_msi_actions) >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log"; echo "FAIL  the Windows build"; exit 1; }

echo "the release of version $version:"
TAVRINO_RELEASE_URL=https://shop.example/tavrino/$version make_release "$build" "$work/out" >"$work/release.log" 2>&1 ||
  { tail -n 30 "$work/release.log"; echo "FAIL  make_release"; exit 1; }
msi="$work/out/Tavrino-$version-win64.msi"
setup="$work/out/Tavrino-$version-win64-setup.exe"
check "the MSI and the manifests are beside the zip and the setup exe" \
  test -f "$msi" -a -f "$setup" -a -f "$work/out/Tavrino-$version-win64.zip" -a -f "$work/out/Tavrino-$version-winget.zip"
check "the MSI is of the project's version" test "$(msi_property "$msi" ProductVersion)" = "$version"
check "its UpgradeCode is the one every version has" test "$(msi_property "$msi" UpgradeCode)" = "$upgrade_code"
product_code=$(msi_property "$msi" ProductCode)
check "its ProductCode is a braced GUID" bash -c "[[ '$product_code' =~ ^\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}$ ]]"
check "the files are Tavrino.exe and copy_control.exe" \
  test "$(msiinfo export "$msi" File | tail -n +4 | cut -f3 | sort | tr '\n' ' ')" = "Tavrino.exe copy_control.exe "
check "nothing is signed without a certificate" bash -c "! osslsigncode verify -in '$msi' >/dev/null 2>&1"

echo "the ProductCode by version:"
again="$work/again" older="$work/older"
cmake -DCONFIG="$build/package/artefacts-config.cmake" -DEXE="$build/shell/Tavrino.exe" -DOUT_DIR="$again" \
  -P "$root/package/msi/msi.cmake" >/dev/null 2>&1
cmake -DCONFIG="$build/package/artefacts-config.cmake" -DEXE="$build/shell/Tavrino.exe" -DOUT_DIR="$older" -DVERSION=0.0.1 \
  -P "$root/package/msi/msi.cmake" >/dev/null 2>&1
check "a second build of the version has the same one" \
  test "$(msi_property "$again/Tavrino-$version-win64.msi" ProductCode)" = "$product_code"
older_code=$(msi_property "$older/Tavrino-0.0.1-win64.msi" ProductCode)
check "another version has another one" test -n "$older_code" -a "$older_code" != "$product_code"
check "and the same UpgradeCode" test "$(msi_property "$older/Tavrino-0.0.1-win64.msi" UpgradeCode)" = "$upgrade_code"

echo "the winget manifests:"
unpack() { python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$@"; }
unpack "$work/out/Tavrino-$version-winget.zip" "$work/winget"
check "version, default locale and installers are in the zip, and only they" \
  test "$(cd "$work/winget" && ls | tr '\n' ' ')" = \
  "Tavrino.Tavrino.installer.yaml Tavrino.Tavrino.locale.ru-RU.yaml Tavrino.Tavrino.yaml "
manifests=("$work"/winget/Tavrino.Tavrino.yaml "$work"/winget/Tavrino.Tavrino.locale.ru-RU.yaml
  "$work"/winget/Tavrino.Tavrino.installer.yaml)
python3 "$fields" "${manifests[@]}" >"$work/fields.log" 2>&1
check "they use winget's documented fields only, the required ones all" test $? -eq 0
[ -s "$work/fields.log" ] && cat "$work/fields.log"
all_users=0
grep -q '"/ALLUSERS"' "$root/package/Tavrino.nsi" && all_users=1
# One line per installer: type scope silent-switch custom product-code display-version url sha256.
python3 - "${manifests[2]}" >"$work/installers" <<'PY'
import sys, yaml
manifest = yaml.safe_load(open(sys.argv[1], encoding="utf-8"))
for i in manifest["Installers"]:
    entry = i["AppsAndFeaturesEntries"][0]
    switches = i["InstallerSwitches"]
    print("|".join([i["InstallerType"], i["Scope"], switches.get("Silent", ""), switches.get("Custom", ""),
                    i["ProductCode"], entry["ProductCode"], entry["DisplayVersion"], i["InstallerUrl"],
                    i["InstallerSha256"]]))
PY
url="https://shop.example/tavrino/$version"
expected="nullsoft|user|/S||Tavrino|Tavrino|$version|$url/Tavrino-$version-win64-setup.exe|$(sha "$setup")"
[ $all_users = 1 ] &&
  expected+=$'\n'"nullsoft|machine|/S|/ALLUSERS|Tavrino|Tavrino|$version|$url/Tavrino-$version-win64-setup.exe|$(sha "$setup")"
expected+=$'\n'"msi|machine|/quiet /norestart||$product_code|$product_code|$version|$url/Tavrino-$version-win64.msi|$(sha "$msi")"
check "the installers, their switches, uninstall entries, addresses and hashes" test "$(cat "$work/installers")" = "$expected"
[ "$(cat "$work/installers")" = "$expected" ] || diff <(echo "$expected") "$work/installers"

echo "the field check finds faults:"
good="${manifests[2]}"
# A fault, and what the check must name.
while IFS='|' read -r fault from to named; do
  sed "s#$from#$to#" "$good" >"$work/faulty.yaml"
  cmp -s "$good" "$work/faulty.yaml" && { echo "FAIL  the case '$fault' changes nothing"; failures=$((failures + 1)); continue; }
  python3 "$fields" "$work/faulty.yaml" >"$work/faulty.log" 2>&1
  status=$?
  check "$fault" bash -c "[ $status -ne 0 ] && grep -q '$named' '$work/faulty.log'"
done <<'CASES'
a field winget does not know|  Scope: user|  Scope: user\n  RunAfterInstall: true|RunAfterInstall
a scope winget does not know|  Scope: user|  Scope: everyone|Scope
a hash too short|  InstallerSha256: \([0-9A-F]\{8\}\)[0-9A-F]*|  InstallerSha256: \1|InstallerSha256
a switch winget does not know|    Silent: "/S"|    Quiet: "/S"|Quiet
a return response winget does not know|ReturnResponse: packageInUse|ReturnResponse: busy|ReturnResponse
an installer without its address|  InstallerUrl: "https://shop.example/tavrino/[0-9.]*/Tavrino-[0-9.]*-win64.msi"|  Commands: [tavrino]|InstallerUrl is missing
CASES
sed 's/^License: .*$//' "${manifests[1]}" >"$work/faulty.locale.yaml"
python3 "$fields" "$work/faulty.locale.yaml" >"$work/faulty.log" 2>&1
status=$?
check "a default locale without its License" bash -c "[ $status -ne 0 ] && grep -q 'License is missing' '$work/faulty.log'"

echo "signed:"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tavrino test signer" \
  -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null ||
  { echo "FAIL  openssl made no certificate"; exit 1; }
TAVRINO_SIGN_CERT="$work/cert.pem" TAVRINO_SIGN_KEY="$work/key.pem" make_release "$build" "$work/signed" \
  >"$work/signed.log" 2>&1 || { tail -n 30 "$work/signed.log"; echo "FAIL  the signed release"; exit 1; }
signed_msi="$work/signed/Tavrino-$version-win64.msi"
verify() { osslsigncode verify -in "$1" -CAfile "$work/cert.pem" >/dev/null 2>&1; }
check "the MSI is signed" verify "$signed_msi"
msiinfo extract "$signed_msi" Binary.Actions >"$work/actions.dll"
check "the custom actions inside it are signed" verify "$work/actions.dll"
(cd "$work" && mkdir files && cd files && msiextract "$signed_msi" >/dev/null 2>&1)
check "the Tavrino.exe inside it is signed" verify "$(find "$work/files" -name Tavrino.exe | head -n1)"
unpack "$work/signed/Tavrino-$version-winget.zip" "$work/signed-winget"
check "its winget hash is of the signed MSI" \
  grep -q "InstallerSha256: $(sha "$signed_msi")" "$work/signed-winget/Tavrino.Tavrino.installer.yaml"

checks_done
