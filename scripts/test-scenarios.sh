#!/usr/bin/env bash
# The end-to-end scenario suite: builds the x86-64 Windows programs, the
# stand-in host servers and the driver, then runs every scenario of
# e2e/scenarios against zarnel2004.exe and zarnel.exe under Wine, with one
# Xvfb display and one wineserver for the whole run. Prints PASS or FAIL per
# scenario and program, and last "N passed, M failed".
#
#   bash scripts/test-scenarios.sh [scenario name ...]
#
# Environment: ZARNEL_E2E_BUILD (build dir, default build/e2e-win64),
# WINEPREFIX (default build/e2e-wineprefix), ZARNEL_E2E_PIN=0 to leave the
# Wine processes unpinned.
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../e2e/e2e-env.sh
. "$ZARNEL_ROOT/e2e/e2e-env.sh"

if ! zarnel_e2e_build; then
  echo "0 passed, 1 failed"
  exit 1
fi
trap zarnel_e2e_stop EXIT
zarnel_e2e_start

# ZARNEL_E2E_WORK: where the runs keep what they observed (runs side by side
# each need their own).
work=${ZARNEL_E2E_WORK:-$ZARNEL_E2E_BUILD/e2e-work}
mkdir -p "$work"
scenarios=()
if [ $# -gt 0 ]; then
  for n in "$@"; do scenarios+=("$ZARNEL_ROOT/e2e/scenarios/$n.scn"); done
else
  scenarios=("$ZARNEL_ROOT"/e2e/scenarios/*.scn)
fi
passed=0
failed=0
failures=()
for scn in "${scenarios[@]}"; do
  for program in zarnel2004 zarnel; do
    set +e
    out=$(zarnel_e2e_run "$scn" "$program" "$work" 2>&1)
    rc=$?
    # Wine itself sometimes fails to start the driver ("could not be started"):
    # the scenario never ran, so it runs once more in a fresh Wine session.
    if [ $rc -ne 0 ] && printf '%s' "$out" | grep -q 'could not be started'; then
      echo "NOTE $(basename "$scn" .scn) [$program]: Wine did not start the driver; running it again"
      zarnel_e2e_fresh_server
      out=$(zarnel_e2e_run "$scn" "$program" "$work" 2>&1)
      rc=$?
    fi
    set -e
    if [ -n "$out" ]; then printf '%s\n' "$out"; fi
    if printf '%s' "$out" | grep -q '^SKIP '; then continue; fi
    # A driver that had to be stopped may leave Windows processes behind:
    # the next scenario starts with a fresh wineserver.
    if [ $rc -ge 124 ]; then zarnel_e2e_fresh_server || true; fi
    if [ $rc -eq 0 ]; then
      passed=$((passed + 1))
    else
      if ! printf '%s' "$out" | grep -q '^FAIL '; then
        echo "FAIL $(basename "$scn" .scn) [$program] (driver exit code $rc)"
      fi
      errors=$(zarnel_e2e_stderr "$scn" "$program" "$work")
      if [ -s "$errors" ]; then
        echo "  error output of the driver and servers ($errors):"
        tail -n 40 "$errors" | sed 's/^/    /'
      fi
      failed=$((failed + 1))
      failures+=("$(basename "$scn" .scn) [$program]")
    fi
  done
done
if [ $failed -gt 0 ]; then
  echo "failed:"
  for f in "${failures[@]}"; do echo "  $f"; done
fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
