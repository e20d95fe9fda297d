#!/usr/bin/env bash
# Builds Quillbox and runs its whole test suite: unit and widget tests on Qt's
# offscreen platform, end-to-end tests on a private X server with openbox.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/x11-session.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
BUILD_DIR=build BUILD_TYPE=Release build_quillbox

# End-to-end tests move the focus and close windows: they get an X server of
# their own unless the caller hands one over (CI does).
if [ -n "${QUILLBOX_TEST_DISPLAY:-}" ]; then
  export DISPLAY=$QUILLBOX_TEST_DISPLAY
else
  start_x11_session
  trap stop_x11_session EXIT
fi

ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
