# Sourced by build.sh and test.sh: configures the build folder once.
JUCE_PREFIX="${JUCE_PREFIX:-/opt/juce-8.0.6}"
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_PREFIX_PATH="$JUCE_PREFIX"
fi
