# Sourced by scripts/demo.sh and scripts/test-all.sh: one line per stage with
# the time it took. Not a program of its own.
#
#   zarnel_quiet_stage <headline> <command...>   output to build/logs/, shown only when it fails
#   zarnel_stage <headline> <command...>         output shown as it comes
#
# A stage that fails says so and ends the calling script with status 1.
ZARNEL_ROOT=${ZARNEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
zarnel_stage_logs=$ZARNEL_ROOT/build/logs

zarnel_stage_failed() { # zarnel_stage_failed <headline> <seconds> [<log>]
  echo "== $1: FAILED after $2 s${3:+ (log: $3)}"
  exit 1
}

zarnel_quiet_stage() {
  local headline=$1 start=$SECONDS log
  shift
  mkdir -p "$zarnel_stage_logs"
  log=$zarnel_stage_logs/$(printf '%s' "$headline" | tr -c 'A-Za-z0-9' '-' | tr -s '-' | sed 's/-$//').log
  printf '== %s ... ' "$headline"
  if "$@" >"$log" 2>&1; then
    echo "done ($((SECONDS - start)) s)"
  else
    echo "failed"
    tail -n 40 "$log" | sed 's/^/   /'
    zarnel_stage_failed "$headline" $((SECONDS - start)) "$log"
  fi
}

zarnel_stage() {
  local headline=$1 start=$SECONDS
  shift
  echo "== $headline"
  if "$@"; then
    echo "== $headline: done ($((SECONDS - start)) s)"
  else
    zarnel_stage_failed "$headline" $((SECONDS - start))
  fi
}
