#!/usr/bin/env bash
# Makes ready what the Windows build needs: the mingw-w64 toolchain and Wine
# from Debian, and Qt (Core, Gui, Widgets, Test) and QScintilla cross-built
# from Debian's own source packages of the host's versions. The cross-built
# prefix is cached under /var/cache/quillbox/, keyed by those versions, the
# toolchain and this recipe, so only the first run on a machine pays.
#
# Run it, or source it and call windows_deps: either way QUILLBOX_WIN_PREFIX
# names the prefix afterwards (run, it prints it).
# shellcheck shell=bash

QUILLBOX_WIN_CACHE=${QUILLBOX_WIN_CACHE:-/var/cache/quillbox}

_windows_deps_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Raise it whenever _build_qt or _build_qscintilla changes what they make.
_windows_deps_recipe=1

_pkg_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }

# The cache key: everything that changes what the build produces.
_windows_deps_key() {
  local qt qsci gcc rt recipe
  qt=$(_pkg_version qt6-base-dev) || return 1
  qsci=$(_pkg_version libqscintilla2-qt6-dev) || return 1
  gcc=$(x86_64-w64-mingw32-g++-posix -dumpfullversion) || return 1
  rt=$(_pkg_version mingw-w64-x86-64-dev) || return 1
  recipe=$( (echo "$_windows_deps_recipe"; cat "$_windows_deps_here/windows/qscintilla.cmake" \
    "$_windows_deps_here/../cmake/mingw-w64-x86_64.cmake") | sha256sum | cut -c1-12)
  echo "win64-qt-${qt}-qsci-${qsci}-gcc-${gcc}-rt-${rt}-${recipe}" | tr -c 'A-Za-z0-9.+_\n-' '_'
}

# Fetches a source package of the given version with an apt configuration of
# its own, so that the system's sources stay as they are.
_fetch_source() {
  local work=$1 package=$2 version=$3
  local apt=$work/apt
  mkdir -p "$apt/sources" "$apt/lists/partial" "$apt/cache/archives/partial"
  if [ ! -f "$apt/lists/.updated" ]; then
    {
      echo "Types: deb-src"
      echo "URIs: http://deb.debian.org/debian"
      echo "Suites: bookworm bookworm-updates"
      echo "Components: main"
      echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
      echo
      echo "Types: deb-src"
      echo "URIs: http://deb.debian.org/debian-security"
      echo "Suites: bookworm-security"
      echo "Components: main"
      echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    } >"$apt/sources/quillbox-src.sources"
    apt-get "${_apt_options[@]}" update >/dev/null || return 1
    touch "$apt/lists/.updated"
  fi
  (cd "$work" && apt-get "${_apt_options[@]}" source "$package=$version" >/dev/null) || return 1
}

_build_qt() {
  local work=$1 prefix=$2 jobs=$3
  local src
  src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
  [ -n "$src" ] || { echo "qt6-base source missing" >&2; return 1; }
  cmake -S "$src" -B "$work/qt-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$_windows_deps_here/../cmake/mingw-w64-x86_64.cmake" \
    -DQUILLBOX_WIN_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF \
    >"$work/qt-configure.log" 2>&1 || { tail -n 40 "$work/qt-configure.log" >&2; return 1; }
  cmake --build "$work/qt-build" --parallel "$jobs" >"$work/qt-build.log" 2>&1 \
    || { grep -m 20 -B 2 -A 8 'error' "$work/qt-build.log" >&2; tail -n 20 "$work/qt-build.log" >&2; return 1; }
  cmake --install "$work/qt-build" >/dev/null || return 1
}

