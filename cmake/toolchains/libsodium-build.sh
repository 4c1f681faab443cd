#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# libsodium built from Debian's own source for a target Debian ships no
# build of it for (Windows, WebAssembly): the source that
# cmake/toolchains/debian-source.sh unpacks into DIR/src, configured by its
# autotools for HOST and installed, the static library alone, into
# DIR/prefix, which then holds include/sodium*, lib/libsodium.a and
# lib/pkgconfig/libsodium.pc.
#
#   libsodium-build.sh DIR HOST [CONFIGURE_ARGUMENT...]
#   e.g. libsodium-build.sh build/cross-windows/libsodium x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc
#
# The configure arguments follow the ones given here; variables among them
# (CC=..., AR=..., CFLAGS=...) are the target's tools and flags. A prefix
# built from the same source, for the same host, with the same arguments is
# left as it is; anything else builds it again. The build runs as many jobs
# as the processors this process may use.
set -euo pipefail

dir=$(realpath -m "$1") host=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
"$here/debian-source.sh" libsodium "$dir"

src=$dir/src prefix=$dir/prefix build=$dir/build
stamp=$prefix/.upverify-libsodium
want="$(cat "$src/.upverify-debian-source") $host $*"
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && exit 0

# The Debian source carries no configure script: autotools make it, once
# for the unpacked source (autogen.sh would fetch newer config.guess and
# config.sub from the network; autoreconf alone installs the system's).
if [ ! -x "$src/configure" ]; then
  (cd "$src" && autoreconf -fi >"$dir/autoreconf.log" 2>&1) || { cat "$dir/autoreconf.log" >&2; exit 1; }
fi

rm -rf "$build" "$prefix" && mkdir -p "$build"
log=$dir/build.log
# Static only, and without its tests' programs: the library is all a build
# of upverify links.
if ! (cd "$build" &&
  "$src/configure" --host="$host" --prefix="$prefix" --disable-shared --enable-static \
    --disable-dependency-tracking "$@" &&
  make -j"$(nproc)" -C src/libsodium install &&
  make install-pkgconfigDATA) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "libsodium-build.sh: building libsodium for $host failed; the whole log is $log" >&2
  exit 1
fi
rm -rf "$build"
echo "$want" >"$stamp"
