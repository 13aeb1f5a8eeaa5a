#!/usr/bin/env bash
# Fails when a gtest program under Wine holds a suite that its ctest entries
# do not run, or when an entry names a suite that is gone. Parameterized
# suites count by their own name ("Options/Scans" is Scans).
# Usage: suites_covered.sh PROGRAM.exe SUITE...
set -u -o pipefail
program=$1
shift
# A suite's line is its name and a full stop, its tests indented below it.
listed=$(wine "$program" --gtest_list_tests | tr -d '\r' | sed -n 's/^\([^ ][^ ]*\)\.$/\1/p' |
  sed -e 's|/[0-9][0-9]*$||' -e 's|^.*/||' | sort -u) ||
  { echo "FAIL: cannot list the tests of $program" >&2; exit 1; }
[ -n "$listed" ] || { echo "FAIL: $program lists no tests" >&2; exit 1; }
covered=$(printf '%s\n' "$@" | sort -u)
missing=$(comm -23 <(echo "$listed") <(echo "$covered"))
gone=$(comm -13 <(echo "$listed") <(echo "$covered"))
status=0
[ -z "$missing" ] || { echo "FAIL: suites without a ctest entry: $(echo $missing)" >&2; status=1; }
[ -z "$gone" ] || { echo "FAIL: ctest entries for suites that are gone: $(echo $gone)" >&2; status=1; }
[ $status = 0 ] && echo "every suite has its entry: $(echo $listed)"
exit $status
