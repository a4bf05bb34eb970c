#!/usr/bin/env bash
# Configures and builds Brivela into build/ (or $BRIVELA_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BRIVELA_BUILD_DIR:-build}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths below the checkout are hashed relative to it, so another build
  # folder or another clone reuses the same compiles.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
