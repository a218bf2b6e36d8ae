#!/usr/bin/env bash
# Renders the editor in a few states (before the first note, a stable A4,
# an unstable reading in Spanish, the pitch lost, a slow glide) with the
# software renderer and writes the PNGs to docs/, where the README shows them.
set -euo pipefail
cd "$(dirname "$0")/.."

source ./scripts/configure.sh

cmake --build "$BUILD_DIR" --target editor_bench --parallel 4
mkdir -p docs
xvfb-run -a "$BUILD_DIR/bench/editor/editor_bench" --screenshots docs
