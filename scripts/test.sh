#!/usr/bin/env bash
# Sets up the machine if needed, builds the plug-in, the tests and the
# benchmarks, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
source ./scripts/configure.sh

cmake --build "$BUILD_DIR" --parallel "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"
