#!/usr/bin/env bash
# Builds Quillbox and runs its whole test suite: unit and widget tests on Qt's
# offscreen platform, end-to-end tests on a private X server with openbox.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/build-tree.sh
source scripts/x11-session.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
# Warnings are errors here and in CI, not in a user's own build.
BUILD_DIR=build BUILD_TYPE=Release build_quillbox -DQUILLBOX_WERROR=ON

# End-to-end tests move the focus and close windows: they get an X server of
# their own unless the caller hands one over (CI does).
if [ -n "${QUILLBOX_TEST_DISPLAY:-}" ]; then
  export DISPLAY=$QUILLBOX_TEST_DISPLAY
else
  start_x11_session
  trap stop_x11_session EXIT
fi
# Nothing of the tests' goes to the desktop's Wayland compositor; the one
# test that needs a compositor starts its own.
unset WAYLAND_DISPLAY

ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"

# The unit and widget tests again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (LeakSanitizer on); only their programs are built.
configure_quillbox build-asan RelWithDebInfo -DQUILLBOX_SANITIZE=ON -DQUILLBOX_BUILD_BENCH=OFF -DQUILLBOX_WERROR=ON
cmake --build build-asan --parallel "$(nproc)" --target test_text test_platform test_settings test_library \
  test_highlight test_viewer test_find test_ide test_app quillbox-lex quillbox
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L unit --output-on-failure --parallel "$(nproc)"

# The Windows build: cross-built with mingw-w64 against Qt and QScintilla
# built once per machine (scripts/windows-deps.sh), its unit and widget test
# programs run under Wine on the same private X server. QUILLBOX_SKIP_WINDOWS=1
# leaves it out of a quick local run; CI never sets it.
if [ "${QUILLBOX_SKIP_WINDOWS:-}" != 1 ]; then
  source scripts/windows-deps.sh
  windows_deps
  configure_windows_build -DQUILLBOX_WERROR=ON
  cmake --build build-win --parallel "$(nproc)"
  ctest --test-dir build-win --output-on-failure --parallel "$(nproc)"
fi
