#!/usr/bin/env bash
# Measures what files of real content claim for each byte they hold, the
# figures behind the claim rule of DecodeLimits: screenshots, plots and
# icons from /usr/share, GNOME's wallpapers (Debian's gnome-backgrounds,
# read through dwebp from webp) and the four largest screenshots enlarged
# four times, each written by cjpeg in six ways and as an RLE8 bitmap, plus
# the bitmap suite from the shared folder. Run by hand:
#   bench/textures/claims.sh [BUILD_DIR]      (default build/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
tool=$build/bench/textures/texture_claims
[ -x "$tool" ] || { echo "build texture_claims first (cmake --build $build --target texture_claims)" >&2; exit 1; }
command -v cjpeg >/dev/null || { echo "needs cjpeg (libjpeg-turbo-progs)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/prozel-claims.XXXXXX")
trap 'rm -rf "$work"' EXIT

sources=()
while IFS= read -r f; do sources+=("$f"); done < <(
  find /usr/share/doc /usr/share/gtk-doc /usr/share/info /usr/share/cmake-* /usr/share/gitweb -name '*.png' 2>/dev/null
  for size in 512x512 48x48 16x16; do
    find /usr/share/icons -path "*$size*" -name '*.png' 2>/dev/null | sort | head -n 40
  done)
if command -v dwebp >/dev/null; then
  for f in /usr/share/backgrounds/gnome/*.webp; do [ -e "$f" ] && sources+=("$f"); done
fi
big=()
while IFS= read -r f; do big+=("$f"); done < <(
  find /usr/share/doc /usr/share/info -name '*.png' -size +20k -printf '%s %p\n' 2>/dev/null | sort -rn | head -n 4 | cut -d' ' -f2-)

echo "writing the corpus from ${#sources[@]} pictures (and ${#big[@]} enlarged) ..."
python3 "$here/claim_corpus.py" "$work" "${sources[@]}"
[ ${#big[@]} -eq 0 ] || python3 "$here/claim_corpus.py" "$work/big" --scale 4 "${big[@]}"

suite=$here/../../../shared/corpus/bmpsuite
[ -d "$suite" ] || suite=$here/../../../../shared/corpus/bmpsuite
files=("$work"/*.jpg "$work"/*.bmp "$work"/big/*)
[ -d "$suite" ] && files+=("$suite"/*/*.bmp)
"$tool" "${files[@]}" >"$work/claims.txt" || status=$?
echo "the 15 files that claim most for each byte:"
sed -n '/^largest claim/q; p' "$work/claims.txt" |
  awk '{ for (i = 1; i <= NF; i++) if ($i == "B/B") print $(i - 1), $0 }' | sort -rn | sed -n '1,15p' |
  cut -d' ' -f2- | cut -c1-160
sed -n '/^largest claim/,$p' "$work/claims.txt"
exit "${status:-0}"
