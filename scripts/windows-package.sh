#!/usr/bin/env bash
# Makes build-win/quillbox-windows-x86_64.zip: Quillbox.exe with every DLL it
# needs that Windows itself does not ship (Qt, QScintilla, the mingw runtime),
# the Qt plugins it loads, quillbox-lex.exe in tools/, and the licences, so
# that the folder runs wherever it is unpacked.
#
# Two runs from the same commit give the same bytes: every binary is
# stripped, every file gets the commit's time and fixed permissions, the
# files go into the zip in one fixed order, and the zip holds no owner,
# extra time fields or folder entries. QUILLBOX_PACKAGE_ONLY=1 packs what
# build-win already holds, without building (CI packs twice from one build).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-deps.sh
windows_deps
if [ "${QUILLBOX_PACKAGE_ONLY:-}" != 1 ]; then
  configure_windows_build
  cmake --build build-win --parallel "$(nproc)" --target quillbox quillbox-lex
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder=$stage/Quillbox
mkdir -p "$folder/platforms" "$folder/styles" "$folder/tools" "$folder/licenses"
cp build-win/Quillbox.exe "$folder/"
cp build-win/quillbox-lex.exe "$folder/tools/"
# The plugins a start loads (see scripts/windows-load-trace.sh): the Windows
# platform and its native style. Images come from the shell, not from
# Qt's image-format plugins.
cp "$QUILLBOX_WIN_PREFIX/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$QUILLBOX_WIN_PREFIX/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
# quillbox-lex runs on Qt's offscreen platform, which Qt looks for beside it.
# tools/ lies below the DLLs, where Windows does not look for them: its
# script puts the folder above on the PATH first.
mkdir -p "$folder/tools/platforms"
cp "$QUILLBOX_WIN_PREFIX/plugins/platforms/qoffscreen.dll" "$folder/tools/platforms/"
printf '@echo off\r\nset "PATH=%%~dp0..;%%PATH%%"\r\n"%%~dp0quillbox-lex.exe" %%*\r\n' >"$folder/tools/quillbox-lex.cmd"

# Every DLL that the programs and the plugins import, found in these folders,
# and what those import in turn; the rest belong to Windows.
search=("$QUILLBOX_WIN_PREFIX/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
pending=("$folder/Quillbox.exe" "$folder/tools/quillbox-lex.exe" "$folder"/platforms/*.dll "$folder"/styles/*.dll
  "$folder"/tools/platforms/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    [ -e "$folder/$dll" ] && continue
    for dir in "${search[@]}"; do
      if [ -f "$dir/$dll" ]; then
        cp "$dir/$dll" "$folder/"
        pending+=("$folder/$dll")
        break
      fi
    done
  done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

# Symbols and debug sections are most of the size (libstdc++-6.dll is 23.7 MB
# with them, 2 MB without); a DLL keeps what linking against it needs. Strip
# writes a new time into each header, SOURCE_DATE_EPOCH's when it is set.
stamp=$(git log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH=$stamp
find "$folder" -name '*.exe' -exec x86_64-w64-mingw32-strip --strip-all {} +
find "$folder" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# The licences: Quillbox's (the GPL v3, which is also QScintilla's), Qt's
# LGPL v3, and the mingw runtime's as Debian records them.
licence_with_header() {
  printf '%s\n\n' "$1" | fold -s -w 78
  cat "$2"
}
cp LICENSE "$folder/LICENSE.txt"
licence_with_header "Qt 6 (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the plugins) is used under the GNU Lesser General Public License, version 3, below; it builds on the GNU GPL v3 in LICENSE.txt. Its source is Debian's qt6-base package." \
  /usr/share/common-licenses/LGPL-3 >"$folder/licenses/Qt.txt"
licence_with_header "QScintilla (libqscintilla2_qt6.dll) is used under the GNU General Public License, version 3, below. Its source is Debian's qscintilla2 package." \
  /usr/share/common-licenses/GPL-3 >"$folder/licenses/QScintilla.txt"
licence_with_header "The GCC runtime (libgcc_s_seh-1.dll, libstdc++-6.dll) is under the GNU GPL v3 with the GCC Runtime Library Exception; Debian's record of it follows." \
  /usr/share/doc/gcc-mingw-w64-base/copyright >"$folder/licenses/GCC-runtime.txt"
licence_with_header "The mingw-w64 runtime (libwinpthread-1.dll) is under the licences Debian records below (winpthreads: the Expat licence)." \
  /usr/share/doc/mingw-w64-common/copyright >"$folder/licenses/mingw-w64.txt"

# Fixed metadata: the commit's time (UTC), and rw-r--r-- or rwxr-xr-x.
find "$folder" -type d -exec chmod 755 {} +
find "$folder" -type f -exec chmod 644 {} +
find "$folder" -type f \( -name '*.exe' -o -name '*.dll' \) -exec chmod 755 {} +
find "$folder" -exec touch -h -d "@$stamp" {} +

zip="$PWD/build-win/quillbox-windows-x86_64.zip"
rm -f "$zip"
(cd "$stage" && find Quillbox -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$zip")
touch -d "@$stamp" "$zip"
echo "$zip ($(($(stat -c %s "$zip") / 1024)) KiB)"
unzip -l "$zip" | tail -n +4 | head -n -2 | awk '{print "  " $4}'
