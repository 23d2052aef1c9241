#!/usr/bin/env bash
# The release packages, built with CPack and checked as their users get them.
#   release_packages_test.sh BUILD_DIR WIN_BUILD_DIR
# Debian: `cpack -G DEB` in BUILD_DIR; what the package holds, its
# dependencies, lintian, and the demo unpacked from it under Xvfb. As root
# (CI), also the real thing: `apt-get install ./prozel-demo_*.deb`, the demo
# started as the menu entry says from an empty folder, `apt-get remove`, and
# nothing of it left. That round trip is skipped when it could touch what is
# not the test's own: a prozel-demo package installed before, or a
# /usr/bin/prozel-demo that no package owns. Also as root, the package alone
# in a minimal Debian root (tests/package/bare_root_test.sh).
# Windows (when WIN_BUILD_DIR holds a cross build): `cpack -G ZIP`, what the
# zip holds, and the demo unpacked from it into an unrelated folder, under
# Wine.
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
cd "$(dirname "$0")/../.."
build=$1
build_win=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/prozel-packages.XXXXXX")
installed_here=0
cleanup() {
  if [ "$installed_here" -eq 1 ]; then apt-get remove -y -qq prozel-demo >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# same_lines EXPECTED ACTUAL WHAT: the two sorted lists are equal.
same_lines() {
  diff <(sort <<<"$1") <(sort <<<"$2") >&2 || fail "$3 differ from the expected list (< expected, > found)"
}

echo "-- Debian package"
(cd "$build" && cpack -G DEB >"$work/cpack-deb.log" 2>&1) || { cat "$work/cpack-deb.log" >&2; fail "cpack -G DEB"; }
deb=$build/packages/prozel-demo_${version}_amd64.deb
[ -f "$deb" ] || fail "$deb was not made"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }')
same_lines "usr/bin/prozel-demo
usr/lib/prozel/prozel-box
usr/share/prozel/tekstura1.bmp
usr/share/prozel/tekstura2.bmp
usr/share/prozel/tekstura3.bmp
usr/share/applications/prozel-demo.desktop
usr/share/icons/hicolor/16x16/apps/prozel-demo.png
usr/share/icons/hicolor/24x24/apps/prozel-demo.png
usr/share/icons/hicolor/32x32/apps/prozel-demo.png
usr/share/icons/hicolor/48x48/apps/prozel-demo.png
usr/share/icons/hicolor/64x64/apps/prozel-demo.png
usr/share/icons/hicolor/128x128/apps/prozel-demo.png
usr/share/icons/hicolor/256x256/apps/prozel-demo.png
usr/share/icons/hicolor/scalable/apps/prozel-demo.svg
usr/share/man/man1/prozel-demo.1.gz
usr/share/doc/prozel-demo/copyright
usr/share/doc/prozel-demo/changelog.gz" "$files" "the Debian package's files"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libsdl2-2.0-0 libjpeg62-turbo libx11-6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends does not name $lib (dpkg-shlibdeps did not run?)"
done
# What SDL opens at run time, which dpkg-shlibdeps cannot see.
for dep in 'libgl1' 'libglx-mesa0 | libglx-vendor'; do
  grep -qF "$dep" <<<"$depends" || fail "Depends does not name $dep"
done
# On Wayland without X: the title bar's plugin, and zenity for the boxes.
recommends=$(dpkg-deb -f "$deb" Recommends)
for rec in libdecor-0-plugin-1-cairo zenity; do
  grep -q "\b$rec\b" <<<"$recommends" || fail "Recommends does not name $rec"
done
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$work/root"
deb_demo=$work/root/usr/bin/prozel-demo
# No path of the build machine's trees, and no prefix the package does not
# use: the box helper is found beside the program's bin folder.
leaks=$(strings "$deb_demo" | grep -F -e "$(cd "$build" && pwd)" -e "$PWD" -e /usr/local || true)
[ -z "$leaks" ] || fail "the packaged prozel-demo names paths it does not install into: $leaks"

# Unpacked anywhere, the program finds the data beside its bin folder.
mkdir "$work/empty"
(cd "$work/empty" && env -u DISPLAY "$work/root/usr/bin/prozel-demo" --help) | grep -qF "($work/root/usr/share/prozel)" ||
  fail "the unpacked program's help does not name $work/root/usr/share/prozel"
PROZEL_INSTALLED_DEMO=$work/root/usr/bin/prozel-demo tests/run-with-x.sh \
  ctest --test-dir "$build" -R '^InstalledDemo\.' --no-tests=error --output-on-failure

if [ "$(id -u)" -ne 0 ]; then
  echo "-- apt install and remove skipped: not root"
elif dpkg-query -W -f='${Status}' prozel-demo 2>/dev/null | grep -q 'ok installed'; then
  echo "-- apt install and remove skipped: a prozel-demo package was installed before; it is left alone"
elif [ -e /usr/bin/prozel-demo ]; then
  echo "-- apt install and remove skipped: /usr/bin/prozel-demo exists and is no package's"
