# Named checks of the script tests: each prints ok or FAIL, and
# checks_done ends the test with the verdict. Source it.
failures=0
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    echo "ok    $what"
  else
    echo "FAIL  $what"
    failures=$((failures + 1))
  fi
}
checks_done() { [ $failures -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }; }
