#!/usr/bin/env bash
# Installs the project into a fresh prefix and builds the outside example
# against it, as a program outside this repository would: with CMake (the
# example sets no C++ standard) and with pkg-config. Then checks what the
# install holds and runs what it can without a display.
#   install_test.sh static|shared BUILD_DIR SOURCE_DIR
# static installs BUILD_DIR itself; shared configures BUILD_DIR/package-shared
# as the README's install commands do, with BUILD_SHARED_LIBS=ON (kept, so a
# later run only rebuilds what changed), and checks that the build needs
# nothing that ./run.sh does not install.
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
mode=$1
build=$2
src=$3
example=$src/examples/outside
make_work "prozel-install-$mode"
prefix=$work/prefix
jobs=${PROZEL_JOBS:-$(nproc)}

case $mode in
  static) ;;
  shared)
    build=$build/package-shared
    # What only the tests need cannot be found here, as on a machine with
    # only ./run.sh's packages.
    step configure-shared cmake -S "$src" -B "$build" -DBUILD_SHARED_LIBS=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON
    for v in PROZEL_BUILD_TESTS PROZEL_BUILD_BENCH PROZEL_BUILD_TOOLS; do
      grep -q "^$v:BOOL=OFF\$" "$build/CMakeCache.txt" || fail "the README's build has $v on"
    done
    if grep -q '^STB_FOUND\|^GTest_DIR\|^ZLIB_LIBRARY' "$build/CMakeCache.txt"; then fail "the README's build looked for the tests' packages"; fi
    step build-shared cmake --build "$build" -j"$jobs"
    for t in prozel_xharness spine_bench gentekstury framework_form_unit_test; do
      if find "$build" -name "*$t*" -type f -perm -u+x -print -quit | grep -q .; then fail "the README's build built $t"; fi
    done
    ;;
  *) fail "mode must be static or shared, not $mode" ;;
esac
install_build "$build" "$prefix"

# Headers: all under include/Prozel, nothing loose in include/.
for h in Prozel.h Teksturowanie.h TextureDecoder.h load_status.h Dialogs.h Forms.h CommandLine.h ProzelVersion.h GLProc.h; do
  [ -f "$prefix/include/Prozel/$h" ] || fail "include/Prozel/$h is not installed"
done
loose=$(find "$prefix/include" -maxdepth 1 -type f)
[ -z "$loose" ] || fail "headers outside include/Prozel: $loose"
grep -q '#define PROZEL_VERSION_STRING "1.2"' "$prefix/include/Prozel/ProzelVersion.h" || fail "ProzelVersion.h"

