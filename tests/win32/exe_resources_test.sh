#!/usr/bin/env bash
# The resources of the built .exe, read back with wrestool: the icon is the
# committed demo/ikony/prozel-demo.ico (which the demo's tests hold equal to the
# window icon), the version is the project's, and the manifest asks for
# per-monitor DPI awareness, the UTF-8 code page and common controls 6.
#   exe_resources_test.sh EXE SOURCE_DIR VERSION
set -uo pipefail
. "$(dirname "$0")/../support/shell.sh"
exe=$1
src=$2
version=$3
make_work prozel-exe-resources
keep_going=1
command -v wrestool >/dev/null || { echo "FAIL: wrestool (icoutils) is not installed" >&2; exit 1; }

list=$(wrestool -l "$exe") || { echo "FAIL: wrestool cannot read $exe" >&2; exit 1; }
echo "$list"
# One icon group, MAINICON, the first Explorer finds, with an image for
# each size Explorer, the taskbar and the title bar ask for, all 32-bit.
groups=$(grep -c -- '--type=14 ' <<<"$list")
[ "$groups" -eq 1 ] || fail "$groups icon groups, not one"
grep -q -- "--type=14 --name='MAINICON'" <<<"$list" || fail "the icon group is not named MAINICON"
images=$(grep -c -- '--type=3 ' <<<"$list")
[ "$images" -eq 5 ] || fail "$images icon images, not five"
# Each image is the committed demo/ikony/prozel-demo.ico's own, in its
# order (the demo's tests hold those equal to the window icon at each size);
# a resource may carry padding past the image.
ico=$src/demo/ikony/prozel-demo.ico
le() { od -An -tu"$2" -j "$1" -N "$2" "$ico" | tr -d ' '; }
for i in 0 1 2 3 4; do
  size=$(le $((6 + 16 * i + 8)) 4)
  offset=$(le $((6 + 16 * i + 12)) 4)
  wrestool -x --raw -t 3 -n $((i + 1)) "$exe" >"$work/image"
  tail -c +$((offset + 1)) "$ico" | head -c "$size" >"$work/ico-image"
  cmp -s -n "$size" "$work/image" "$work/ico-image" || fail "the .exe's icon image $((i + 1)) is not demo/ikony/prozel-demo.ico's"
done
wrestool -x -t 14 "$exe" >"$work/group.ico"
if command -v icotool >/dev/null; then
  sizes=$(icotool -l "$work/group.ico" | sed -n 's/.*--width=\([0-9]*\) .*--bit-depth=\([0-9]*\).*/\1x\2/p' | tr '\n' ' ')
  [ "$sizes" = "16x32 24x32 32x32 48x32 256x32 " ] || fail "icon images (side x bits): $sizes"
fi

# Version information: the fixed part (after its signature FEEF04BD, the
# structure's version, then the file version as major<<16|minor, patch<<16|0)
# and the strings, UTF-16 in the resource.
wrestool -x --raw -t 16 "$exe" >"$work/version"
at=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$work/version" | head -1 | cut -d: -f1)
if [ -z "$at" ]; then
  fail "no fixed file information"
else
  IFS=. read -r major minor <<<"$version"
  got=$(od -An -tu2 -j $((at + 8)) -N 8 "$work/version" | tr -s ' ' | sed 's/^ //')
  [ "$got" = "$minor $major 0 0" ] || fail "fixed file version words '$got', not '$minor $major 0 0'"
fi
iconv -f UTF-16LE -t UTF-8 -c "$work/version" | tr '\0' '\n' | grep -v '^$' >"$work/strings"
# value KEY TEXT: the string after KEY is TEXT. A key ends its line, after
# its entry's length words and its type 1 (text).
value() {
  local got
  got=$(grep -a -A1 -- $'\x01'"$1\$" "$work/strings" | sed -n 2p)
  [ "$got" = "$2" ] || fail "version string $1 is '$got', not '$2'"
}
value ProductName Prozel
value ProductVersion "$version"
value FileVersion "$version.0.0"
value OriginalFilename prozel-demo.exe
value FileDescription "Prozel: oświetlony sześcian z teksturami"

# The manifest, resource 1 of type 24, read when the process starts.
grep -q -- "--type=24 --name=1 " <<<"$list" || fail "no manifest as resource 1"
wrestool -x --raw -t 24 -n 1 "$exe" >"$work/manifest"
has() { grep -qE -- "$1" "$work/manifest" || fail "the manifest lacks $2"; }
has '<dpiAwareness [^>]*>PerMonitorV2' "per-monitor (v2) DPI awareness"
has '<dpiAware [^>]*>true/pm<' "the per-monitor DPI awareness of Windows 8.1"
has '<activeCodePage [^>]*>UTF-8<' "the UTF-8 code page"
has 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "common controls 6"
has "<assemblyIdentity type=\"win32\" name=\"Prozel.Demo\" version=\"$version.0.0\"" "the version"
has 'requestedExecutionLevel level="asInvoker"' "the execution level"
[ "$failed" -eq 0 ] && echo "resources: icon, version $version and manifest as expected"
exit $failed
