#!/usr/bin/env bash
# Builds Quillbox and starts it on LIBRARY, or on the sample library when none
# is given. Without a display it runs under a private X server and saves a
# screenshot of its window to quillbox.png instead.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/build-tree.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
BUILD_DIR=build BUILD_TYPE=Release BUILD_TARGETS='quillbox quillbox-screenshot' build_quillbox >/dev/null

library=${1:-examples/library}
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Starting Quillbox on $library."
  exec build/quillbox "$library"
fi

echo "No display: starting Quillbox under Xvfb to take a screenshot."
# The user's IDE look where there is one; the IDE's own defaults otherwise.
prefs=
[ -f "${HOME:-}/.purebasic/purebasic.prefs" ] && prefs=$HOME/.purebasic/purebasic.prefs
scripts/screenshot.sh build "$library" quillbox.png "$prefs"
echo "Screenshot of Quillbox's window: $(pwd)/quillbox.png"
