# The Debian packages Quillbox needs, and what every script, test and
# benchmark of the project uses besides: a pristine Debian 12 (minbase) has
# none of them. Sourced by run.sh, test.sh, bench.sh and the scripts.
# shellcheck shell=bash

# A configured tree holds the tests too, so configuring needs GoogleTest.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libqscintilla2-qt6-dev
  libx11-dev libxtst-dev libxcb1-dev libx11-xcb-dev libglib2.0-dev fonts-dejavu-core adwaita-icon-theme
  googletest libgtest-dev)
RUN_PACKAGES=(xvfb xauth openbox x11-utils xdotool)
# The end-to-end tests drive widgets over the accessibility bus (dbus-x11,
# at-spi2-core, python3-pyatspi), paste into geany, and check the Wayland
# start-up against sway's headless compositor with Qt's Wayland platform
# installed; the build-tree test configures a Makefiles tree (make); the
# format test runs clang-format.
TEST_PACKAGES=(python3 xclip geany dbus-x11 at-spi2-core python3-pyatspi
  sway qt6-wayland make clang-format)
# ./bench.sh: the paste's stand-in IDE and clipboard reader, and ripgrep as the find yardstick.
BENCH_PACKAGES=(xclip geany ripgrep)
# The Windows build: the cross toolchain, Wine to run its tests, and what
# fetching and unpacking Debian's source packages and zipping the result take.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 dpkg-dev xz-utils zip)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# scripts/debian-package.sh: dpkg-shlibdeps and lintian; scripts/make-icon.sh:
# the SVG drawn as PNGs, and those made one ICO.
DEB_PACKAGES=(dpkg-dev lintian)
ICON_PACKAGES=(librsvg2-bin icoutils)

# Installs whichever of the given packages are missing: with apt-get as root,
# otherwise prints the one command that would do it and fails.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${#missing[@]} Debian packages (a few minutes on a new machine): ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 \
      || { echo "Updating the package lists first..." && apt-get update >/dev/null \
        && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; } \
      || { echo "apt-get could not install: ${missing[*]}" >&2; return 1; }
    echo "Installed."
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
}
