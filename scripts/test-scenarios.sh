#!/usr/bin/env bash
# The end-to-end scenario suite: builds the x86-64 Windows programs, the
# stand-in host servers and the driver (in build/win64, the smoke test's
# tree), then runs every scenario of e2e/scenarios against zarnel2004.exe and
# zarnel.exe under Wine. The runs are shared out among shards that run side
# by side, each a Wine session of its own: its own copy of the prefix, its
# own wineserver and Xvfb display, pinned to its own CPU. Prints PASS or FAIL
# per scenario and program as each run ends (a failure with its error
# output), then the failures again, and last "N passed, M failed".
#
#   bash scripts/test-scenarios.sh [--tag <tag>] [scenario name ...]
#
# --tag takes the scenarios whose "tags" line names the tag (win32, zh-cn,
# installed, timing); names take those scenarios; both may be given.
#
# Environment:
#   ZARNEL_E2E_JOBS    how many shards (default: see below); 1 runs in WINEPREFIX itself
#   ZARNEL_E2E_BUILD   the build tree (default build/win64)
#   ZARNEL_E2E_PROGRAMS  another build of the two programs (the 32-bit ones, the installed ones)
#   ZARNEL_E2E_WORK    what the runs observed (default $ZARNEL_E2E_BUILD/e2e-work); the
#                      shards' prefixes and displays' logs are kept in its shards/
#   WINEPREFIX         the prefix the shards copy (default build/e2e-wineprefix)
#   ZARNEL_E2E_PIN=0   the Wine processes unpinned
#   ZARNEL_E2E_SCENARIO_DIR  where the scenario files are (default e2e/scenarios;
#                      scripts/soak.sh runs the one it writes)
#   ZARNEL_E2E_OPTIONS options every run turns on in the program's options menu once its
#                      window is up, before the scenario's steps ("mtext,over-line"; empty:
#                      none); Wine hands it to the driver with the rest of the environment
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/e2e-env.sh
. "$ZARNEL_ROOT/scripts/lib/e2e-env.sh"

scenario_dir=${ZARNEL_E2E_SCENARIO_DIR:-$ZARNEL_ROOT/e2e/scenarios}
tag=
names=()
while [ $# -gt 0 ]; do
  case $1 in
    --tag) tag=$2; shift 2 ;;
    *) names+=("$1"); shift ;;
  esac
done

if [ -n "${ZARNEL_E2E_OPTIONS:-}" ]; then echo "NOTE every run turns on the options: $ZARNEL_E2E_OPTIONS"; fi
if ! zarnel_e2e_build; then
  echo "0 passed, 1 failed"
  exit 1
fi

# ZARNEL_E2E_WORK: where the runs keep what they observed (runs side by side
# each need their own).
work=${ZARNEL_E2E_WORK:-$ZARNEL_E2E_BUILD/e2e-work}
mkdir -p "$work"
work=$(cd "$work" && pwd)

