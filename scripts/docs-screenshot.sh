#!/usr/bin/env bash
# Makes docs/screenshot.png: Quillbox on the sample library, with the sample
# IDE preference file, showing Math/Vector.pb. Needs a built tree in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/x11-session.sh

home=$(mktemp -d)
trap 'stop_x11_session; rm -rf "$home"' EXIT
mkdir -p "$home/.purebasic"
cp examples/purebasic.prefs "$home/.purebasic/purebasic.prefs"
printf 'SplitterGadget = 250\r\nTreeListGadgetState = 4\r\n' > "$home/.purebasic/Quillbox.ini"

start_x11_session
HOME=$home build/quillbox examples/library >/dev/null 2>&1 &
pid=$!
box=$(wait_for_quillbox_window "$pid" '[0-9]+x[0-9]+')
xdotool windowactivate --sync "$box" key --clearmodifiers Return
main=$(wait_for_quillbox_window "$pid" 800x600)
sleep 1
build/quillbox-screenshot "$main" docs/screenshot.png
kill -TERM "$pid"
echo "docs/screenshot.png"
