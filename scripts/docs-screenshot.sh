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
find_window() {
  local size=$1 i w
  for i in $(seq 1 100); do
    for w in $(xdotool search --onlyvisible --pid "$pid" --name '^Quillbox$' 2>/dev/null); do
      xwininfo -id "$w" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}' | grep -Eq "^$size\$" && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
box=$(find_window '[0-9]+x[0-9]+')
xdotool windowactivate --sync "$box" key --clearmodifiers Return
main=$(find_window 800x600)
sleep 1
build/quillbox-screenshot "$main" docs/screenshot.png
kill -TERM "$pid"
echo "docs/screenshot.png"
