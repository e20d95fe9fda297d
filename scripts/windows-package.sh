#!/usr/bin/env bash
# Makes build-win/quillbox-windows-x86_64.zip: Quillbox.exe with every DLL it
# needs that Windows itself does not ship (Qt, QScintilla, the mingw runtime)
# and Qt's Windows platform and style plugins, so that the folder runs
# wherever it is unpacked.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/windows-deps.sh
windows_deps
configure_windows_build
cmake --build build-win --parallel "$(nproc)" --target quillbox

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder=$stage/Quillbox
mkdir -p "$folder/platforms" "$folder/styles"
cp build-win/Quillbox.exe "$folder/"
cp "$QUILLBOX_WIN_PREFIX/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$QUILLBOX_WIN_PREFIX"/plugins/styles/*.dll "$folder/styles/" 2>/dev/null || true

# Every DLL that the program and the plugins import, found in these folders,
# and what those import in turn; the rest belong to Windows.
search=("$QUILLBOX_WIN_PREFIX/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
pending=("$folder/Quillbox.exe" "$folder"/platforms/*.dll "$folder"/styles/*.dll)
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

zip="$PWD/build-win/quillbox-windows-x86_64.zip"
rm -f "$zip"
(cd "$stage" && zip -qr "$zip" Quillbox)
echo "$zip"
unzip -l "$zip" | tail -n +4 | head -n -2 | awk '{print "  " $4}'
