#!/usr/bin/env bash
# The user guide's pictures of a parts list read from its lines: the drawing
# of the scenario lines-s2d-parts-list before and after its Excel-->CAD
# transfer, run by zarnel2004.exe under Wine against the stand-ins, drawn
# with ImageMagick into docs/zarnel2004-lines-before.png and -after.png.
# Needs what the scenarios need (scripts/setup-windows.sh). Not run by the
# suite.
set -uo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ZARNEL_ROOT" || exit 1
# shellcheck source=lib/e2e-env.sh
. "$ZARNEL_ROOT/scripts/lib/e2e-env.sh"

out=$ZARNEL_ROOT/build/guide-pictures
rm -rf "$out"
mkdir -p "$out/work"
# The scenario as it is, told to show its drawing before and after.
sed 's/^name lines-s2d-parts-list$/&\nshow/' e2e/scenarios/lines-s2d-parts-list.scn >"$out/parts-list.scn"
zarnel_e2e_build || exit 1
zarnel_e2e_start || exit 1
zarnel_e2e_run "$out/parts-list.scn" zarnel2004 "$out/work" --shots "$out" >"$out/run.log"
status=$?
zarnel_e2e_stop
[ $status -eq 0 ] || { echo "the run failed (see $out/run.log)"; exit 1; }
font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei' 2>/dev/null || true)
for when in before after; do
  mvg=$out/lines-s2d-parts-list.zarnel2004.drawing-$when-Drawing1.dwg.mvg
  [ -n "$font" ] && sed -i "s|^font .*|font '$font'|" "$mvg"
  convert -size 960x560 xc:white -draw "$(cat "$mvg")" "docs/zarnel2004-lines-$when.png" || exit 1
  echo "docs/zarnel2004-lines-$when.png"
done
