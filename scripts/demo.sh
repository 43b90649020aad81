#!/usr/bin/env bash
# Sets up, builds and runs the demo. Without a display it renders the demo window
# headlessly to a PNG file and prints the file's path.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-"$here/build"}
QTK_TARGETS="qtk-demo qtk-shot" "$here/scripts/setup.sh" "$build"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/demo/qtk-demo"
fi
mkdir -p "$here/out"
shot="$here/out/demo.png"
"$build/tools/qtk-shot" "$shot"
echo "No display found: rendered the demo window headlessly to $shot"