else
  echo "-- apt install ./$(basename "$deb")"
  # The libraries it needs came with the build's dependencies.
  installed_here=1
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$(realpath "$deb")" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
  owned=$(dpkg -L prozel-demo)
  grep -qx /usr/bin/prozel-demo <<<"$owned" || fail "the package did not install /usr/bin/prozel-demo"
  # The menu's entry runs its Exec line through PATH, from the home folder
  # or wherever the desktop is; here from an empty folder.
  exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/prozel-demo.desktop)
  program=$(command -v "${exec_line%% *}") || fail "the menu entry's '$exec_line' is not on PATH"
  [ "$program" = /usr/bin/prozel-demo ] || fail "the menu entry starts $program"
  PROZEL_INSTALLED_DEMO=$program tests/run-with-x.sh \
    ctest --test-dir "$build" -R '^InstalledDemo\.' --no-tests=error --output-on-failure
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq prozel-demo >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get remove"; }
  installed_here=0
  # Removed, not purged: a package with no configuration files leaves nothing.
  left=$(while read -r f; do if [ -f "$f" ]; then echo "$f"; fi; done <<<"$owned")
  [ -z "$left" ] || fail "apt-get remove left: $left"
  ! dpkg-query -W -f='${Status}' prozel-demo 2>/dev/null | grep -q 'ok installed' || fail "still installed"
  echo "installed into /usr, run from the menu entry's command, removed cleanly"
fi
# The package alone on a bare Debian 12 (root only; the script says when it
# cannot make the root).
tests/package/bare_root_test.sh "$deb" "$build" || fail "the package on a bare Debian root"

if [ ! -f "$build_win/CMakeCache.txt" ]; then
  echo "-- Windows zip skipped: no cross build in $build_win"
  exit 0
fi
echo "-- Windows zip"
(cd "$build_win" && cpack -G ZIP >"$work/cpack-zip.log" 2>&1) || { cat "$work/cpack-zip.log" >&2; fail "cpack -G ZIP"; }
zip=$build_win/packages/prozel-$version-win64.zip
[ -f "$zip" ] || fail "$zip was not made"
top=prozel-$version-win64
entries=$(unzip -Z1 "$zip" | grep -v '/$')
# The program's folder, the read-me and licence, the library part; nothing
# for a Linux desktop.
program_part=$(grep -E "^$top/(bin/|[^/]+$)" <<<"$entries")
same_lines "$top/bin/prozel-demo.exe
$top/bin/tekstura1.bmp
$top/bin/tekstura2.bmp
$top/bin/tekstura3.bmp
$top/LICENSE.txt
$top/README.txt" "$program_part" "the zip's program files"
while read -r e; do
  case $e in
    "$top"/include/Prozel/*.h | "$top"/lib/*.a | "$top"/lib/cmake/Prozel/*.cmake | "$top"/bin/* | "$top"/*.txt) ;;
    # For programmers: the guide and the examples' sources.
    "$top"/doc/guide.md | "$top"/doc/examples/CMakeLists.txt | "$top"/doc/examples/*/main.cpp) ;;
    *) fail "the zip holds $e" ;;
  esac
done <<<"$entries"
for h in Prozel.h Teksturowanie.h Forms.h ProzelVersion.h; do
  grep -qx "$top/include/Prozel/$h" <<<"$entries" || fail "the zip has no include/Prozel/$h"
done
for f in lib/libprozel.a lib/cmake/Prozel/mingw-w64-x86_64.cmake doc/guide.md doc/examples/CMakeLists.txt; do
  grep -qx "$top/$f" <<<"$entries" || fail "the zip has no $f"
done

# Unpacked somewhere else, a folder with a space and Polish letters in its
# name, as a Windows user's Downloads may be.
dest="$work/Pobrane pliki – żółw"
mkdir -p "$dest"
unzip -q "$zip" -d "$dest"
for t in README.txt LICENSE.txt; do
  [ "$(grep -c $'\r$' "$dest/$top/$t")" -eq "$(wc -l <"$dest/$top/$t")" ] || fail "$t has lines without CR LF"
done
tests/win32/exe_resources_test.sh "$dest/$top/bin/prozel-demo.exe" "$PWD" "$version" >/dev/null ||
  fail "the zipped .exe lost its resources"
export PROZEL_WINEPREFIX=${PROZEL_WINEPREFIX:-$PWD/$build_win/wineprefix}
rc=0
PROZEL_WIN_INSTALLED_DEMO="$dest/$top/bin/prozel-demo.exe" tests/run-with-x.sh \
  ctest --test-dir "$build" -R '^WineInstalledDemo\.' --no-tests=error --output-on-failure || rc=$?
WINEPREFIX=$PROZEL_WINEPREFIX wineserver -k 2>/dev/null || true
[ "$rc" -eq 0 ] || fail "the unpacked zip's demo under Wine"
echo "packages: $(basename "$deb") and $(basename "$zip") as expected"
