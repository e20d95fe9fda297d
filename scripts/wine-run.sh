#!/usr/bin/env bash
# Runs one cross-built Windows program under Wine: the test emulator of the
# Windows build. Each run gets a Wine prefix of its own, removed afterwards,
# unless the caller names one in WINEPREFIX. QUILLBOX_WIN_PREFIX names the
# cross-built Qt whose DLLs and plugins the program loads.
set -u
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wine" ] || { echo "wine64 is not installed" >&2; exit 127; }

own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/quillbox-wine.XXXXXX")
  own_prefix=$WINEPREFIX
fi
export WINEPREFIX
export WINEDEBUG=-all
# No browser or .NET runtime to install into a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
win_path() { echo "Z:${1//\//\\}"; }
export WINEPATH="$(win_path "$QUILLBOX_WIN_PREFIX/bin");$(win_path /usr/lib/gcc/x86_64-w64-mingw32/12-posix);$(win_path /usr/x86_64-w64-mingw32/lib)"
export QT_PLUGIN_PATH=$QUILLBOX_WIN_PREFIX/plugins

"$wine" "$@"
rc=$?
if [ -n "$own_prefix" ]; then
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
  rm -rf "$own_prefix"
fi
exit $rc
