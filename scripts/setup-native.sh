#!/usr/bin/env bash
# Installs what the native build and its tests need (Debian, as root).
set -euo pipefail
# clang and its runtime libraries (libFuzzer, the sanitizers) for the fuzz targets (scripts/fuzz.sh).
need=(g++ g++-multilib cmake make libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-dev)
missing=()
for p in "${need[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: installing the missing packages (${missing[*]}) needs root: run this as root, or have them installed first." >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
