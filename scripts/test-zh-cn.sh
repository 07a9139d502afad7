#!/usr/bin/env bash
# The users' locale: the COM conversion comparison and the end-to-end
# scenarios tagged zh-cn under Wine in Simplified Chinese (user locale 0x0804,
# code page 936), which Wine takes from LANG and LC_ALL. The selection covers
# both directions and both programs, number, date and currency values, and the
# window's fields; expectations that oleaut32 answers otherwise in zh-CN are
# marked "zh-CN:" in the scenario files. Needs the zh_CN.UTF-8 locale
# (scripts/setup-windows.sh generates it).
set -euo pipefail
ZARNEL_ROOT=$(cd "$(dirname "$0")/.." && pwd)
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "the zh_CN.UTF-8 locale is not generated (scripts/setup-windows.sh does it)" >&2
  exit 1
fi
echo "== COM conversions in the zh-CN user locale"
ZARNEL_WINE_LOCALE=zh_CN.UTF-8 bash "$ZARNEL_ROOT/scripts/test-com.sh"
echo "== scenarios in the zh-CN user locale"
LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 ZARNEL_E2E_LOCALE=zh-CN ZARNEL_E2E_WORK="$ZARNEL_ROOT/build/win64/e2e-work-zh-cn" \
  bash "$ZARNEL_ROOT/scripts/test-scenarios.sh" --tag zh-cn
