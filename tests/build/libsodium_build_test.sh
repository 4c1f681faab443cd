#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# cmake/toolchains/libsodium-build.sh, over a stand-in for Debian's source
# whose configure records what it was given and whose make installs a
# pkg-config file: the caller's CFLAGS, CPPFLAGS, LDFLAGS and CC never reach
# configure (they would replace libsodium's -O2: a release build exports
# CFLAGS for its own sources); without CFLAGS among the arguments the
# library gets -O2, with them the arguments' flags, each with the build
# folder mapped to "libsodium"; a second call with the same arguments
# builds nothing; with UPVERIFY_LIBSODIUM_CACHE two build folders share one
# build, each with a copy whose pkg-config file names that folder.
#
#   libsodium_build_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$1
scratch=$2
script=$source_dir/cmake/toolchains/libsodium-build.sh
fail() { echo "FAILED: $*" >&2; exit 1; }

version=$(dpkg-query -W -f='${source:Version}' libsodium-dev 2>/dev/null || true)
[ -n "$version" ] || { echo "skipped: libsodium-dev is not installed"; exit 77; }
rm -rf "$scratch" && mkdir -p "$scratch"
unset UPVERIFY_LIBSODIUM_CACHE  # a shared folder of the caller's is used only where the test names one

# source ROOT: the stand-in source in ROOT/src, as debian-source.sh leaves it.
source() {
  mkdir -p "$1/src"
  echo "libsodium $version" >"$1/src/.upverify-debian-source"
  cat >"$1/src/configure" <<'EOF'
#!/usr/bin/env bash
# Records its arguments and the flags it found in its environment, one a
# line, and writes the Makefiles the build runs.
set -euo pipefail
{ printf 'arg %s\n' "$@"; printf 'env CFLAGS=%s CPPFLAGS=%s LDFLAGS=%s CC=%s\n' \
    "${CFLAGS-unset}" "${CPPFLAGS-unset}" "${LDFLAGS-unset}" "${CC-unset}"; } >>"$(dirname "$0")/../configured"
for argument; do [[ $argument == --prefix=* ]] && prefix=${argument#--prefix=}; done
mkdir -p src/libsodium
printf 'install:\n\tmkdir -p %s/lib/pkgconfig %s/include\n' "$prefix" "$prefix" >src/libsodium/Makefile
printf 'install-pkgconfigDATA:\n\tprintf "prefix=%s\\nlibdir=$${prefix}/lib\\n" >%s/lib/pkgconfig/libsodium.pc\n' \
  "$prefix" "$prefix" >Makefile
EOF
  chmod +x "$1/src/configure"
}

# Alone: the caller's flags stay out, -O2 with the folder's map goes in.
source "$scratch/a"
CFLAGS=-O0 CPPFLAGS=-DDECOY LDFLAGS=-Wl,--decoy CC=decoy-cc \
  "$script" "$scratch/a" x86_64-w64-mingw32 CC=target-cc >"$scratch/a.log" 2>&1 || { cat "$scratch/a.log"; fail "the build in a"; }
configured=$scratch/a/configured
grep -qx 'env CFLAGS=unset CPPFLAGS=unset LDFLAGS=unset CC=unset' "$configured" ||
  fail "configure saw the caller's flags: $(grep '^env' "$configured")"
grep -qx "arg CFLAGS=-O2 -ffile-prefix-map=$scratch/a=libsodium -ffile-prefix-map=$scratch/a/src=libsodium/src" "$configured" ||
  fail "configure was not given -O2 and the folder's map: $(grep '^arg CFLAGS' "$configured" || echo no CFLAGS)"
grep -qx 'arg CC=target-cc' "$configured" || fail "configure was not given the target's compiler"
"$script" "$scratch/a" x86_64-w64-mingw32 CC=target-cc >/dev/null 2>&1 || fail "the second call in a"
[ "$(grep -c '^arg --host' "$configured")" = 1 ] || fail "the same arguments configured again"

# The arguments' own flags.
source "$scratch/b"
"$script" "$scratch/b" wasm32-unknown-emscripten CFLAGS=-O3 >/dev/null 2>&1 || fail "the build in b"
grep -qx "arg CFLAGS=-O3 -ffile-prefix-map=$scratch/b=libsodium -ffile-prefix-map=$scratch/b/src=libsodium/src" "$scratch/b/configured" ||
  fail "configure was not given the arguments' flags: $(grep '^arg CFLAGS' "$scratch/b/configured")"

# Shared: the first call builds in the shared folder from its one source,
# the second only copies that build.
cache=$scratch/shared
source "$cache"
for dir in c d; do
  UPVERIFY_LIBSODIUM_CACHE=$cache "$script" "$scratch/$dir" x86_64-w64-mingw32 CC=target-cc >"$scratch/$dir.log" 2>&1 ||
    { cat "$scratch/$dir.log"; fail "the shared build for $dir"; }
  pc=$scratch/$dir/prefix/lib/pkgconfig/libsodium.pc
  [ "$(sed -n 's/^prefix=//p' "$pc")" = "$scratch/$dir/prefix" ] || fail "$dir's pkg-config file: $(cat "$pc")"
done
[ "$(grep -c '^arg --host' "$cache/configured")" = 1 ] || fail "the shared build was configured more than once"
echo "ok: the caller's flags stay out; -O2 or the arguments' flags, with the folders mapped; built once, shared"
