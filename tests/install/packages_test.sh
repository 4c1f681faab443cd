#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Builds the Debian packages as a user would, `cpack -G DEB` in the release
# build (the preset release, built by release_build.sh), and checks them: without dpkg-shlibdeps or file on the
# PATH cpack stops at once, naming the package to install, and writes no
# package; lintian finds no error and no warning; the control files carry a
# Section, a Homepage, a description and a Depends computed from what the files
# load (libsodium23 among them, since the packaged command and library link
# the shared libsodium and C++ runtime); each package, unpacked with
# dpkg-deb -x, holds its part of Debian's split; the unpacked command is
# hardened and verifies the example; and a program outside this project
# builds against the unpacked -dev tree, with the CMake package and with
# upverify.pc, and verifies it too, as does a C program linked statically
# with the C compiler alone. Without apt-get, its simulated installation is
# skipped with a message, and the test exits with 77 (Skipped) once the rest
# has passed.
#
#   packages_test.sh SOURCE_DIR BUILD_DIR WORK_DIR CMAKE CPACK CXX CC PKG_CONFIG
set -euo pipefail

source_dir=$1 build=$2 work=$3 cmake=$4 cpack=$5 cxx=$6 cc=$7 pkg_config=$8
root=$work/root
examples=$source_dir/examples
key=$(cat "$examples/update.pub")
version=$(sed -n 's/^project(upverify VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/support/skip.sh
. "$source_dir/tests/support/skip.sh"
# shellcheck source=tests/install/hardened.sh
. "$source_dir/tests/install/hardened.sh"

for tool in lintian dpkg-deb dpkg-shlibdeps file readelf; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (apt-get install lintian dpkg-dev file binutils)"
done

# shellcheck source=tests/install/example.sh
. "$source_dir/tests/install/example.sh"

rm -rf "$work" && mkdir -p "$work" "$root"
rm -f "$build"/*.deb  # those of an earlier run

# Without a tool the packages need, cpack stops before it builds anything,
# with one message naming the Debian package that brings the tool: the
# machine's programs on a PATH of links that leaves the tool out.
path_without() {  # path_without PROGRAM: a folder of links to every other program on PATH
  local dir=$work/path-without-$1 folder program
  mkdir -p "$dir"
  IFS=: read -ra folders <<<"$PATH"
  for folder in "${folders[@]}"; do
    for program in "$folder"/*; do
      [ -x "$program" ] && [ "${program##*/}" != "$1" ] && [ ! -e "$dir/${program##*/}" ] && ln -s "$program" "$dir/"
    done
  done
  echo "$dir"
}
for tool in dpkg-shlibdeps:dpkg-dev file:file; do
  program=${tool%%:*} package=${tool#*:}
  status=0
  (cd "$build" && PATH=$(path_without "$program") "$cpack" -G DEB) >"$work/cpack-without-$program.log" 2>&1 || status=$?
  said=$(tr -s ' \n' ' ' <"$work/cpack-without-$program.log")
  expected="upverify: the Debian packages need $program, which is not installed: apt-get install $package"
  [ "$status" != 0 ] && [[ $said == *"$expected"* ]] ||
    { cat "$work/cpack-without-$program.log"; fail "cpack without $program (status $status) does not say: $expected"; }
  [ -z "$(ls "$build"/*.deb 2>/dev/null)" ] || fail "cpack without $program wrote $(ls "$build"/*.deb)"
done
echo "ok: without dpkg-shlibdeps or file, cpack stops and names the package to install"

(cd "$build" && "$cpack" -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack -G DEB"; }

arch=$(dpkg --print-architecture)
packages=(upverify libupverify0 libupverify-dev)
for package in "${packages[@]}"; do
  [ -f "$build/${package}_${version}-1_${arch}.deb" ] || fail "no package ${package}_${version}-1_${arch}.deb"
done
debs=("$build"/*.deb)
[ ${#debs[@]} = 3 ] || fail "cpack wrote ${#debs[@]} packages: ${debs[*]}"

# lintian: no error and no warning.
status=0
lintian --fail-on error,warning "${debs[@]}" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[ "$status" = 0 ] || fail "lintian reports an error or a warning (status $status)"
echo "ok: lintian reports no error and no warning"

field() { dpkg-deb -f "$build/${1}_${version}-1_${arch}.deb" "$2"; }
for package in "${packages[@]}"; do
  [ -n "$(field "$package" Section)" ] || fail "$package has no Section"
  [ -n "$(field "$package" Homepage)" ] || fail "$package has no Homepage"
  [ "$(field "$package" Description | wc -l)" -ge 3 ] || fail "$package has no long description"
done
[ "$(field upverify Section)" = utils ] || fail "upverify: Section $(field upverify Section)"
[ "$(field libupverify0 Section)" = libs ] || fail "libupverify0: Section $(field libupverify0 Section)"
[ "$(field libupverify-dev Section)" = libdevel ] || fail "libupverify-dev: Section $(field libupverify-dev Section)"
for package in upverify libupverify0; do
  for dependency in libc6 libsodium23 libstdc++6; do
    field "$package" Depends | tr ',' '\n' | awk '{ print $1 }' | grep -qxF "$dependency" ||
      fail "$package does not depend on $dependency: $(field "$package" Depends)"
  done
done
# What a static link against it needs, with a C compiler alone: libsodium's
# and the C++ runtime's archives (the runtime of the compiler that built it).
cxx_major=$("$cxx" -dumpversion | cut -d. -f1)
for dependency in "libupverify0 (= ${version}-1)" libsodium-dev "libstdc++-${cxx_major}-dev"; do
  field libupverify-dev Depends | tr ',' '\n' | sed 's/^ *//' | grep -qxF "$dependency" ||
    fail "libupverify-dev does not depend on $dependency: $(field libupverify-dev Depends)"
done
# The library's shlibs, which a program linked against it takes its Depends
# from, and its ldconfig trigger (no maintainer script calls ldconfig).
[ "$(dpkg-deb -I "$build/libupverify0_${version}-1_${arch}.deb" shlibs)" = "libupverify 0 libupverify0 (>= ${version}-1)" ] ||
  fail "libupverify0's shlibs: $(dpkg-deb -I "$build/libupverify0_${version}-1_${arch}.deb" shlibs)"
dpkg-deb -I "$build/libupverify0_${version}-1_${arch}.deb" triggers | grep -qx 'activate-noawait ldconfig' ||
  fail "libupverify0 has no ldconfig trigger"
echo "ok: Sections, Homepages, descriptions, Depends, and the library's shlibs and trigger"

# apt takes the packages as the README installs them: their Depends can be
# met from this machine's package lists (simulated, nothing is installed).
if command -v apt-get >/dev/null; then
  apt-get install --simulate --no-install-recommends "${debs[@]}" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get cannot install the packages"; }
  for package in "${packages[@]}"; do
    grep -q "^Inst $package " "$work/apt.log" || fail "apt-get would not install $package: $(cat "$work/apt.log")"
  done
  echo "ok: apt-get installs the three packages (simulated)"
else
  skip_part "whether apt-get would install the packages (apt-get is not installed)"
fi

# Debian's split: each package holds its own files, no two the same.
for package in "${packages[@]}"; do
  dpkg-deb -x "$build/${package}_${version}-1_${arch}.deb" "$root"
  dpkg-deb -c "$build/${package}_${version}-1_${arch}.deb" | awk '{ print $6 }' | grep -v '/$' |
    sed 's|^\./||' >"$work/$package.files"
  grep -qx "usr/share/doc/$package/copyright" "$work/$package.files" || fail "$package has no copyright file"
done
libdir=usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
expect() {  # expect PACKAGE PATH: PATH is in PACKAGE
  grep -qx "$2" "$work/$1.files" || fail "$1 does not hold $2"
}
expect upverify usr/bin/upverify
expect upverify usr/share/man/man1/upverify.1.gz
expect libupverify0 "$libdir/libupverify.so.0"
for file in usr/include/upverify/upverify.hpp "$libdir/libupverify.a" "$libdir/libupverify.so" \
            "$libdir/pkgconfig/upverify.pc" "$libdir/cmake/upverify/upverifyConfig.cmake"; do
  expect libupverify-dev "$file"
done
[ -z "$(sort "$work"/*.files | uniq -d)" ] || fail "files in two packages: $(sort "$work"/*.files | uniq -d)"
! grep -q '^usr/include\|\.a$' "$work/upverify.files" "$work/libupverify0.files" || fail "development files outside -dev"
echo "ok: the command, the library and the development files, each in its package"

# The unpacked command: the shared runtime, hardened, and it verifies.
command=$root/usr/bin/upverify
file "$command" | grep -q 'dynamically linked' || fail "the packaged command: $(file "$command")"
for library in libsodium.so.23 libstdc++.so.6; do
  readelf -d "$command" | grep -q "(NEEDED).*\[$library\]" || fail "the packaged command does not load $library"
done
hardened "$command"
hardened "$(readlink -f "$root/$libdir/libupverify.so.0")"
verifies_example "the packaged command" "$command"
zcat "$root/usr/share/man/man1/upverify.1.gz" | grep -q '^\.TH UPVERIFY 1' || fail "the packaged manual page"

# A program outside this project, against the unpacked -dev tree.
"$cmake" -S "$source_dir/tests/install/consumer" -B "$work/consumer" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
"$cmake" --build "$work/consumer" >/dev/null
verifies_example "a CMake program against libupverify-dev" env LD_LIBRARY_PATH="$root/$libdir" "$work/consumer/consumer"
# shellcheck disable=SC2046
"$cxx" -std=c++23 -o "$work/pc-consumer" "$source_dir/tests/install/consumer/main.cpp" \
  $(PKG_CONFIG_PATH="$root/$libdir/pkgconfig" "$pkg_config" --cflags --libs upverify)
verifies_example "a pkg-config program against libupverify-dev" env LD_LIBRARY_PATH="$root/$libdir" "$work/pc-consumer"
# A C program linked fully statically against the -dev tree with the C
# compiler alone, as upverify.pc's private requirements say.
# shellcheck disable=SC2046
"$cc" -std=c11 -static -o "$work/c-static-consumer" "$source_dir/tests/install/consumer/main.c" \
  $(PKG_CONFIG_PATH="$root/$libdir/pkgconfig" "$pkg_config" --static --cflags --libs upverify)
file "$work/c-static-consumer" | grep -q 'statically linked' || fail "the C program: $(file "$work/c-static-consumer")"
verifies_example "a static C program against libupverify-dev" "$work/c-static-consumer"
finish_skips
