#!/usr/bin/env bash
# A day of use: one session of each program running 300 transfers under Wine
# (e2e/scenarios/make_soak.py: both directions in turn, a busy AutoCAD, a cell
# Excel refuses, 取消, and Excel quitting and coming back twice), reading after
# every 50 what the program holds (handles, GDI and USER objects, private
# bytes) and the stand-in objects it still holds; it fails where any of them
# grows past its value after the first 50 by more than the scenario's bound.
# The suite runs the shortened day (e2e/scenarios/day-of-use.scn, 100
# transfers); this is the whole one, about two minutes per program.
#
#   bash scripts/soak.sh [transfers]     (default 300)
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
transfers=${1:-300}
dir=$ZARNEL_ROOT/build/soak/scenarios
mkdir -p "$dir"
rm -f "$dir"/*.scn
python3 "$ZARNEL_ROOT/e2e/scenarios/make_soak.py" "$transfers" "$dir/day-of-use-$transfers.scn"
ZARNEL_E2E_SCENARIO_DIR=$dir ZARNEL_E2E_WORK=${ZARNEL_E2E_WORK:-$ZARNEL_ROOT/build/soak/work} \
  exec bash "$ZARNEL_ROOT/scripts/test-scenarios.sh" "day-of-use-$transfers"
