#!/usr/bin/env bash
# Makes docs/screenshot.png: Quillbox on the sample library, with the sample
# IDE preference file, showing Math/Vector.pb. Needs a built tree in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/screenshot.sh build examples/library docs/screenshot.png examples/purebasic.prefs
echo "docs/screenshot.png"
