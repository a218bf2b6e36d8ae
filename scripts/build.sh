#!/usr/bin/env bash
# Sets up the machine if needed, builds VELKORIN.vst3 and copies it to
# ~/.vst3, where Linux hosts look for VST3 plug-ins.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
source ./scripts/configure.sh

cmake --build "$BUILD_DIR" --target VELKORIN_VST3 --parallel "$(nproc)"

bundle="$BUILD_DIR/source/VELKORIN_artefacts/Release/VST3/VELKORIN.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/VELKORIN.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "VELKORIN.vst3 installed in $HOME/.vst3"