# Libraries of the kind asked for, the shared ones with a versioned SONAME.
for lib in prozel prozel_platform prozel_teksturowanie prozel_texture_decoder; do
  if [ "$mode" = shared ]; then
    so=$prefix/$libdir/lib$lib.so
    [ -L "$so" ] || fail "$so is not a link to the versioned library"
    soname=$(readelf -d "$so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = "lib$lib.so.1" ] || fail "lib$lib.so has SONAME '$soname'"
    [ -f "$prefix/$libdir/lib$lib.so.1.2" ] || fail "lib$lib.so.1.2 is not installed"
    [ ! -e "$prefix/$libdir/lib$lib.a" ] || fail "a shared install holds lib$lib.a"
  else
    [ -f "$prefix/$libdir/lib$lib.a" ] || fail "lib$lib.a is not installed"
    [ ! -e "$prefix/$libdir/lib$lib.so" ] || fail "a static install holds lib$lib.so"
  fi
done
[ -f "$prefix/$libdir/libprozel_winmain.a" ] || fail "libprozel_winmain.a is not installed"
# The docs: the guide, the README, the licence, the reference when Doxygen
# is here (./run.sh installs it), and the examples as sources.
doc=$prefix/share/doc/prozel
for f in guide.md README.md CHANGELOG.md LICENSE examples/CMakeLists.txt examples/own_form/main.cpp \
         examples/picture_viewer/main.cpp examples/stop_start/main.cpp examples/camera/main.cpp; do
  [ -f "$doc/$f" ] || fail "share/doc/prozel/$f is not installed"
done
if grep -q '^DOXYGEN_EXECUTABLE:FILEPATH=/' "$build/CMakeCache.txt"; then
  [ -f "$doc/reference/index.html" ] || fail "the reference is not installed"
  grep -q MaKontekstGrafiki "$doc/reference/classTProzel.html" || fail "the reference does not document TProzel"
  grep -q BudujMipmapy "$doc/reference/Mipmapy_8h.html" || fail "the reference does not document BudujMipmapy"
fi
[ ! -e "$doc/examples/outside" ] || fail "the package test's own example is installed"
# The licence once, beside the other docs.
[ ! -e "$prefix/share/doc/Prozel" ] || fail "a second docs folder, share/doc/Prozel: $(ls "$prefix/share/doc/Prozel")"
# The installed guide's links to the examples lead to the installed ones.
links=$(grep -o '](examples/[^)]*)' "$doc/guide.md" | sed 's/^](//; s/)$//')
[ -n "$links" ] || fail "the installed guide has no link to an example"
while read -r l; do [ -f "$doc/$l" ] || fail "the installed guide links to $l, which is not installed"; done <<<"$links"
! grep -q '](\.\./examples/' "$doc/guide.md" || fail "the installed guide links to ../examples/"
[ -x "$prefix/$libdir/prozel/prozel-box" ] || fail "the box helper $libdir/prozel/prozel-box is not installed"

# No path of the build tree in the installed demo (its debugging sections
# aside): the box helper is found from the program's own place. Nor of the
# source tree, but in an instrumented build, whose sanitizer reports name
# the source files.
strip -o "$work/prozel-demo.stripped" "$prefix/bin/prozel-demo"
trees=(-e "$(cd "$build" && pwd)")
grep -qx 'PROZEL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" || trees+=(-e "$(cd "$src" && pwd)")
! strings "$work/prozel-demo.stripped" | grep -F "${trees[@]}" >&2 ||
  fail "the installed prozel-demo names the build or source tree (above)"

# The demo's data, entry and icon.
for f in share/prozel/tekstura1.bmp share/prozel/tekstura2.bmp share/prozel/tekstura3.bmp \
         share/applications/prozel-demo.desktop share/icons/hicolor/scalable/apps/prozel-demo.svg \
         share/man/man1/prozel-demo.1.gz bin/prozel-demo; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for side in 16 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${side}x$side/apps/prozel-demo.png" ] || fail "no $side-pixel icon in the theme"
done
if command -v desktop-file-validate >/dev/null; then
  step desktop-file-validate desktop-file-validate "$prefix/share/applications/prozel-demo.desktop"
fi
# The installed program runs from its prefix (a shared one finds its
# libraries) and answers without a display.
out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/prozel-demo" --version) || fail "installed prozel-demo --version"
[ "$out" = "prozel-demo 1.2" ] || fail "installed prozel-demo --version printed '$out'"
(cd "$work" && env -u DISPLAY "$prefix/bin/prozel-demo" --help) | grep -q -- "$prefix/share/prozel" ||
  fail "the installed program's help does not name $prefix/share/prozel"

# The example with CMake: only the prefix tells it where Prozel is.
step configure-example cmake -S "$example" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release
step build-example cmake --build "$work/cmake" -j"$jobs"
flags=$work/cmake/CMakeFiles/prozel-outside.dir/flags.make
grep -q -- "-isystem $prefix/include\b\|-I$prefix/include\b" "$flags" || fail "the example does not compile against $prefix/include"
! grep -q -- "$prefix/include/Prozel" "$flags" || fail "the example's include path reaches into include/Prozel"
! grep -q -- "$src" "$flags" || fail "the example's flags reach into the source tree"
grep -q -- "-std=gnu++20\|-std=c++20" "$flags" || fail "C++20 does not come with the package"

# The installed examples build against the install as they stand.
step configure-examples cmake -S "$doc/examples" -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix"
step build-examples cmake --build "$work/examples" -j"$jobs"
for e in own-form picture-viewer stop-start camera; do
  [ -x "$work/examples/prozel-example-$e" ] || fail "the installed example $e did not build"
done
out=$(env -u DISPLAY "$work/examples/prozel-example-picture-viewer" 2>&1) && fail "the viewer ran without a file"
[ "$out" = "usage: prozel-example-picture-viewer FILE" ] || fail "the viewer without a file printed '$out'"

# The same sources with pkg-config, no flags of their own.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
step pkg-config pkg-config --exists --print-errors "prozel >= 1.2" prozel-teksturowanie prozel-texture-decoder
pc=$(pkg-config --cflags --libs prozel x11)
# shellcheck disable=SC2086
step build-pkg-config c++ -o "$work/pkg-outside" "$example/main.cpp" "$example/x11_first.cpp" $pc \
  -Wl,-rpath,"$prefix/$libdir"
pc=$(pkg-config --cflags --libs prozel-teksturowanie)
cat >"$work/loader.cpp" <<'CPP'
#include <Prozel/Dialogs.h>
#include <Prozel/Teksturowanie.h>

// Reads the file named on the command line: 0 when it loads, 3 when not.
int WinMain(void*, void*, char* c, int) {
    int w = 0, h = 0;
    SetModalBoxHook([](const std::string&, const std::string&) {});
    std::uint32_t* piksele = WczytajTeksture(c, w, h);
    const bool ok = piksele && w > 0 && h > 0;
    delete[] piksele;
    return ok ? 0 : 3;
}
CPP
# shellcheck disable=SC2086
step build-pkg-loader c++ -o "$work/pkg-loader" "$work/loader.cpp" $pc -Wl,-rpath,"$prefix/$libdir"

# A tool on the decoder alone: its own pkg-config file, no window system.
pc=$(pkg-config --cflags --libs prozel-texture-decoder)
case " $pc " in *sdl2* | *SDL2* | *-lX11* | *-lprozel_platform*) fail "the decoder's flags bring a window system: $pc" ;; esac
# shellcheck disable=SC2086
step build-pkg-decoder c++ -o "$work/pkg-decoder" "$src/tests/textures/decoder_tool.cpp" $pc -Wl,-rpath,"$prefix/$libdir"
out=$(DISPLAY=:4099 "$work/pkg-decoder" "$prefix/share/prozel/tekstura1.bmp" 2>&1) || fail "the decoder did not read tekstura1.bmp"
[ "$out" = "256 x 256" ] || fail "the decoder printed '$out' for tekstura1.bmp"
out=$(DISPLAY=:4099 "$work/pkg-decoder" "$work/missing.bmp" 2>&1) && fail "the decoder read a missing file"
[ "$out" = "not found" ] || fail "the decoder printed '$out' for a missing file"
# The same tool with CMake, asking for the decoder alone, on a machine
# without SDL2 or X11 to find; an unknown component is refused.
mkdir -p "$work/decoder-src"
cp "$src/tests/textures/decoder_tool.cpp" "$work/decoder-src/"
cat >"$work/decoder-src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(decoder_only CXX)
find_package(Prozel 1.2 REQUIRED COMPONENTS ${PROZEL_COMPONENTS})
add_executable(decoder-only decoder_tool.cpp)
target_link_libraries(decoder-only PRIVATE Prozel::texture_decoder)
CMAKE
no_window_system=(-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON)
step configure-decoder cmake -S "$work/decoder-src" -B "$work/decoder" -DCMAKE_PREFIX_PATH="$prefix" \
  -DPROZEL_COMPONENTS=texture_decoder "${no_window_system[@]}"
