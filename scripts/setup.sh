#!/usr/bin/env bash
# Installs the Debian packages the suite needs (only the missing ones), then configures and builds.
# Usage: scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
# QTK_TARGETS="a b" builds only those targets (and what they need); the default is everything.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
[ $# -gt 0 ] && shift

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  qt6-tools-dev libqt6opengl6-dev  # the Designer plugin (QtUiPlugin), QUiLoader (QtUiTools needs Qt6OpenGL)
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev
  fonts-liberation2 fontconfig doxygen
  xvfb xdotool x11-apps x11-xserver-utils  # the demo on a real X server: Xvfb, X input, xwd, xrdb
  qt6-base-private-dev                     # tests that tell Qt a screen reader listens
  dbus at-spi2-core python3-pyatspi        # a screen reader's view: the accessibility bus and a client of it
)
# The fuzz configuration (-DQTK_FUZZ=ON) alone needs clang and its libFuzzer runtime.
fuzz=false
for arg in "$@"; do [ "$arg" = "-DQTK_FUZZ=ON" ] && fuzz=true; done
$fuzz && packages+=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: run this command as root (or install them with sudo apt-get install ${missing[*]})" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)  # faster rebuilds where it is installed
$fuzz && launcher+=(-DCMAKE_CXX_COMPILER=clang++)
cmake -S "$here" -B "$build" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
targets=()
for t in ${QTK_TARGETS:-}; do targets+=(--target "$t"); done
# Ninja's --quiet keeps the output to warnings and errors (and a note when all is built).
cmake --build "$build" "${targets[@]}" -- --quiet | { grep -v '^ninja: no work to do\.$' || true; }
