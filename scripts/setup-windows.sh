#!/usr/bin/env bash
# Installs the mingw-w64 cross compilers, Wine, Xvfb and a CJK font (Debian, as
# root), and makes the project's Wine prefix.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
need=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 mingw-w64-tools libwine-dev wine wine64 fonts-wine
      libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxfixes3 libgnutls30
      xvfb xdotool imagemagick fonts-wqy-microhei cmake make ninja-build)
missing=()
for p in "${need[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"
zarnel_wine_prefix
