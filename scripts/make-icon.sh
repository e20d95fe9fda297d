#!/usr/bin/env bash
# Makes resources/quillbox.ico from resources/quillbox.svg after the drawing
# changed; both are kept in the tree, so a build needs neither tool.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(16 24 32 48 64)
for size in "${sizes[@]}" 256; do
  rsvg-convert -w "$size" -h "$size" resources/quillbox.svg -o "$work/$size.png"
done
# Windows keeps the 256-pixel picture as PNG; the small ones as bitmaps.
icotool -c -o resources/quillbox.ico $(printf "$work/%s.png " "${sizes[@]}") -r "$work/256.png"
