#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# A sysroot with libsodium for a foreign architecture, for a cross build:
# Debian's libsodium-dev:ARCH and libsodium23:ARCH, downloaded (not
# installed: installing them side by side with multiarch fails whenever the
# mirror's foreign C library lags the host's) and unpacked into DIR, which
# then holds usr/include/sodium* and usr/lib/TRIPLE/libsodium.{a,so*} with
# its pkg-config file. Nothing installed is touched: the architecture is
# added to dpkg's list (with `apt-get update`) only when apt does not know it
# yet. A DIR that already holds the packages is left as it is.
#
#   sysroot.sh ARCH DIR        e.g. sysroot.sh arm64 build/cross-arm64/sysroot
set -euo pipefail

arch=$1 dir=$2
packages=(libsodium-dev libsodium23)
stamp=$dir/.upverify-sysroot
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$arch ${packages[*]}" ] && exit 0
# Builds that configure at the same time (tests/run-all runs workflows side
# by side) change dpkg's and apt's lists one after the other.
exec 9>"${TMPDIR:-/tmp}/upverify-sysroot.lock"
flock 9

if ! dpkg --print-foreign-architectures | grep -qx "$arch" && [ "$arch" != "$(dpkg --print-architecture)" ]; then
  dpkg --add-architecture "$arch"
fi
if ! apt-cache show "libsodium23:$arch" >/dev/null 2>&1; then
  apt-get update -qq
fi

rm -rf "$dir" && mkdir -p "$dir/debs"
(cd "$dir/debs" && apt-get download -qq "${packages[@]/%/:$arch}")
for deb in "$dir"/debs/*.deb; do
  dpkg-deb -x "$deb" "$dir"
done
rm -rf "$dir/debs"
echo "$arch ${packages[*]}" >"$stamp"
