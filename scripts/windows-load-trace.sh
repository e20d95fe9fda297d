#!/usr/bin/env bash
# Checks the Windows zip against what its program really loads: unpacks it,
# starts Quillbox.exe under Wine with the loader's trace (WINEDEBUG=+loaddll)
# and nothing else on its DLL path, gets past the stand-alone notice to the
# window, and fails when a DLL of the zip was never loaded or one was looked
# for that neither the zip nor Wine has; then runs tools/quillbox-lex.cmd,
# which must print a dump. Usage: windows-load-trace.sh [ZIP]
# (default build-win/quillbox-windows-x86_64.zip); needs DISPLAY.
set -euo pipefail
cd "$(dirname "$0")/.."
zip=$(realpath "${1:-build-win/quillbox-windows-x86_64.zip}")
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=+loaddll WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unset QT_PLUGIN_PATH QT_QPA_PLATFORM WINEPATH
(cd "$work" && unzip -q "$zip")
mkdir -p "$work/library" "$work/home"
: >"$work/library/Entry.pb"

# Waits up to 60 s for a visible window of the program named Quillbox, of at
# least the given width; prints its id.
wait_window() {
  local tries=0 id
  while [ $tries -lt 120 ]; do
    for id in $(xdotool search --all --onlyvisible --name '^Quillbox$' 2>/dev/null); do
      if [ "$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -ge "$1" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.5
    tries=$((tries + 1))
  done
  echo "no Quillbox window of width $1 or more came up" >&2
  return 1
}

(HOME=$work/home exec "$wine" "$work/Quillbox/Quillbox.exe" "Z:${work//\//\\}\\library" 2>"$work/trace") &
notice=$(wait_window 1)
xdotool key --window "$notice" Return
wait_window 700 >/dev/null
# The shell's own word of the killed job goes with the rest.
{
  "$wineserver" -k || true
  wait || true
} 2>/dev/null

# trace:loaddll:...:build_module Loaded L"Z:\\tmp\\...\\Quillbox\\Qt6Core.dll" at ...: native
loaded=$(sed -n 's/.*Loaded L"\([^"]*\)".*: native$/\1/p' "$work/trace" | sed 's|\\\\*|/|g' \
  | sed -n 's|.*/Quillbox/\(.*\.dll\)$|\1|p' | LC_ALL=C sort -u)
shipped=$(cd "$work/Quillbox" && find . -name '*.dll' -not -path './tools/*' | sed 's|^\./||' | LC_ALL=C sort)
status=0
unused=$(LC_ALL=C comm -13 <(echo "$loaded") <(echo "$shipped"))
if [ -n "$unused" ]; then
  echo "In the zip but never loaded:" $unused >&2
  status=1
fi
# err:module:import_dll Library Qt6Svg.dll (which is needed by L"...") not found
missing=$(sed -n 's/.*import_dll Library \([^ ]*\) (which is needed.*not found.*/\1/p' "$work/trace" | LC_ALL=C sort -u)
if [ -n "$missing" ]; then
  echo "Looked for and not found:" $missing >&2
  status=1
fi
echo "Loaded from the zip:" $loaded

# tools/quillbox-lex.cmd finds the DLLs above it and its own plugin.
printf 'Procedure A()\r\nEndProcedure\r\n' >"$work/a.pb"
# Without its plugin Qt would wait on a message box: bounded.
WINEDEBUG=-all timeout 60 "$wine" cmd /c "Z:${work//\//\\}\\Quillbox\\tools\\quillbox-lex.cmd" "Z:${work//\//\\}\\a.pb" \
  >"$work/dump" 2>/dev/null || true
if ! grep -q $'^0\t0x2400\t' "$work/dump"; then
  echo "tools/quillbox-lex.cmd printed no dump" >&2
  status=1
fi
exit $status