scenarios=()
if [ ${#names[@]} -gt 0 ]; then
  for n in "${names[@]}"; do scenarios+=("$scenario_dir/$n.scn"); done
else
  scenarios=("$scenario_dir"/*.scn)
fi
# Whether a scenario's "tags" line names the tag.
has_tag() { grep -qE "^tags( [a-z0-9-]+)* $2( |\$)" "$1"; }
if [ -n "$tag" ]; then
  tagged=()
  for scn in "${scenarios[@]}"; do
    if has_tag "$scn" "$tag"; then tagged+=("$scn"); fi
  done
  scenarios=(${tagged[@]+"${tagged[@]}"})
fi
if [ ${#scenarios[@]} -eq 0 ]; then
  echo "no scenario to run"
  echo "0 passed, 1 failed"
  exit 1
fi

# The runs, the longest first so that the shards end together: the bench,
# then the scenarios that wait on busy hosts and bounds, then the rest.
runs=()
for pass in bench timing rest; do
  for scn in "${scenarios[@]}"; do
    kind=rest
    if grep -q '^bench' "$scn"; then kind=bench; elif has_tag "$scn" timing; then kind=timing; fi
    [ "$kind" = "$pass" ] || continue
    for program in zarnel2004 zarnel; do runs+=("$scn $program"); done
  done
done

# The shards. A run mostly waits on the other processes' answers, so a CPU
# carries more than one shard: two per CPU, at most eight in all, measured
# to keep the busy, question, progress and death scenarios passing on a
# loaded machine with two CPUs as with fifteen.
mapfile -t cpus < <(zarnel_e2e_cpus)
jobs=${ZARNEL_E2E_JOBS:-$((${#cpus[@]} * 2))}
if [ -z "${ZARNEL_E2E_JOBS:-}" ] && [ "$jobs" -gt 8 ]; then jobs=8; fi
if [ "$jobs" -gt ${#runs[@]} ]; then jobs=${#runs[@]}; fi
if [ "$jobs" -lt 1 ]; then jobs=1; fi

results=$work/results
rm -rf "$results"
mkdir -p "$results"
echo 0 >"$results/next"
base_prefix=$WINEPREFIX
if ! zarnel_e2e_prefix >"$results/prefix.log" 2>&1; then
  cat "$results/prefix.log"
  echo "0 passed, 1 failed"
  exit 1
fi

# The next run's number, or nothing when none is left.
next_run() {
  local n
  exec {lock}>>"$results/lock"
  flock "$lock"
  n=$(<"$results/next")
  echo $((n + 1)) >"$results/next"
  exec {lock}>&-
  if [ "$n" -lt ${#runs[@]} ]; then echo "$n"; fi
}

# Prints a finished run's lines whole, never in the middle of another's.
print_block() { # print_block <file>
  local out
  exec {out}>>"$results/print-lock"
  flock "$out"
  cat "$1"
  exec {out}>&-
}

# One run: its lines in $results/<n>.out, its result (pass, fail, skip) in
# $results/<n>.result.
run_one() { # run_one <n>
  local n=$1 scn program out rc errors name
  read -r scn program <<<"${runs[$n]}"
  name=$(basename "$scn" .scn)
  set +e
  out=$(zarnel_e2e_run "$scn" "$program" "$work" 2>&1)
  rc=$?
  # Wine itself sometimes fails to start the driver ("could not be started"):
  # the scenario never ran, so it runs once more in a fresh Wine session.
  if [ $rc -ne 0 ] && printf '%s' "$out" | grep -q 'could not be started'; then
    zarnel_e2e_fresh_server >/dev/null 2>&1
    out="NOTE $name [$program]: Wine did not start the driver; running it again"$'\n'$(zarnel_e2e_run "$scn" "$program" "$work" 2>&1)
    rc=$?
  # Likewise a stand-in server whose Running Object Table entry Wine's RPC
  # service refused (RPC_S_SERVER_UNAVAILABLE, seen once, on a machine whose
  # disk had run full): the program never started.
  elif [ $rc -ne 0 ] && printf '%s' "$out" | grep -q 'server did not come up' &&
    grep -q 'RegisterActiveObject failed (0x800706BA)' "$(zarnel_e2e_stderr "$scn" "$program" "$work")" 2>/dev/null; then
    zarnel_e2e_fresh_server >/dev/null 2>&1
    out="NOTE $name [$program]: Wine's RPC service refused a stand-in server; running it again"$'\n'$(zarnel_e2e_run "$scn" "$program" "$work" 2>&1)
    rc=$?
  fi
  {
    if [ -n "$out" ]; then printf '%s\n' "$out"; fi
    if printf '%s' "$out" | grep -q '^SKIP '; then
      echo skip >"$results/$n.result"
    elif [ $rc -eq 0 ]; then
      echo pass >"$results/$n.result"
    else
      if ! printf '%s' "$out" | grep -q '^FAIL '; then echo "FAIL $name [$program] (driver exit code $rc)"; fi
      errors=$(zarnel_e2e_stderr "$scn" "$program" "$work")
      if [ -s "$errors" ]; then
        echo "  error output of the driver and servers ($errors):"
        tail -n 40 "$errors" | sed 's/^/    /'
      fi
      echo "fail $name [$program]" >"$results/$n.result"
    fi
  } >"$results/$n.out"
  # A driver that had to be stopped may leave Windows processes behind: the
  # next run starts with a fresh wineserver.
  if [ $rc -ge 124 ]; then zarnel_e2e_fresh_server >/dev/null 2>&1 || true; fi
  print_block "$results/$n.out"
}

# One shard: a Wine session of its own, taking runs until none is left.
shard() { # shard <index>
  set +e
  local i=$1 n dir=$work/shards/$1
  mkdir -p "$dir"
  if [ "$jobs" -gt 1 ]; then
    export WINEPREFIX=$dir/prefix
    if ! zarnel_e2e_copy_prefix "$base_prefix" "$WINEPREFIX" >"$dir/start.log" 2>&1; then
      echo "NOTE shard $i: its prefix could not be made (log: $dir/start.log)"
      return 1
    fi
    unset DISPLAY
  fi
  ZARNEL_E2E_CPU=${cpus[$((i % ${#cpus[@]}))]}
  zarnel_e2e_set_pin
  trap zarnel_e2e_stop EXIT
  if ! zarnel_e2e_start >>"$dir/start.log" 2>&1; then
    echo "NOTE shard $i: its Wine session did not start (log: $dir/start.log)"
    return 1
  fi
  while n=$(next_run) && [ -n "$n" ]; do run_one "$n"; done
}

pids=()
trap 'kill "${pids[@]}" 2>/dev/null' INT TERM
for ((i = 0; i < jobs; i++)); do
  shard "$i" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

passed=0
failed=0
failures=()
for ((n = 0; n < ${#runs[@]}; n++)); do
  result=$(cat "$results/$n.result" 2>/dev/null || true)
  case $result in
    pass) passed=$((passed + 1)) ;;
    skip) ;;
    fail\ *) failed=$((failed + 1)); failures+=("${result#fail }") ;;
    *)
      read -r scn program <<<"${runs[$n]}"
      failed=$((failed + 1))
      failures+=("$(basename "$scn" .scn) [$program] (not run)")
      ;;
  esac
done
if [ $failed -gt 0 ]; then
  echo "failed:"
  for f in "${failures[@]}"; do echo "  $f"; done
fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
