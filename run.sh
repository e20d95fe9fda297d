#!/usr/bin/env bash
# Builds Quillbox and starts it on LIBRARY, or on the sample library when none
# is given. Without a display it runs under a private X server and saves a
# screenshot of its window to quillbox.png instead.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/build-tree.sh
source scripts/x11-session.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"
BUILD_DIR=build BUILD_TYPE=Release BUILD_TARGETS='quillbox quillbox-screenshot' build_quillbox >/dev/null

library=${1:-examples/library}
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/quillbox "$library"
fi

echo "No display: starting Quillbox under Xvfb to take a screenshot."
start_x11_session
trap stop_x11_session EXIT
build/quillbox "$library" &
pid=$!

# Started by hand, Quillbox first says that it is meant to run as an IDE tool.
if box=$(wait_for_quillbox_window "$pid" '[0-9]+x[0-9]+'); then
  xdotool windowactivate --sync "$box" key --clearmodifiers Return 2>/dev/null || true
fi
main=$(wait_for_quillbox_window "$pid" '800x600') || { echo "Quillbox's window did not appear" >&2; kill "$pid" 2>/dev/null; exit 1; }
sleep 1   # let the first frames paint
build/quillbox-screenshot "$main" quillbox.png
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "Screenshot of Quillbox's window: $(pwd)/quillbox.png"
