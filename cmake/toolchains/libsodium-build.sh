#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# libsodium built from Debian's own source for a target Debian ships no
# build of it for (Windows, WebAssembly): the source that
# cmake/toolchains/debian-source.sh unpacks, configured by its autotools for
# HOST and installed, the static library alone, into DIR/prefix, which then
# holds include/sodium*, lib/libsodium.a and lib/pkgconfig/libsodium.pc.
#
#   libsodium-build.sh DIR HOST [CONFIGURE_ARGUMENT...]
#   e.g. libsodium-build.sh build/cross-windows/libsodium x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc
#
# The configure arguments follow the ones given here; variables among them
# (CC=..., AR=..., CFLAGS=...) are the target's tools and flags, and only
# those: the caller's CFLAGS, CPPFLAGS, LDFLAGS and compilers are not used
# (configure would take up CFLAGS in place of its own -O2, and a build
# configured with CFLAGS for its own sources, as the release's are, would
# get a libsodium without optimisation). Without CFLAGS among the
# arguments, the library is built with -O2. The build's folder is mapped to
# "libsodium" (the source to "libsodium/src") in what the compiler records,
# so the library does not depend on where it was built.
#
# A prefix built from the same source, for the same host, with the same
# arguments is left as it is; anything else builds it again. Where
# UPVERIFY_LIBSODIUM_CACHE names a folder, the library is built there once
# for each source, host and arguments, under a lock, and copied into
# DIR/prefix: the suite's workflows and the release's builds, which build
# the same library for Windows and for wasm32 several times over, share one
# build of each. The build runs as many jobs as the processors this process
# may use.
set -euo pipefail

dir=$(realpath -m "$1") host=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS CC CXX CPP AR RANLIB

# The arguments, with the build's own flags where the caller gave none.
args=("$@")
have_cflags=0
for argument in "${args[@]}"; do
  [[ $argument == CFLAGS=* ]] && have_cflags=1
done
[ "$have_cflags" = 1 ] || args+=("CFLAGS=-O2")

# source DIR: Debian's source in DIR/src, with the configure script that
# autotools make from it (the Debian source carries none; autogen.sh would
# fetch newer config.guess and config.sub from the network, autoreconf
# alone installs the system's).
source() {
  "$here/debian-source.sh" libsodium "$1"
  if [ ! -x "$1/src/configure" ]; then
    (cd "$1/src" && autoreconf -fi >"$1/autoreconf.log" 2>&1) || { cat "$1/autoreconf.log" >&2; return 1; }
  fi
}

# build ROOT SRC: the library built in ROOT/build from SRC, installed into
# ROOT/prefix, unless ROOT/prefix already holds it.
build() {
  local root=$1 src=$2 prefix=$1/prefix build=$1/build
  local stamp=$prefix/.upverify-libsodium
  local want configure_args=()
  want="$(cat "$src/.upverify-debian-source") $host ${args[*]}"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return 0
  for argument in "${args[@]}"; do
    [[ $argument == CFLAGS=* ]] && argument+=" -ffile-prefix-map=$root=libsodium -ffile-prefix-map=$src=libsodium/src"
    configure_args+=("$argument")
  done
  rm -rf "$build" "$prefix" && mkdir -p "$build"
  local log=$root/build.log
  # Static only, and without its tests' programs: the library is all a
  # build of upverify links.
  if ! (cd "$build" &&
    "$src/configure" --host="$host" --prefix="$prefix" --disable-shared --enable-static \
      --disable-dependency-tracking "${configure_args[@]}" &&
    make -j"$(nproc)" -C src/libsodium install &&
    make install-pkgconfigDATA) >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "libsodium-build.sh: building libsodium for $host failed; the whole log is $log" >&2
    return 1
  fi
  rm -rf "$build"
  echo "$want" >"$stamp"
}

if [ -z "${UPVERIFY_LIBSODIUM_CACHE:-}" ]; then
  source "$dir"
  build "$dir" "$dir/src"
  exit
fi

# The shared build: the source once, in the shared folder's src/, under
# its lock; the build in a folder for each host and arguments, under that
# folder's lock; then a copy into DIR, its pkg-config file pointing there.
cache=$(realpath -m "$UPVERIFY_LIBSODIUM_CACHE")
mkdir -p "$cache"
exec {lock}>"$cache/src.lock"
flock "$lock"
source "$cache"
exec {lock}>&-
key=$(printf '%s\0' "$host" "${args[@]}" | sha256sum | cut -c1-16)
root=$cache/$host-$key
mkdir -p "$root"
exec {lock}>"$root.lock"
flock "$lock"
build "$root" "$cache/src"
want=$(cat "$root/prefix/.upverify-libsodium")
if ! { [ -f "$dir/prefix/.upverify-libsodium" ] && [ "$(cat "$dir/prefix/.upverify-libsodium")" = "$want" ]; }; then
  rm -rf "$dir/prefix" && mkdir -p "$dir"
  cp -a "$root/prefix" "$dir/prefix"
  sed -i "s|^prefix=.*|prefix=$dir/prefix|" "$dir/prefix/lib/pkgconfig/libsodium.pc"
fi
