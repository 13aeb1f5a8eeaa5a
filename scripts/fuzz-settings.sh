#!/usr/bin/env bash
# Fuzzes the settings file reader for a bounded time.
#   scripts/fuzz-settings.sh [seconds] [more libFuzzer options...]
# Seconds default to 60. Exits non-zero when the fuzzer finds a crash, a hang
# or a value that does not survive save and load; the input is kept in the
# build directory.
set -u -o pipefail
source "$(dirname "$0")/lib/common.sh"

seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
build_dir=${TAVRINO_FUZZ_BUILD_DIR:-$TAVRINO_ROOT/build/fuzz}

ensure_packages cmake make clang libclang-rt-14-dev || exit 1
cd "$TAVRINO_ROOT" || exit 1
log "building the fuzz target in $build_dir"
cmake --preset fuzz -B "$build_dir" >/dev/null || exit 1
cmake --build "$build_dir" -j"$(nproc)" --target settings_fuzz || exit 1

# The corpus grows across runs; one seed gives every entry a start.
corpus=$build_dir/settings-corpus
mkdir -p "$corpus"
if [ -z "$(ls -A "$corpus")" ]; then
  printf '\xC7\xE0\xE3\xEE\xEB\xEE\xE2\xEE\xEA \xE0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xF3\xE5\xEC\xEE\xE3\xEE \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xFF=a=b\r\n\xC0\xEA\xF2\xE8\xE2\xE8\xE7\xE8\xF0\xEE\xE2\xE0\xF2\xFC \xEF\xF0\xE8\xEB\xEE\xE6\xE5\xED\xE8\xE5=\xC4\xC0\r\nComPort=COM3\r\nBaudRate=9600\r\n\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0=$64\r\n' >"$corpus/seed"
fi

log "fuzzing the settings reader for $seconds s"
"$build_dir/tests/fuzz/settings_fuzz" -max_total_time="$seconds" -timeout=10 \
  -dict="$TAVRINO_ROOT/tests/fuzz/settings.dict" -artifact_prefix="$build_dir/" "$@" "$corpus"
