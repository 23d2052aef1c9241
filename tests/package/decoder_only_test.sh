#!/usr/bin/env bash
# The decoder built from source on its own (-DPROZEL_DECODER_ONLY=ON), as
# the top-level project and as a parent project's subdirectory, on a view of
# this machine without the development files of SDL2, OpenGL, GLU and X11:
# CMake looks for none of them, the build and the install hold the decoder
# alone, and a program built against the install with CMake and with
# pkg-config reads a bitmap and a JPEG.
#   decoder_only_test.sh SOURCE_DIR
# As root the files are hidden in a private mount namespace, from the
# compiler and the linker as from CMake; without one the test still checks
# that CMake never looked for them, and says which view it had.
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"

if [ -z "${PROZEL_DECODER_VIEW:-}" ]; then
  src=$(cd "$1" && pwd)
  make_work prozel-decoder-only
  if unshare --mount --propagation private true 2>/dev/null; then
    PROZEL_DECODER_VIEW=hidden unshare --mount --propagation private bash ${PROZEL_TRACE:+-x} "$0" "$src" "$work"
  else
    PROZEL_DECODER_VIEW=cmake bash ${PROZEL_TRACE:+-x} "$0" "$src" "$work"
  fi
  exit $?
fi

src=$1
work=$2
jobs=${PROZEL_JOBS:-$(nproc)}

