#!/usr/bin/env bash
# The demonstration, from a fresh Debian machine as root: installs what it
# needs, builds, and runs zarnel2004.exe under Wine with Xvfb against the
# stand-in CAD and spreadsheet applications over a sample table (a parts
# list): "CAD-->Excel", then "Excel-->CAD" back into an empty copy of the
# table. Prints the sheet and the drawings before and after, and saves
# pictures of the window and of the stand-in drawings in build/demo/.
#
# Stages run in this shell (what they set stays set). One headline per stage with the time it took; the package manager's,
# wineboot's and the build's output go to build/logs/ and are shown only when
# their stage fails. A stage that fails says so and ends with status 1.
set -uo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
# shellcheck source=lib/stages.sh
. scripts/lib/stages.sh
# shellcheck source=lib/e2e-env.sh
. "$ZARNEL_ROOT/scripts/lib/e2e-env.sh"
# The windows as they have always looked here, without title bars.
export ZARNEL_E2E_MANAGED=Y

packages() { bash scripts/setup-native.sh && bash scripts/setup-windows.sh --packages; }
zarnel_quiet_stage "installing packages" packages
zarnel_quiet_stage "making the Wine prefix" zarnel_e2e_prefix
zarnel_quiet_stage "building the Windows programs and the stand-in hosts" zarnel_e2e_build

trap zarnel_e2e_stop EXIT
zarnel_quiet_stage "starting Xvfb and the Wine session" zarnel_e2e_start

out=$ZARNEL_ROOT/build/demo
rm -rf "$out"
mkdir -p "$out/work"
demo() {
  zarnel_e2e_run "$ZARNEL_ROOT/e2e/scenarios/demo-sample-table.scn" zarnel2004 "$out/work" --shots "$out"
  local rc=$?
  if [ $rc -ne 0 ]; then
    local errors
    errors=$(zarnel_e2e_stderr demo-sample-table.scn zarnel2004 "$out/work")
    if [ -s "$errors" ]; then
      echo "error output of the driver and servers ($errors):"
      tail -n 40 "$errors"
    fi
  fi
  return $rc
}
zarnel_stage "zarnel2004.exe: CAD-->Excel, then Excel-->CAD into the empty copy" demo

# The progress window once more at 144 dpi, the resolution set in the next
# Wine session: the same transfers, only the progress pictures kept. The
# resolution before is put back whatever the run gave.
demo_dpi() {
  zarnel_wine_stop
  zarnel_wine_set_dpi "$1"
  zarnel_e2e_fresh_server
}
progress_at_144dpi() {
  local dpi_before rc bmp name
  dpi_before=$(zarnel_wine_dpi)
  demo_dpi 144
  mkdir -p "$out/144dpi/work"
  zarnel_e2e_run "$ZARNEL_ROOT/e2e/scenarios/demo-sample-table.scn" zarnel2004 "$out/144dpi/work" \
    --shots "$out/144dpi" >/dev/null
  rc=$?
  demo_dpi "$dpi_before"
  for bmp in "$out"/144dpi/*.progress-*.bmp "$out"/144dpi/*.screen-0.bmp; do
    [ -e "$bmp" ] || continue
    name=$(basename "$bmp" .bmp)
    mv "$bmp" "$out/$name-144dpi.bmp"
  done
  rm -rf "$out/144dpi"
  return $rc
}
zarnel_stage "the progress window at 144 dpi" progress_at_144dpi

# The pictures: the window as Wine drew it, and the stand-in drawings.
pictures() {
  local convert=/usr/bin/convert font bmp mvg
  font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei' 2>/dev/null || true)
  for bmp in "$out"/*.bmp; do
    [ -e "$bmp" ] || continue
    "$convert" "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp" || return 1
  done
  for mvg in "$out"/*.mvg; do
    [ -e "$mvg" ] || continue
    if [ -n "$font" ]; then sed -i "s|^font .*|font '$font'|" "$mvg"; fi
    "$convert" -size 960x560 xc:white -draw "$(cat "$mvg")" "${mvg%.mvg}.png" && rm -f "$mvg" || return 1
  done
  compgen -G "$out/*.png" >/dev/null || { echo "no pictures were made"; return 1; }
}
zarnel_quiet_stage "making the pictures" pictures
echo "pictures in $out:"
for png in "$out"/*.png; do echo "  $png"; done
