#!/usr/bin/env bash
# Makes the release files from the trees ./test.sh has built and checks them:
# the Debian package (lintian without errors), and the Windows zip, packed
# twice from the one build and compared byte for byte, at most 15 MB, and
# holding exactly the DLLs its program loads under Wine (needs DISPLAY).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${DEB_PACKAGES[@]}"
scripts/debian-package.sh

zip=build-win/quillbox-windows-x86_64.zip
scripts/windows-package.sh >/dev/null
first=$(mktemp)
trap 'rm -f "$first"' EXIT
cp "$zip" "$first"
QUILLBOX_PACKAGE_ONLY=1 scripts/windows-package.sh
cmp "$first" "$zip" || { echo "Two packings of one build differ" >&2; exit 1; }
size=$(stat -c %s "$zip")
[ "$size" -le $((15 * 1024 * 1024)) ] || { echo "$zip is $size bytes, over 15 MB" >&2; exit 1; }
scripts/windows-load-trace.sh "$zip"
