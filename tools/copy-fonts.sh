#!/usr/bin/env bash
# Copies the DejaVu fonts the game uses from Debian's fonts-dejavu-core into
# assets/fonts, with the licence they are distributed under.
#   tools/copy-fonts.sh [OUTDIR]     (default: assets/fonts beside this folder)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../assets/fonts}"
src=/usr/share/fonts/truetype/dejavu
doc=/usr/share/doc/fonts-dejavu-core/copyright
for f in "$src/DejaVuSans.ttf" "$src/DejaVuSans-Bold.ttf" "$doc"; do
  [ -f "$f" ] || { echo "copy-fonts: $f missing; install fonts-dejavu-core" >&2; exit 1; }
done
mkdir -p "$out"
cp "$src/DejaVuSans.ttf" "$src/DejaVuSans-Bold.ttf" "$out/"
{
  echo "DejaVuSans.ttf and DejaVuSans-Bold.ttf come unmodified from the DejaVu fonts"
  echo "(Debian package fonts-dejavu-core, https://dejavu-fonts.github.io/)."
  echo "Their copyright and licence, as Debian ships it:"
  echo
  cat "$doc"
} > "$out/LICENSE"
echo "copied fonts to $out"
