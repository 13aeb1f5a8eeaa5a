#!/usr/bin/env bash
# Signs one file in place, as scripts/lib/release.sh signs Tavrino.exe; the
# command makensis runs on the uninstaller and the installer it writes.
# Usage: sign-file.sh FILE
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/common.sh"
source "$root/scripts/lib/release.sh"
sign_file "$1"
