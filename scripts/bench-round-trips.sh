#!/usr/bin/env bash
# The round-trip bench side by side: the 50-row and the 100-row bench tables
# (e2e/scenarios/make_bench.py), cell by cell and in the fast pass, and the
# 50-row table of numbers with the option shown (its Text reads), run one
# after another in one Wine session so that their wall times compare, and one
# table of their calls and times per table. With ZARNEL_BENCH_BEFORE=<dir
# holding other builds of the two programs> (an older commit's, say), the
# cell-by-cell tables run against those programs too, first; their runs may
# fail the checks of today's calls, and their figures are shown all the same.
#
#   bash scripts/bench-round-trips.sh [zarnel2004|zarnel]
set -uo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-zarnel2004}
out=$ZARNEL_ROOT/build/win64/bench-round-trips
mkdir -p "$out"

run() { # run <label> <scenario...>: the runs' output in $out/<label>.log
  local label=$1
  shift
  ZARNEL_E2E_JOBS=1 ZARNEL_E2E_WORK="$out/work-$label" bash "$ZARNEL_ROOT/scripts/test-scenarios.sh" "$@" \
    >"$out/$label.log" 2>&1
}

if [ -n "${ZARNEL_BENCH_BEFORE:-}" ]; then
  ZARNEL_E2E_PROGRAMS=$ZARNEL_BENCH_BEFORE run before bench-50x10 bench-100x10
fi
run now bench-50x10 bench-50x10-fast bench-100x10 bench-100x10-fast bench-50x10-numbers-fast bench-50x10-shown \
  bench-50x10-fast-shown
status=$?

# One line per transfer: the build, the table, then the table row as printed.
printf '%-7s %-24s %s\n' build table \
  "direction     pass      cells  Invoke/table  GetIDsOfNames/table  Invoke/cell  wall time/table  wall time/cell"
for label in before now; do
  [ -f "$out/$label.log" ] || continue
  awk -v label="$label" -v program="$program" '
    /^round trips per table \(/ {
      split($0, a, /[(,)]/); name = a[2]; gsub(/ /, "", name); p = a[3]; gsub(/ /, "", p)
      keep = (p == program); next
    }
    keep && /^(CAD-->Excel|Excel-->CAD) / { sub(/-fast$/, "", name); printf "%-7s %-24s %s\n", label, name, $0; next }
    { keep = keep && /^direction/ }
  ' "$out/$label.log"
done
grep -E '^(PASS|FAIL)' "$out/now.log"
exit $status