_build_qscintilla() {
  local work=$1 prefix=$2 jobs=$3
  local src
  src=$(find "$work" -maxdepth 1 -type d -name 'qscintilla2-*' | head -n1)
  [ -n "$src" ] || { echo "qscintilla2 source missing" >&2; return 1; }
  cp "$_windows_deps_here/windows/qscintilla.cmake" "$src/CMakeLists.txt"
  cmake -S "$src" -B "$work/qsci-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$_windows_deps_here/../cmake/mingw-w64-x86_64.cmake" \
    -DQUILLBOX_WIN_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    >"$work/qsci-build.log" 2>&1 \
    && cmake --build "$work/qsci-build" --parallel "$jobs" >>"$work/qsci-build.log" 2>&1 \
    && cmake --install "$work/qsci-build" >/dev/null \
    || { tail -n 40 "$work/qsci-build.log" >&2; return 1; }
}

windows_deps() {
  source "$_windows_deps_here/packages.sh"
  ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" || return 1
  local key
  key=$(_windows_deps_key) || { echo "cannot tell the Windows build's versions" >&2; return 1; }
  QUILLBOX_WIN_PREFIX=$QUILLBOX_WIN_CACHE/$key
  export QUILLBOX_WIN_PREFIX
  # The stamp is written last, inside the folder renamed into place: a prefix
  # without it was never finished.
  [ -f "$QUILLBOX_WIN_PREFIX/.complete" ] && return 0

  mkdir -p "$QUILLBOX_WIN_CACHE" || return 1
  # One build per machine at a time; a second caller waits and then finds it.
  exec {lock}>"$QUILLBOX_WIN_CACHE/.lock"
  flock "$lock"
  if [ -f "$QUILLBOX_WIN_PREFIX/.complete" ]; then
    exec {lock}>&-
    return 0
  fi
  echo "Cross-building Qt and QScintilla for Windows once for this machine (about 50 CPU-minutes)..."
  local work rc=0 jobs
  jobs=${QUILLBOX_WIN_JOBS:-$(nproc)}
  work=$(mktemp -d "$QUILLBOX_WIN_CACHE/.build-XXXXXX")
  local staging=$work/prefix
  _apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/apt/sources"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=root")
  # Qt's CMake packages find their files relative to themselves, so the prefix
  # is built in the work folder and renamed into place once it is whole.
  {
    _fetch_source "$work" qt6-base "$(_pkg_version qt6-base-dev)" \
      && _fetch_source "$work" qscintilla2 "$(_pkg_version libqscintilla2-qt6-dev)" \
      && _build_qt "$work" "$staging" "$jobs" \
      && _build_qscintilla "$work" "$staging" "$jobs" \
      && date -u +%FT%TZ >"$staging/.complete" \
      && rm -rf "$QUILLBOX_WIN_PREFIX" \
      && mv "$staging" "$QUILLBOX_WIN_PREFIX"
  } || rc=1
  if [ $rc -ne 0 ]; then
    echo "The Windows dependencies did not build; the logs are in $work" >&2
  else
    rm -rf "$work"
  fi
  exec {lock}>&-
  return $rc
}

# Configures build-win against the prefix windows_deps found; further
# arguments go to CMake (-DQUILLBOX_WERROR=ON, say).
configure_windows_build() {
  # Qt's packages are remembered by their folder: a new prefix needs a new tree.
  if [ -f build-win/CMakeCache.txt ] \
    && ! grep -qxF "QUILLBOX_WIN_PREFIX:UNINITIALIZED=$QUILLBOX_WIN_PREFIX" build-win/CMakeCache.txt; then
    rm -rf build-win
  fi
  if [ -f build-win/CMakeCache.txt ]; then
    cmake -S . -B build-win -DQUILLBOX_WIN_PREFIX="$QUILLBOX_WIN_PREFIX" "$@" >/dev/null
  else
    cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DQUILLBOX_WIN_PREFIX="$QUILLBOX_WIN_PREFIX" -DCMAKE_BUILD_TYPE=Release -DQUILLBOX_BUILD_BENCH=OFF "$@" >/dev/null
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  windows_deps
  echo "$QUILLBOX_WIN_PREFIX"
fi
