#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang's libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for the given seconds
# (default 60), ZARNEL_FUZZ_JOBS (default 2) at a time, from its seeds in
# fuzz/corpus/<target>/ and what earlier runs added in build/fuzz/corpus/.
# One line per target: executions, coverage (libFuzzer's cov and ft) and
# findings. Any finding (a crash, a broken round trip, a leak, a timeout)
# is kept in build/fuzz/findings/ and fails the run.
#
#   scripts/fuzz.sh [seconds per target]
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
# shellcheck source=lib/stages.sh
. scripts/lib/stages.sh
seconds=${1:-60}
jobs=${ZARNEL_FUZZ_JOBS:-2}
targets=(mtext_text drawing_codes sheet_text window_fields a1_address conversions host_answers scenario table_lines)

zarnel_build fuzz-build build/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNEL_FUZZ=ON -DZARNEL_SANITIZE=address,undefined \
  -DZARNEL_TESTS=OFF -DZARNEL_BENCH=OFF -- "${targets[@]/#/zarnel_fuzz_}"

export work=build/fuzz/work
rm -rf "$work" build/fuzz/findings
mkdir -p "$work" build/fuzz/findings

run_one() { # run_one <target> <seconds>
  local t=$1 corpus=build/fuzz/corpus/$1
  mkdir -p "$corpus"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/fuzz/fuzz/zarnel_fuzz_"$t" -max_total_time="$2" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/findings/"$t"- "$corpus" fuzz/corpus/"$t" >"$work/$t.log" 2>&1
  echo $? >"$work/$t.rc"
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {} '"$seconds"

failed=0
printf '%-14s %12s %6s %7s  %s\n' target executions cov ft findings
for t in "${targets[@]}"; do
  log=$work/$t.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find build/fuzz/findings -name "$t-*" | wc -l)
  rc=$(cat "$work/$t.rc")
  printf '%-14s %12s %6s %7s  %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$found"
  if [ "$rc" != 0 ] || [ "$found" != 0 ]; then
    failed=1
    echo "   $t: status $rc; its log, build/fuzz/work/$t.log, ends:"
    grep -E 'ERROR|SUMMARY|runtime error|#[0-9]+ 0x[0-9a-f]+ in [^_]' "$log" | head -20 | sed 's/^/   /'
  fi
done
exit $failed
