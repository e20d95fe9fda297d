#!/usr/bin/env bash
# Makes build-deb/quillbox_VERSION_amd64.deb: the Release tree in build/
# (the one ./test.sh and ./run.sh build, so nothing is built twice), packed by
# CPack with its dependencies from dpkg-shlibdeps, then checked by lintian,
# which must find no error.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/build-tree.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${DEB_PACKAGES[@]}"
BUILD_DIR=build BUILD_TYPE=Release BUILD_TARGETS="quillbox quillbox-lex quillbox-package-files" build_quillbox \
  >/dev/null
rm -rf build-deb/_CPack_Packages
cpack --config build/CPackConfig.cmake -B "$PWD/build-deb" >/dev/null
rm -rf build-deb/_CPack_Packages
deb=$(ls build-deb/quillbox_*_amd64.deb)
echo "$deb: $(dpkg-deb -f "$deb" Depends)"
lintian --fail-on error "$deb"
