# Sourced by build.sh and test.sh: configures each build folder once.
JUCE_PREFIX="${JUCE_PREFIX:-/opt/juce-8.0.6}"
BUILD_DIR="${BUILD_DIR:-build}"
SANITIZE_BUILD_DIR="${SANITIZE_BUILD_DIR:-build-sanitize}"

configure_once() {
    local dir="$1"
    shift
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$JUCE_PREFIX" "$@"
    fi
}

configure_once "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
