#!/usr/bin/env bash
# The Debian package on a bare Debian 12, as piuparts checks one: a minimal
# root (debootstrap minbase) gets the package alone, installed by apt without
# its recommendations and with no X server; the demo in it, against an X
# server outside it (the test's own Xvfb, whose abstract socket the root
# reaches as a container or `ssh -X` would), must draw its textured cube. Then
# the package and what it pulled in are purged, and the root must hold no
# file it did not hold before.
#   bare_root_test.sh DEB BUILD_DIR
# Needs root (for chroot); says why and passes where the root cannot be made.
set -euo pipefail
. "$(dirname "$0")/../support/shell.sh"
cd "$(dirname "$0")/../.."
deb=$(realpath "$1")
build=$(cd "$2" && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "-- bare Debian root skipped: not root"
  exit 0
fi
if ! command -v debootstrap >/dev/null || ! command -v unshare >/dev/null; then
  echo "-- bare Debian root skipped: debootstrap or unshare is not installed (scripts/deps.sh test installs them)"
  exit 0
fi
make_work prozel-bare-root
root=$work/root
# Nothing mounted in the root outlives its own namespace; still, never cross
# into another file system when removing it.
trap 'rm -rf --one-file-system "$work"' EXIT

# The mirror this machine's apt reaches (the first Debian one it names).
mirror=${PROZEL_DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
  mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^URIs: *\([^ ]*\).*/\1/p' | grep -v security | head -1)
  [ -n "$mirror" ] || mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) bookworm .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -1)
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
fi
echo "-- a minimal Debian 12 root from $mirror"
mkdir -p "$build/debootstrap-cache"
if ! debootstrap --variant=minbase --cache-dir="$build/debootstrap-cache" bookworm "$root" "$mirror" \
  >"$work/debootstrap.log" 2>&1; then
  tail -5 "$work/debootstrap.log"
  echo "-- bare Debian root skipped: debootstrap could not make the root (above)"
  exit 0
fi
# On a Debian 12 host the root takes its updates from where the host does,
# so that the libraries the package was linked against are there.
if grep -qx 'VERSION_CODENAME=bookworm' /etc/os-release 2>/dev/null && ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
  rm -f "$root/etc/apt/sources.list"
  cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/"
fi
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive LC_ALL=C "$@"; }
in_root apt-get update -qq >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get update in the root"; }

# What a root holds, less apt's and dpkg's own records, logs and caches, and
# the home folders, where running the demo leaves the user's own caches.
snapshot() {
  in_root find / -xdev \( -path /proc -o -path /dev -o -path /run -o -path /tmp -o -path /var/cache \
    -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log -o -path /root -o -path /home \) -prune -o -print | sort
}
snapshot >"$work/before"

cp "$deb" "$root/tmp/"
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install of the package alone in the root"; }
for x in Xvfb Xorg Xwayland; do
  [ ! -e "$root/usr/bin/$x" ] || fail "the package pulled in an X server ($x), which would hide what it lacks"
done

# The demo as the root runs it, with its own /proc (it finds its data from
# its own path), in the test harness's place for the installed program.
cat >"$work/demo-in-root.sh" <<EOF
#!/bin/sh
exec unshare --mount --propagation private sh -c 'mount -t proc proc "\$0/proc" && exec chroot "\$0" /usr/bin/prozel-demo "\$@"' "$root" "\$@"
EOF
chmod +x "$work/demo-in-root.sh"
PROZEL_INSTALLED_DEMO=$work/demo-in-root.sh tests/run-with-x.sh \
  ctest --test-dir "$build" -R '^InstalledDemo\.FromAnEmptyFolder' --no-tests=error --output-on-failure ||
  fail "the demo installed alone in a bare root does not draw its cube"

in_root apt-get purge -y -qq --autoremove prozel-demo >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get purge --autoremove in the root"; }
snapshot >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[ -z "$left" ] || fail "purged, the package and its dependencies left: $(head -20 <<<"$left")"
[ "$failed" -eq 0 ] && echo "bare root: the package alone draws a frame there and leaves nothing when purged"
exit "$failed"