step build-decoder cmake --build "$work/decoder" -j"$jobs"
out=$("$work/decoder/decoder-only" "$prefix/share/prozel/tekstura1.bmp" 2>&1) || fail "the CMake decoder did not read tekstura1.bmp"
[ "$out" = "256 x 256" ] || fail "the CMake decoder printed '$out' for tekstura1.bmp"
# The loader's static archive links the platform's SDL2 and X11, so it needs
# them found; its shared library carries them itself, and a program linking
# it needs OpenGL only.
if cmake -S "$work/decoder-src" -B "$work/decoder-window" -DCMAKE_PREFIX_PATH="$prefix" \
  -DPROZEL_COMPONENTS="texture_decoder;teksturowanie" "${no_window_system[@]}" >"$work/decoder-window.log" 2>&1; then
  [ "$mode" = shared ] || fail "the static loader was found without SDL2 and X11"
else
  [ "$mode" = static ] || { cat "$work/decoder-window.log" >&2; fail "the shared loader was not found without SDL2 and X11"; }
fi
if cmake -S "$work/decoder-src" -B "$work/decoder-unknown" -DCMAKE_PREFIX_PATH="$prefix" \
  -DPROZEL_COMPONENTS=texture_decoderr >"$work/decoder-unknown.log" 2>&1; then
  fail "an unknown component was found"
fi

# A program built against a static install, wherever it lives, finds the
# box helper of the install's configured prefix.
if [ "$mode" = static ]; then
  configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")/$libdir/prozel/prozel-box
  for exe in "$work/cmake/prozel-outside" "$work/pkg-outside"; do
    strings "$exe" | grep -xF "$configured" >/dev/null || fail "$exe does not look for the helper at $configured"
  done
fi

# Both builds run: the package reports its version; Xlib is used beside it.
for exe in "$work/cmake/prozel-outside" "$work/pkg-outside"; do
  out=$(env -u DISPLAY "$exe" --info) || fail "$exe --info"
  [ "$out" = "Prozel 1.2, screens: -1" ] || fail "$exe --info printed '$out'"
done
# The form library's answers, with no display and on SDL's dummy driver.
table=$'Interval 0: 0 ticks\nthrowing hook: the loop went on\nafter Terminate: 1 tick'
for exe in "$work/cmake/prozel-outside" "$work/pkg-outside"; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --table 2>/dev/null) || fail "$exe --table without a display"
  [ "$out" = "$table" ] || fail "$exe --table without a display printed '$out'"
  out=$(env -u DISPLAY SDL_VIDEODRIVER=dummy "$exe" --table 2>/dev/null) || fail "$exe --table on the dummy driver"
  [ "$out" = "$table" ] || fail "$exe --table on the dummy driver printed '$out'"
done
# The loader from its own library reads an installed texture.
"$work/pkg-loader" "$prefix/share/prozel/tekstura1.bmp" || fail "the loader did not read tekstura1.bmp"
if "$work/pkg-loader" "$work/missing.bmp"; then fail "the loader read a missing file"; fi
if [ "$mode" = shared ]; then
  for exe in "$work/pkg-outside" "$work/cmake/prozel-outside" "$prefix/bin/prozel-demo"; do
    found=$(ldd "$exe" | awk '$1 == "libprozel.so.1" { print $3 }')
    [ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$prefix/$libdir/libprozel.so.1")" ] ||
      fail "$exe does not load the installed libprozel.so.1 (it finds '$found')"
  done
fi
echo "$mode install: example built and run with CMake and pkg-config against $prefix"
