#!/usr/bin/env bash
# The Debian package as `scripts/package.sh --linux-only` makes it: its files
# and their modes, its control fields, the desktop entries, the icons as the
# icon tool draws them, lintian's verdict, and the installed program, which
# without an X display says so in one line and exits with code 2. Builds the Linux
# release (build/linux-package) as the command does.
set -u -o pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/tavrino-deb-test.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT

source "$root/tests/scripts/lib/checks.sh"
source "$root/scripts/lib/common.sh"
ensure_packages "${DEB_PACKAGES[@]}" || exit 1

# The package's version is the project's one version number.
version=$(sed -n 's/^project(Tavrino VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "FAIL  no project(Tavrino VERSION ...) in CMakeLists.txt"; exit 1; }
deb="$work/out/tavrino_${version}_amd64.deb"

echo "scripts/package.sh --linux-only:"
bash "$root/scripts/package.sh" --linux-only --out "$work/out" >"$work/package.log" 2>&1
package_status=$?
check "the command succeeds" test $package_status -eq 0
check "it writes tavrino_${version}_amd64.deb" test -f "$deb"
check "it builds no Windows release" bash -c "! grep -q 'windows release build' '$work/package.log'"
check "it writes nothing else into --out" test "$(ls -A "$work/out" 2>/dev/null)" = "${deb##*/}"
check "it prints lintian's findings" grep -q "lintian tavrino_${version}_amd64.deb" "$work/package.log"
if [ ! -f "$deb" ]; then
  tail -40 "$work/package.log"
  checks_done
fi

echo "the files:"
dpkg-deb -c "$deb" >"$work/contents" || echo "FAIL  dpkg-deb -c"
# Type, mode, owner and path of each entry but the folders.
awk '$1 !~ /^d/ { print $1, $2, $6 }' "$work/contents" | sort -k3 >"$work/files"
cat >"$work/expected" <<'EOF'
-rw-r--r-- root/root ./etc/xdg/autostart/tavrino.desktop
-rwxr-xr-x root/root ./usr/bin/tavrino
-rw-r--r-- root/root ./usr/share/applications/tavrino.desktop
-rw-r--r-- root/root ./usr/share/doc/tavrino/README
-rw-r--r-- root/root ./usr/share/doc/tavrino/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/tavrino/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/tavrino.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/16x16/apps/tavrino.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/22x22/apps/tavrino.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/24x24/apps/tavrino.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/tavrino.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/32x32/apps/tavrino.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/tavrino.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/tavrino.png
-rw-r--r-- root/root ./usr/share/lintian/overrides/tavrino
-rw-r--r-- root/root ./usr/share/man/man1/tavrino.1.gz
EOF
check "exactly the expected files, owned by root, with their modes" diff "$work/expected" "$work/files"
check "every folder is owned by root and 0755" \
  bash -c "awk '\$1 ~ /^d/ && (\$1 != \"drwxr-xr-x\" || \$2 != \"root/root\")' '$work/contents' | grep -q . && exit 1 || exit 0"

echo "the control fields:"
field() { dpkg-deb -f "$deb" "$1"; }
depends_on() { field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -qx "$1"; }
check "Package: tavrino" test "$(field Package)" = tavrino
check "Architecture: amd64" test "$(field Architecture)" = amd64
check "Version: $version" test "$(field Version)" = "$version"
check "Section: utils" test "$(field Section)" = utils
check "a Maintainer with an address" bash -c "[[ '$(field Maintainer)' == *'<'*@*'>' ]]"
check "a one-line summary and a longer description" test "$(field Description | wc -l)" -gt 3
for library in libqt6widgets6 libx11-6 libxtst6 fonts-dejavu-extra; do
  check "Depends names $library" depends_on "$library"
done
dpkg-deb -e "$deb" "$work/control" || echo "FAIL  dpkg-deb -e"
check "the autostart entry is a conffile" grep -qx /etc/xdg/autostart/tavrino.desktop "$work/control/conffiles"

echo "installed into a scratch root:"
installed="$work/root"
dpkg -x "$deb" "$installed" || echo "FAIL  dpkg -x"
for entry in usr/share/applications/tavrino.desktop etc/xdg/autostart/tavrino.desktop; do
  check "$entry passes desktop-file-validate" desktop-file-validate "$installed/$entry"
  # KWin hands its fake input only to the program whose executable is the
  # canonical path of Exec='s first word; a bare name it resolves against
  # its own working folder, not PATH.
  check "$entry starts the installed program by its path" grep -qx 'Exec=/usr/bin/tavrino' "$installed/$entry"
  # The autostart entry is a conffile and outlives "apt remove".
  check "$entry is offered only while tavrino is installed" grep -qx 'TryExec=/usr/bin/tavrino' "$installed/$entry"
  check "$entry shows the tavrino icon" grep -qx 'Icon=tavrino' "$installed/$entry"
done
check "the installed program is a file of its own at that path, not a link" \
  bash -c "[ -f '$installed/usr/bin/tavrino' ] && [ ! -L '$installed/usr/bin/tavrino' ] && [ ! -L '$installed/usr/bin' ]"
check "the menu entry asks KWin for its fake input" \
  grep -qx 'X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input' "$installed/usr/share/applications/tavrino.desktop"
check "the autostart entry is not switched off" bash -c "! grep -Eqx 'Hidden=true|NoDisplay=true' '$installed/etc/xdg/autostart/tavrino.desktop'"
make_icon="$root/build/linux-package/package/linux/make_icon"
for size in 16 22 24 32 48 64 128 256; do
  icon="$installed/usr/share/icons/hicolor/${size}x${size}/apps/tavrino.png"
  check "the ${size}x${size} icon is a ${size}x${size} PNG" \
    bash -c "file -b '$icon' | grep -q '^PNG image data, $size x $size,'"
  "$make_icon" --png "$size" "$work/drawn.png"
  check "the ${size}x${size} icon is the one the icon tool draws" cmp -s "$icon" "$work/drawn.png"
done
check "the README is the project's" cmp -s "$root/README.md" "$installed/usr/share/doc/tavrino/README"
check "the changelog's top entry is the package's version" \
  bash -c "gzip -dc '$installed/usr/share/doc/tavrino/changelog.gz' | head -1 | grep -q '^tavrino ($version) '"
check "the manual page is compressed roff" bash -c "gzip -dc '$installed/usr/share/man/man1/tavrino.1.gz' | grep -q '^\.TH TAVRINO 1'"

echo "lintian:"
# Exit status 0: it ran, and found neither an error nor a warning.
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1
lintian_status=$?
check "lintian ran and finds no error and no warning" test $lintian_status -eq 0
check "no error (E:) from lintian" bash -c "! grep -q '^E:' '$work/lintian'"
check "no warning (W:) from lintian" bash -c "! grep -q '^W:' '$work/lintian'"
grep -E '^[EW]:' "$work/lintian"

echo "the installed program without an X display:"
no_display_line="tavrino: no X display (DISPLAY is not set): Tavrino types through X11 and needs an X session or XWayland."
# name | how DISPLAY is taken away
while IFS='|' read -r case_name how; do
  # A program that waits for a display would hang here: the bound ends it.
  env $how timeout 30 "$installed/usr/bin/tavrino" >"$work/stdout" 2>"$work/stderr"
  program_status=$?
  check "$case_name: exits with code 2" test $program_status -eq 2
  check "$case_name: did not hang" test $program_status -ne 124
  check "$case_name: one line on stderr" test "$(wc -l <"$work/stderr")" -eq 1
  check "$case_name: that line says why" test "$(cat "$work/stderr")" = "$no_display_line"
  check "$case_name: nothing on stdout" test ! -s "$work/stdout"
done <<'EOF'
DISPLAY unset|-u DISPLAY
DISPLAY empty|DISPLAY=
DISPLAY unset under Wayland|-u DISPLAY WAYLAND_DISPLAY=wayland-0
EOF

checks_done
