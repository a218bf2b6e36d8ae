#!/usr/bin/env bash
# Sets up the machine if needed, builds the plug-in, the tests and the
# benchmarks, and runs every test; then builds the plug-in and its tests
# again with AddressSanitizer and UndefinedBehaviorSanitizer, runs the tests
# there and fuzzes the plug-in's saved state and its settings file, each for
# a fixed number of inputs from a fixed seed.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
source ./scripts/configure.sh

cmake --build "$BUILD_DIR" --parallel "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"

configure_once "$SANITIZE_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKORIN_SANITIZE=ON \
               -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# The build loads the sanitized plug-in once to describe it; the framework's
# singletons are not freed at exit, which is not worth a report.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$SANITIZE_BUILD_DIR" --parallel "$(nproc)"
ctest --test-dir "$SANITIZE_BUILD_DIR" --output-on-failure --parallel "$(nproc)"
