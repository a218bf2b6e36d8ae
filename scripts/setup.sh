#!/usr/bin/env bash
# Installs everything VELKORIN needs to build and test on a Debian 12 machine:
# the compiler and X11/font development packages, GoogleTest, Xvfb, and
# JUCE 8.0.6 built from Debian's trixie source package, with this
# repository's hardening patch applied, into a prefix outside the work tree.
# Safe to run again: every step is skipped when already done. The prefix
# holds a stamp of the patch it was built with; a prefix built without it, or
# with an older patch, is rebuilt.
set -euo pipefail

JUCE_VERSION="8.0.6"
JUCE_DEB_VERSION="8.0.6+ds-2"
JUCE_PREFIX="${JUCE_PREFIX:-/opt/juce-${JUCE_VERSION}}"
WORK_DIR="${VELKORIN_SETUP_DIR:-/var/tmp/velkorin-setup}"
JUCE_PATCH="$(cd "$(dirname "$0")" && pwd)/juce-${JUCE_VERSION}-hardening.patch"
PATCH_LEVEL="$(sha256sum "$JUCE_PATCH" | cut -c1-16)"
PATCH_STAMP="$JUCE_PREFIX/velkorin-juce-patch"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(dpkg-dev xz-utils patch cmake g++ make pkgconf ninja-build
          libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
          libxrender-dev libxcomposite-dev libfreetype-dev libfontconfig-dev
          libpng-dev libjpeg-dev zlib1g-dev libgtest-dev xvfb xauth
          fonts-dejavu-core debian-archive-keyring python3
          clang libclang-rt-14-dev)

log() { printf '[setup] %s\n' "$*"; }

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        log "system packages already installed"
        return
    fi
    log "installing: ${missing[*]}"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The mirror this machine already uses, read from its own apt sources.
mirror_uri() {
    local uri=""
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; ++i) if ($i !~ /security/) { print $i; exit } }' \
              /etc/apt/sources.list.d/debian.sources)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 ~ /^deb(-src)?$/ { for (i = 2; i <= NF; ++i) if ($i ~ /:\/\//) { if ($i !~ /security/) { print $i; exit } break } }' \
              /etc/apt/sources.list)
    fi
    [ -n "$uri" ] || { echo "no Debian mirror found in the apt sources" >&2; exit 1; }
    printf '%s\n' "$uri"
}

fetch_juce_source() {
    local src="$WORK_DIR/src"
    if [ -f "$src/.unpacked" ]; then
        log "JUCE source already unpacked"
        return
    fi
    local apt_dir="$WORK_DIR/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src"
    printf 'deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s trixie main\n' \
        "$(mirror_uri)" > "$apt_dir/sources.list"
    local apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list"
                    -o "Dir::Etc::sourceparts=/dev/null"
                    -o "Dir::State::Lists=$apt_dir/lists"
                    -o "Dir::Cache=$apt_dir/cache"
                    -o "APT::Sandbox::User=root")
    log "fetching the juce ${JUCE_DEB_VERSION} source package"
    apt-get "${apt_opts[@]}" update -q
    (cd "$src" && apt-get "${apt_opts[@]}" source -q "juce=${JUCE_DEB_VERSION}")
    local tree
    tree=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name 'juce-*' | head -n 1)
    # Debian's packaging patch pins its own install paths; an installed copy
    # is only findable with find_package once it is reversed.
    (cd "$tree" && patch -R -p1 < debian/patches/debian_cmake.patch)
    touch "$src/.unpacked"
}

# A copy of the pristine source with the hardening patch applied. The
# patch's files are turned to plain line ends first, as the patch is kept.
patched_juce_tree() {
    local pristine patched="$WORK_DIR/patched-$PATCH_LEVEL"
    pristine=$(find "$WORK_DIR/src" -maxdepth 1 -mindepth 1 -type d -name 'juce-*' | head -n 1)
    rm -rf "$WORK_DIR"/patched-*
    cp -a "$pristine" "$patched"
    (cd "$patched" \
        && grep '^+++ b/' "$JUCE_PATCH" | sed 's#^+++ b/##' | xargs sed -i 's/\r$//' \
        && patch -p1 --forward --quiet < "$JUCE_PATCH")
    printf '%s\n' "$patched"
}

build_juce() {
    if [ -f "$JUCE_PREFIX/lib/cmake/JUCE-${JUCE_VERSION}/JUCEConfig.cmake" ] \
       && [ "$(cat "$PATCH_STAMP" 2>/dev/null)" = "$PATCH_LEVEL" ]; then
        log "JUCE ${JUCE_VERSION} (patch ${PATCH_LEVEL}) already installed in $JUCE_PREFIX"
        return
    fi
    fetch_juce_source
    local tree build="$WORK_DIR/build-$PATCH_LEVEL"
    tree=$(patched_juce_tree)
    log "building JUCE ${JUCE_VERSION} with patch ${PATCH_LEVEL} into $JUCE_PREFIX"
    export CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)"
    rm -rf "$WORK_DIR"/build*
    cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$JUCE_PREFIX" -DJUCE_BUILD_EXAMPLES=OFF -DJUCE_BUILD_EXTRAS=OFF
    cmake --build "$build"
    # Nothing of an earlier installation may stay behind.
    $SUDO rm -rf "$JUCE_PREFIX"
    $SUDO cmake --install "$build"
    $SUDO find "$JUCE_PREFIX" -type f -name 'juceaide*' -perm -u+x -exec strip {} \;
    printf '%s\n' "$PATCH_LEVEL" | $SUDO tee "$PATCH_STAMP" > /dev/null
}

install_packages
build_juce
log "ready: JUCE ${JUCE_VERSION} in $JUCE_PREFIX"
