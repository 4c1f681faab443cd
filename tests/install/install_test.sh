#!/usr/bin/env bash
# Builds this project as a user would (Release, no tests), installs it into a
# fresh prefix, and checks what the prefix offers: the command, each public
# header on its own, and the library through the CMake package (shared and
# static) and through upverify.pc (shared, and a static link with --static).
#
#   install_test.sh SOURCE_DIR WORK_DIR CMAKE CXX PKG_CONFIG
set -euo pipefail

source_dir=$1 work=$2 cmake=$3 cxx=$4 pkg_config=$5
build=$work/build prefix=$work/prefix
examples=$source_dir/examples
key=$(cat "$examples/update.pub")

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs a verifier on the shipped example: it must exit 0 in silence, and 1
# with the failure line when given the wrong data file.
verifies_example() {
  local what=$1; shift
  local out err status
  out=$("$@" "$key" "$examples/update.bin" "$examples/update.bin.sig" 2>"$work/stderr") || fail "$what: the example does not verify: $(cat "$work/stderr")"
  err=$(cat "$work/stderr")
  [ -z "$out$err" ] || fail "$what: output on success: $out$err"
  status=0
  "$@" "$key" "$examples/update.bin.minisig" "$examples/update.bin.sig" >/dev/null 2>"$work/stderr" || status=$?
  [ "$status" = 1 ] || fail "$what: exit status $status for the wrong data file"
  [ "$(cat "$work/stderr")" = "Error: InvalidSignature" ] || fail "$what: failure line: $(cat "$work/stderr")"
  echo "ok: $what"
}

needs() {  # needs FILE LIBRARY: whether FILE's dynamic section asks for LIBRARY
  local section
  section=$(readelf -d "$1")
  grep -q "(NEEDED).*\[$2" <<<"$section"
}

mkdir -p "$work"
rm -rf "$prefix" "$work"/consumer-* "$work"/headers "$work"/pc-*

"$cmake" --fresh -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DUPVERIFY_TESTS=OFF \
  -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
"$cmake" --build "$build" >/dev/null
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for file in bin/upverify lib/libupverify.a lib/libupverify.so lib/libupverify.so.0 \
            lib/cmake/upverify/upverifyConfig.cmake lib/cmake/upverify/upverifyConfigVersion.cmake \
            lib/pkgconfig/upverify.pc share/man/man1/upverify.1 include/upverify/upverify.hpp; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done

# The installed command: the C++ runtime and the library linked in.
verifies_example "installed upverify" "$prefix/bin/upverify"
! needs "$prefix/bin/upverify" libupverify || fail "upverify loads libupverify.so"
! needs "$prefix/bin/upverify" libstdc++ || fail "upverify loads libstdc++.so"

# Every public header compiles on its own, with only the installed include
# directory.
mkdir -p "$work/headers"
for header in "$prefix"/include/upverify/*.hpp; do
  name=$(basename "$header")
  echo "#include <upverify/$name>" > "$work/headers/$name.cpp"
  "$cxx" -std=c++23 -fsyntax-only -I"$prefix/include" "$work/headers/$name.cpp" || fail "$name does not compile alone"
done
echo "ok: each header compiles alone"

# The CMake package: upverify::upverify is the shared library by default, the
# static one on request.
consumer() {  # consumer NAME CMAKE_ARGS...
  local name=$1; shift
  "$cmake" -S "$source_dir/tests/install/consumer" -B "$work/consumer-$name" -G Ninja \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
  "$cmake" --build "$work/consumer-$name" >/dev/null
}
consumer shared
needs "$work/consumer-shared/consumer" libupverify.so.0 || fail "the CMake consumer does not load libupverify.so.0"
verifies_example "CMake package, shared" "$work/consumer-shared/consumer"
consumer static -DUPVERIFY_USE_STATIC_LIBS=ON
! needs "$work/consumer-static/consumer" libupverify || fail "the static CMake consumer loads libupverify.so"
verifies_example "CMake package, static" "$work/consumer-static/consumer"

# upverify.pc: the shared library, then a static link of everything.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
"$cxx" -std=c++23 -o "$work/pc-shared" "$source_dir/tests/install/consumer/main.cpp" \
  $("$pkg_config" --cflags --libs upverify)
verifies_example "pkg-config, shared" env LD_LIBRARY_PATH="$prefix/lib" "$work/pc-shared"
# shellcheck disable=SC2046
"$cxx" -std=c++23 -static -o "$work/pc-static" "$source_dir/tests/install/consumer/main.cpp" \
  $("$pkg_config" --static --cflags --libs upverify)
verifies_example "pkg-config --static" "$work/pc-static"