# The window system's headers, CMake and pkg-config files and link-time
# libraries (a bound /dev/null covers the runtime library a link points to).
hide() {
  local p
  for p in "$@"; do
    if [ -d "$p" ]; then
      mount -t tmpfs -o ro,size=16k prozel-hidden "$p"
    elif [ -e "$p" ]; then
      mount --bind /dev/null "$p"
    fi
  done
}
if [ "$PROZEL_DECODER_VIEW" = hidden ]; then
  hide /usr/include/SDL2 /usr/include/GL /usr/include/X11 /usr/lib/*/cmake/SDL2 /usr/lib/cmake/SDL2 \
    /usr/lib/*/lib{SDL2,GL,GLU,GLX,OpenGL,EGL,X11}.so /usr/lib/*/pkgconfig/{sdl2,gl,glu,glx,opengl,egl,x11}.pc
  for h in SDL2/SDL.h GL/gl.h GL/glu.h X11/Xlib.h; do
    if echo "#include <$h>" | c++ -fsyntax-only -x c++ - 2>/dev/null; then fail "the view still has <$h>"; fi
  done
  # The whole project cannot be configured here.
  if cmake -S "$src" -B "$work/everything" >"$work/everything.log" 2>&1; then
    fail "the whole project configured without SDL2, OpenGL and X11"
  fi
fi

# What a look for the window system leaves in a cache, found or not.
looked_for_window_system() {
  grep -E '^(SDL2_DIR|OPENGL_[A-Za-z_]*|X11_[A-Za-z0-9_]*|GLUT_[A-Za-z_]*):' "$1/CMakeCache.txt"
}

# Standalone, with no other option: only the decoder's targets.
build=$work/build
step configure cmake -S "$src" -B "$build" -DPROZEL_DECODER_ONLY=ON
if looked_for_window_system "$build"; then fail "the decoder-only build looked for the window system"; fi
for v in PROZEL_BUILD_DEMO PROZEL_BUILD_EXAMPLES PROZEL_BUILD_DOC PROZEL_BUILD_TESTS PROZEL_BUILD_TOOLS; do
  grep -q "^$v:BOOL=OFF\$" "$build/CMakeCache.txt" || fail "the decoder-only build has $v on"
done
step targets cmake --build "$build" --target help
grep -q '\.\.\. texture_decoder$' "$work/targets.log" || fail "no target texture_decoder"
for t in prozel prozel_platform prozel_winmain prozel_box teksturowanie prozel-demo doc; do
  if grep -q "\.\.\. $t\$" "$work/targets.log"; then fail "the decoder-only build has the target $t"; fi
done
step build cmake --build "$build" -j"$jobs"
install_build "$build" "$work/prefix"
prefix=$work/prefix
have=$(cd "$prefix" && find . ! -type d | sed 's|^\./||; s|ProzelTargets-[a-z]*\.cmake$|ProzelTargets-CONFIG.cmake|' | sort)
want=$(sort <<EOF
include/Prozel/ProzelVersion.h
include/Prozel/TextureDecoder.h
include/Prozel/load_status.h
$libdir/cmake/Prozel/ProzelConfig.cmake
$libdir/cmake/Prozel/ProzelConfigVersion.cmake
$libdir/cmake/Prozel/ProzelTargets-CONFIG.cmake
$libdir/cmake/Prozel/ProzelTargets.cmake
$libdir/libprozel_texture_decoder.a
$libdir/pkgconfig/prozel-texture-decoder.pc
share/doc/prozel/LICENSE
EOF
)
[ "$have" = "$want" ] || fail "the decoder-only install holds:
$have
instead of:
$want"
# Asking for a configuration of the same folder with the demo is refused.
if cmake -S "$src" -B "$build" -DPROZEL_BUILD_DEMO=ON >"$work/demo.log" 2>&1; then
  fail "the decoder-only build configured with the demo"
fi
grep -q 'turn off PROZEL_BUILD_DEMO' "$work/demo.log" || fail "the refusal does not name PROZEL_BUILD_DEMO"
step reconfigure cmake -S "$src" -B "$build" -DPROZEL_BUILD_DEMO=OFF

# Pictures to read: a bitmap and the same picture as a JPEG.
bmp=$src/demo/tekstura1.bmp
jpg=$work/tekstura1.jpg
cjpeg -outfile "$jpg" "$bmp" || fail "cjpeg could not write $jpg"
# reads TOOL: the tool's answers for the two pictures and a missing file.
reads() {
  local out
  out=$("$1" "$bmp" 2>&1) || fail "$1 did not read the bitmap: $out"
  [ "$out" = "256 x 256" ] || fail "$1 printed '$out' for the bitmap"
  out=$("$1" "$jpg" 2>&1) || fail "$1 did not read the JPEG: $out"
  [ "$out" = "256 x 256" ] || fail "$1 printed '$out' for the JPEG"
  out=$("$1" "$work/missing.bmp" 2>&1) && fail "$1 read a missing file"
  [ "$out" = "not found" ] || fail "$1 printed '$out' for a missing file"
  # Into a file first: under pipefail, grep -q leaving early would fail the
  # pipe whenever ldd was still writing.
  ldd "$1" >"$work/ldd.txt" || fail "ldd $1"
  if grep -E 'lib(SDL2|GL|GLU|GLX|OpenGL|X11|xcb)[-.]' "$work/ldd.txt"; then fail "$1 loads the window system"; fi
  grep -q 'libjpeg\.so' "$work/ldd.txt" || fail "$1 does not load libjpeg"
}

# A program on the install with CMake, with and without naming the
# component; the form library is not there to be found.
mkdir "$work/program"
cp "$src/tests/textures/decoder_tool.cpp" "$work/program/"
cat >"$work/program/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(decoder_program CXX)
find_package(Prozel 1.1 REQUIRED ${PROZEL_FIND})
add_executable(decoder-tool decoder_tool.cpp)
target_link_libraries(decoder-tool PRIVATE Prozel::texture_decoder)
CMAKE
for find in "COMPONENTS;texture_decoder" ""; do
  dir=$work/program-build${find:+-component}
  step "configure-program${find:+-component}" cmake -S "$work/program" -B "$dir" -DCMAKE_PREFIX_PATH="$prefix" \
    -DPROZEL_FIND="$find"
  if looked_for_window_system "$dir"; then fail "the package looked for the window system (find_package $find)"; fi
  step "build-program${find:+-component}" cmake --build "$dir"
  reads "$dir/decoder-tool"
done
if cmake -S "$work/program" -B "$work/program-forms" -DCMAKE_PREFIX_PATH="$prefix" \
  -DPROZEL_FIND="COMPONENTS;texture_decoder;prozel" >"$work/program-forms.log" 2>&1; then
  fail "the decoder-only install offered the form library"
fi

# The same program with pkg-config; the other packages' files are not there.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
pc=$(pkg-config --cflags --libs prozel-texture-decoder) || fail "pkg-config prozel-texture-decoder"
# shellcheck disable=SC2086
step build-pkg-config c++ -o "$work/pkg-tool" "$src/tests/textures/decoder_tool.cpp" $pc
reads "$work/pkg-tool"
for p in prozel prozel-teksturowanie; do
  if pkg-config --exists "$p"; then fail "the decoder-only install has $p.pc"; fi
done

# A parent project that asks for the decoder alone before adding this one.
parent=$work/parent
mkdir "$parent"
cp "$src/tests/textures/decoder_tool.cpp" "$parent/"
cat >"$parent/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Parent LANGUAGES C CXX)
set(PROZEL_DECODER_ONLY ON)
add_subdirectory("$src" prozel)
add_executable(parent decoder_tool.cpp)
target_link_libraries(parent PRIVATE Prozel::texture_decoder)
install(TARGETS parent)
CMAKE
step configure-parent cmake -S "$parent" -B "$parent/build"
if looked_for_window_system "$parent/build"; then fail "the parent's build looked for the window system"; fi
step targets-parent cmake --build "$parent/build" --target help
for t in prozel prozel_platform teksturowanie; do
  if grep -q "\.\.\. $t\$" "$work/targets-parent.log"; then fail "the parent's build has the target $t"; fi
done
step build-parent cmake --build "$parent/build" -j"$jobs" --target parent
reads "$parent/build/parent"
step install-parent cmake --install "$parent/build" --prefix "$work/parent-prefix"
others=$(cd "$work/parent-prefix" && find . ! -type d ! -path ./bin/parent)
[ -z "$others" ] || fail "the parent's install holds Prozel's files: $others"

case $PROZEL_DECODER_VIEW in
  hidden) view="SDL2, OpenGL, GLU and X11 hidden from the compiler, the linker and CMake" ;;
  *) view="SDL2, OpenGL, GLU and X11 present but never looked for (no private mount namespace here)" ;;
esac
echo "decoder only: standalone and as a subdirectory, installed and used with CMake and pkg-config; $view"
