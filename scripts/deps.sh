#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs that are missing, with
# apt-get (through sudo when not run as root), and the Polish locale the
# tests read. Prints what it installs and why; silent when nothing is missing.
#   scripts/deps.sh run    what building and running the demo needs
#   scripts/deps.sh test   that, and what the tests, fuzzing and benchmarks need
set -euo pipefail
what=${1:-run}
case $what in run | test) ;; *) echo "usage: $0 run|test" >&2; exit 2 ;; esac

# package:why, one a line.
run_pkgs=(
  "build-essential:the C and C++ compilers and make"
  "cmake:the build"
  "libsdl2-dev:windows, input and the message loop"
  "libgl-dev:OpenGL headers and library"
  "libglu1-mesa-dev:GLU (gluLookAt, gluBuild2DMipmaps)"
  "libgl1-mesa-dri:Mesa's software renderer, for machines without a GPU driver"
  "libjpeg-dev:JPEG textures (libjpeg-turbo)"
  "libx11-dev:the window manager hints the platform layer sets through Xlib"
  "xfonts-base:fonts for the message boxes"
  "doxygen:the HTML reference of the headers, installed with the guide"
  "libdecor-0-plugin-1-cairo:the title bar on Wayland compositors that draw none"
  "zenity:the boxes on Wayland without X"
)
test_pkgs=(
  "libgtest-dev:the tests (GoogleTest)"
  "xvfb:a private X server for the GL and end-to-end tests"
  "openbox:a real window manager for the end-to-end tests"
  "xdotool:keys and clicks sent by the shell tests"
  "strace:the check that a texture named after a device is never opened"
  "x11-utils:xprop and xwininfo, to see windows from the shell tests"
  "libxtst-dev:XTest input from the test harness"
  "zlib1g-dev:PNG screenshots from the test harness"
  "clang:the fuzz targets (libFuzzer)"
  "libclang-rt-14-dev:libFuzzer and the sanitizer runtimes for clang"
  "libstb-dev:stb_image and stb_image_write: PNG files in the tests, the texture benchmark's reference"
  "libjpeg-turbo-progs:djpeg, the texture benchmark's reference decoder"
  "locales:locale-gen, for the Polish locale below"
  "valgrind:memcheck runs of the demo"
  "pkg-config:the outside example built with pkg-config against an install"
  "desktop-file-utils:desktop-file-validate, for the demo's desktop entry"
  "clang-format:the formatting check"
  "libxrandr-dev:desktop size changes (xrandr) in the platform's tests"
  "g++-mingw-w64-x86-64:the Windows cross build (MinGW-w64)"
  "g++-mingw-w64-x86-64-posix:MinGW-w64 with POSIX threads, for std::thread in the Windows build"
  "wine:running the Windows build's tests"
  "wine64:64-bit Wine"
  "googletest:GoogleTest's sources, built for Windows by the cross build"
  "icoutils:wrestool, to read the icon, version and manifest back from the .exe"
  "file:the file kinds CPack needs to find the Debian package's dependencies"
  "lintian:checking the Debian package"
  "unzip:unpacking the Windows zip in its test"
  "debootstrap:a minimal Debian root, where the Debian package is installed alone and run"
  "weston:a Wayland compositor for the demo's test without X"
)

pkgs=("${run_pkgs[@]}")
[ "$what" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for entry in "${pkgs[@]}"; do
  p=${entry%%:*}
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
  missing+=("$p")
  echo "deps.sh: installing $p: ${entry#*:}"
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The number formatting tests check the decimal comma of pl_PL.UTF-8, the
# locale a Polish desktop runs the program in; Debian ships it only as a
# line to uncomment in /etc/locale.gen.
if [ "$what" = test ] && ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    echo "deps.sh: generating the locale pl_PL.UTF-8 for the number formatting tests"
    "${sudo[@]}" sed -i 's/^# *\(pl_PL.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null 2>&1 || true
  fi
fi
