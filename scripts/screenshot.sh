#!/usr/bin/env bash
# Saves a picture of Quillbox's window as a new user first meets it: started
# by hand on LIBRARY under a private X server, past the stand-alone notice,
# with an entry selected and previewed (Math/Vector.pb in the sample library).
#   scripts/screenshot.sh BUILD-DIR LIBRARY FILE.png [IDE-PREFERENCES]
# Quillbox runs with a home folder of its own, so the user's Quillbox.ini,
# caches and trash stay as they are. Without IDE-PREFERENCES the previews
# show the IDE's default look.
set -euo pipefail
build=$1 library=$2 out=$3 prefs=${4:-}
scripts=$(cd "$(dirname "$0")" && pwd)
source "$scripts/x11-session.sh"

home=$(mktemp -d)
pid=
finish() {
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  stop_x11_session
  rm -rf "$home"
}
trap finish EXIT
mkdir -p "$home/.purebasic"
# Qt asks for one, and would say so on every start.
mkdir -m 700 "$home/runtime"
export XDG_RUNTIME_DIR=$home/runtime
settings=$'SplitterGadget = 250\r\n'
# The tree's fifth item, counted through folders as the tree lists them.
[ "$library" -ef "$scripts/../examples/library" ] && settings+=$'TreeListGadgetState = 4\r\n'
printf '%s' "$settings" >"$home/.purebasic/Quillbox.ini"
[ -n "$prefs" ] && cp "$prefs" "$home/.purebasic/purebasic.prefs"

start_x11_session
env -u PB_TOOL_Preferences -u PB_TOOL_Scintilla -u PB_TOOL_MainWindow -u PB_TOOL_Word HOME="$home" \
  XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
  "$build/quillbox" "$library" >/dev/null 2>&1 &
pid=$!

# Started by hand, Quillbox first says that it is meant to run as an IDE tool.
if box=$(wait_for_quillbox_window "$pid" '[0-9]+x[0-9]+'); then
  xdotool windowactivate --sync "$box" key --clearmodifiers Return 2>/dev/null || true
fi
main=$(wait_for_quillbox_window "$pid" '800x600') || { echo "Quillbox's window did not appear" >&2; exit 1; }
# The window paints in steps; the picture is the first one that the next
# one, a tenth of a second later, equals.
for _ in $(seq 1 50); do
  "$build/quillbox-screenshot" "$main" "$home/shot.png"
  cmp -s "$home/shot.png" "$home/last.png" && break
  mv "$home/shot.png" "$home/last.png"
  sleep 0.1
done
[ -f "$home/shot.png" ] || mv "$home/last.png" "$home/shot.png"
cp "$home/shot.png" "$out"
