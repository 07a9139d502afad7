# Sourced by the test scripts that print one "PASS <check>" or "FAIL <check>"
# line per check and end with "N passed, M failed". Not a program of its own.
#
#   pass <name> / fail <name>       count and print one check
#   check <name> <command...>       pass when the command succeeds, else fail
#   checks_summary                  the closing line; fails when any check did
#
# zarnel_check_label, when set before sourcing, goes before every name
# ("package: ").
passed=0
failed=0
pass() { echo "PASS ${zarnel_check_label-}$*"; passed=$((passed + 1)); }
fail() { echo "FAIL ${zarnel_check_label-}$*"; failed=$((failed + 1)); }
check() { # check <name> <command...>
  local name=$1
  shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}
checks_summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
