# Sourced by the scripts that build or run stages. Not a program of its own.
#
#   zarnel_quiet_stage <headline> <command...>   output to build/logs/, shown only when it fails
#   zarnel_stage <headline> <command...>         output shown as it comes
#   zarnel_quietly <log> <command...>            output appended to build/logs/<log>.log,
#                                                its end shown only when it fails
#   zarnel_build <log> <build dir> <configure arguments...> [-- <target...>]
#                                                configures and builds one tree quietly
#
# A stage that fails says so and ends the calling script with status 1; the
# quiet commands return the command's status.
ZARNEL_ROOT=${ZARNEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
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

zarnel_quietly() {
  local log=$zarnel_stage_logs/$1.log status=0
  shift
  mkdir -p "$zarnel_stage_logs"
  "$@" >>"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    tail -n 60 "$log"
    echo "failed with status $status (log: build/logs/${log##*/})"
  fi
  return $status
}

# One build tree: configured with the given arguments (a preset, or a
# toolchain and options), then the targets built (all when none are named),
# as many jobs at once as ZARNEL_JOBS says (default: the CPUs this script may
# use). The log starts afresh for each tree.
zarnel_build() {
  local log=$1 dir=$2 configure=() targets=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do configure+=("$1"); shift; done
  if [ $# -gt 0 ]; then shift; targets=("$@"); fi
  mkdir -p "$zarnel_stage_logs"
  : >"$zarnel_stage_logs/$log.log"
  local generator=()
  if command -v ninja >/dev/null && [ ! -f "$dir/CMakeCache.txt" ] && [[ " ${configure[*]} " != *" --preset "* ]]; then
    generator=(-G Ninja)
  fi
  zarnel_quietly "$log" cmake -S "$ZARNEL_ROOT" -B "$dir" "${generator[@]}" "${configure[@]}" &&
    zarnel_quietly "$log" cmake --build "$dir" ${targets[@]+--target "${targets[@]}"} -j "${ZARNEL_JOBS:-$(nproc)}"
}
