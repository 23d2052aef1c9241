#!/usr/bin/env bash
# Installs the Debian packages the project needs that are missing.
#   scripts/deps.sh run    what building and running the demo needs
#   scripts/deps.sh test   that, and what the tests, fuzzing and benchmarks need
set -euo pipefail

run_pkgs=(build-essential cmake pkg-config libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
          libjpeg-dev libx11-dev xfonts-base)
test_pkgs=(libgtest-dev xvfb openbox xdotool x11-utils libxtst-dev zlib1g-dev clang libclang-rt-14-dev
           libstb-dev libjpeg-turbo-progs locales valgrind libxrandr-dev
           g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix wine wine64 googletest)

pkgs=("${run_pkgs[@]}")
[ "${1:-run}" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The number formatting tests read a Polish locale when it is there.
if [ "${1:-run}" = test ] && ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    "${sudo[@]}" sed -i 's/^# *\(pl_PL.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^pl_PL.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null 2>&1 || true
  fi
fi
