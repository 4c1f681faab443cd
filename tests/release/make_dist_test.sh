#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# release/make-dist, run twice on the commit checked out in SOURCE_DIR, each
# time in a clone of its own (another folder), one after the other (another
# time), with another umask, locale and time zone, the second with a
# caller's environment that would change every build that let it in
# (compiler and linker flags, compilers, CMake's variables, decoy compilers
# first on PATH, a SOURCE_DATE_EPOCH of its own, a git configuration in its
# home), and a password-less key made here. Then: both runs wrote the same
# artifacts, byte for byte, and printed the id of the key they signed with,
# as minisign.pub names it; SHA256SUMS lists each artifact and its sums
# hold; the built upverify verifies SHA256SUMS with the key and refuses a
# changed copy, and the trusted comment names the version and the commit;
# the lines of docs/releasing.md, as written but for the version and key
# they say to fill in, check a download, make the command executable, and
# refuse a changed command and an older release signed by the same key; both
# commands are fully static and stripped, the x86-64 one verifies the
# example in an empty environment and the aarch64 one under qemu-aarch64
# with no C library to load; the Windows zip holds exactly its files, and
# its command verifies the example under Wine with no DLL but the system's;
# the JavaScript package installs with npm offline and verifies the example.
# The source tarball is checked by make_dist_source_test.sh, once this test
# has made it. Uncommitted changes in SOURCE_DIR are not tested: make-dist
# makes the artifacts from the commit alone.
#
#   make_dist_test.sh SOURCE_DIR UPVERIFY WORK_DIR
set -euo pipefail

source_dir=$1 upverify=$(realpath "$2") work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "skipped: $*"; exit 77; }

git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "not a git checkout"
for tool in minisign:minisign qemu-aarch64:qemu-user aarch64-linux-gnu-g++:g++-aarch64-linux-gnu \
  x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix wine:wine \
  emcc:emscripten node:nodejs npm:npm; do
  command -v "${tool%%:*}" >/dev/null || skip "${tool%%:*} is not installed (apt-get install ${tool#*:})"
done
commit=$(git -C "$source_dir" rev-parse HEAD)
version=$(git -C "$source_dir" show HEAD:CMakeLists.txt | sed -n 's/^project(upverify VERSION \([0-9.]*\) .*/\1/p')
name=upverify-$version
[ -z "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ] ||
  echo "note: testing commit $commit; the uncommitted changes in $source_dir are not part of it"

rm -rf "$work" && mkdir -p "$work/home"
# Both runs take libsodium for Windows and wasm32 from one build of each
# (the caller's shared folder, else one here): it is built with its own
# flags and folders mapped whatever the environment, and the rest of each
# run builds everything again.
export UPVERIFY_LIBSODIUM_CACHE=${UPVERIFY_LIBSODIUM_CACHE:-$work/libsodium}
HOME=$work/home minisign -G -W -p "$work/minisign.pub" -s "$work/minisign.key" >/dev/null
key=$(base64 -w0 "$work/minisign.pub")
examples=$source_dir/examples

# The two runs; the second's caller has compilers first on its PATH that
# fail, and an environment that each build would take up if it could.
mkdir -p "$work/decoys"
printf '[core]\n\tautocrlf = true\n' >"$work/home/.gitconfig"  # git archive would write CRLF line ends
for compiler in cc c++ gcc g++ aarch64-linux-gnu-gcc aarch64-linux-gnu-g++ x86_64-w64-mingw32-gcc x86_64-w64-mingw32-g++ ld; do
  printf '#!/bin/sh\necho "a decoy %s ran" >&2\nexit 1\n' "$compiler" >"$work/decoys/$compiler"
  chmod +x "$work/decoys/$compiler"
done
polluted=(PATH="$work/decoys:$PATH" LDFLAGS=-Wl,--build-id=md5 CFLAGS=-O0 CXXFLAGS=-O0 CPPFLAGS=-DUPVERIFY_DECOY
  CC=gcc CXX=g++ CMAKE_BUILD_TYPE=Debug CMAKE_GENERATOR="Unix Makefiles" CMAKE_TOOLCHAIN_FILE=/nonexistent.cmake
  CMAKE_C_FLAGS=-O0 CMAKE_CXX_FLAGS=-O0 SOURCE_DATE_EPOCH=1 HOME="$work/home")
make_dist() {  # make_dist DIR UMASK LOCALE TZ [VARIABLE=VALUE...]
  local dir=$1 mask=$2 locale=$3 zone=$4
  shift 4
  git clone -q "$source_dir" "$work/$dir"
  git -C "$work/$dir" checkout -q --detach "$commit"
  (cd "$work/$dir" && umask "$mask" && env LANG="$locale" LC_ALL="$locale" TZ="$zone" "$@" \
    release/make-dist --key "$work/minisign.key") >"$work/$dir.log" 2>&1 || { cat "$work/$dir.log"; fail "release/make-dist in $dir"; }
}
make_dist a 022 C UTC
make_dist b 077 C.UTF-8 Pacific/Kiritimati "${polluted[@]}"
dist=$work/a/dist

artifacts=("$name-aarch64-linux" "$name-x86_64-linux" "$name-x86_64-windows.zip" "$name.tar.gz" "$name.tgz"
  "libupverify-dev_${version}-1_amd64.deb" "libupverify0_${version}-1_amd64.deb" "upverify_${version}-1_amd64.deb")
expected=$(printf '%s\n' "${artifacts[@]}" SHA256SUMS SHA256SUMS.minisig SHA256SUMS.sig | sort)
for run in a b; do
  [ "$(ls "$work/$run/dist" | sort)" = "$expected" ] || fail "run $run wrote: $(ls "$work/$run/dist" | tr '\n' ' ')"
done
for file in $expected; do
  cmp -s "$dist/$file" "$work/b/dist/$file" || fail "$file differs between the two runs"
done
echo "ok: two runs wrote the same $(wc -w <<<"$expected") files, byte for byte, the second in a polluted environment"
key_id=$(sed -n 's/^untrusted comment: minisign public key //p' "$work/minisign.pub")
for run in a b; do
  grep -qxF "make-dist: signed SHA256SUMS with the key whose id is $key_id" "$work/$run.log" ||
    { cat "$work/$run.log"; fail "make-dist in $run does not print the key id $key_id"; }
done
echo "ok: make-dist prints the id of the key it signed with, $key_id"

# The sums, and the signature over them.
[ "$(awk '{ print $2 }' "$dist/SHA256SUMS")" = "$(printf '%s\n' "${artifacts[@]}" | sort)" ] ||
  fail "SHA256SUMS lists: $(awk '{ print $2 }' "$dist/SHA256SUMS" | tr '\n' ' ')"
(cd "$dist" && sha256sum --strict -c SHA256SUMS >/dev/null) || fail "sha256sum -c SHA256SUMS"
out=$("$upverify" "$key" "$dist/SHA256SUMS" "$dist/SHA256SUMS.sig" 2>&1) || fail "SHA256SUMS does not verify: $out"
[ -z "$out" ] || fail "upverify wrote: $out"
sed 's/^\([0-9a-f]\)/0\1/' "$dist/SHA256SUMS" >"$work/SHA256SUMS.changed"
out=$("$upverify" "$key" "$work/SHA256SUMS.changed" "$dist/SHA256SUMS.sig" 2>&1) && fail "a changed SHA256SUMS verifies"
[ "$out" = "Error: InvalidSignature" ] || fail "a changed SHA256SUMS gives: $out"
comment=$(sed -n 's/^trusted comment: //p' "$dist/SHA256SUMS.minisig")
[ "$comment" = "upverify $version commit $commit" ] || fail "the trusted comment is: $comment"
echo "ok: the sums hold and upverify verifies SHA256SUMS, signed \"$comment\""

# docs/releasing.md's lines, as written but for the two values they say to
# fill in (the version meant and the owners' key line), on a download of the
# x86-64 command and the sums: the command comes without its executable bit,
# as a browser saves it. They pass and make it executable; they fail on a
# changed command and on an older release signed by the same key.
awk '/^```sh check=download$/ { on = 1; next } /^```$/ { on = 0 } on' "$work/a/docs/releasing.md" >"$work/check-download.doc"
[ -s "$work/check-download.doc" ] || fail "docs/releasing.md has no block check=download"
key_line=$(sed -n 2p "$work/minisign.pub")
sed -e "s|^version=[^ ]*|version=$version|" -e "s|^key=[^ ]*|key=$key_line|" "$work/check-download.doc" >"$work/check-download"
grep -qx "version=$version .*" "$work/check-download" && grep -qxF "key=$key_line" <(sed 's/ .*//' "$work/check-download") ||
  fail "docs/releasing.md's lines set no version= and key= to fill in"
download() {  # download SIG: the command and the sums, with SIG as SHA256SUMS.sig
  rm -rf "$work/download" && mkdir -p "$work/download"
  install -m 644 "$dist/$name-x86_64-linux" "$dist/SHA256SUMS" "$work/download/"
  install -m 644 "$1" "$work/download/SHA256SUMS.sig"
}
check_download() {
  (cd "$work/download" && PATH=$(dirname "$upverify"):$PATH bash "$work/check-download") >"$work/check.log" 2>&1
}
checked="upverify $version: checked"
download "$dist/SHA256SUMS.sig"
check_download || { cat "$work/check.log"; fail "docs/releasing.md's lines fail on the release"; }
grep -qxF "$name-x86_64-linux: OK" "$work/check.log" || { cat "$work/check.log"; fail "sha256sum checked no command"; }
[ "$(tail -n 1 "$work/check.log")" = "$checked" ] || { cat "$work/check.log"; fail "the lines do not end with: $checked"; }
[ -x "$work/download/$name-x86_64-linux" ] || fail "docs/releasing.md's lines leave the command not executable"
printf 'changed' >>"$work/download/$name-x86_64-linux"
! check_download && ! grep -qxF "$checked" "$work/check.log" ||
  { cat "$work/check.log"; fail "docs/releasing.md's lines pass a changed command"; }
# The same sums, signed by the same key as an older release.
cp "$dist/SHA256SUMS" "$work/older-SHA256SUMS"
minisign -S -s "$work/minisign.key" -m "$work/older-SHA256SUMS" -x "$work/older.minisig" -t "upverify 0.0.1 commit $commit" >/dev/null
base64 -w0 "$work/older.minisig" >"$work/older.sig"
download "$work/older.sig"
"$upverify" "$key" "$work/download/SHA256SUMS" "$work/download/SHA256SUMS.sig" || fail "the older release does not verify"
! check_download && ! grep -qxF "$checked" "$work/check.log" ||
  { cat "$work/check.log"; fail "docs/releasing.md's lines pass an older release signed by the same key"; }
grep -qxF "signed as another release: upverify 0.0.1 commit $commit" "$work/check.log" ||
  { cat "$work/check.log"; fail "docs/releasing.md's lines do not say that the release is another"; }
[ ! -x "$work/download/$name-x86_64-linux" ] || fail "docs/releasing.md's lines make the command of an older release executable"
echo "ok: docs/releasing.md's lines check a download and make the command executable, and refuse a changed one and an older release"

# The commands: fully static, stripped, and they verify.
# shellcheck source=tests/install/example.sh
. "$source_dir/tests/install/example.sh"
for arch in x86_64 aarch64; do
  binary=$dist/$name-$arch-linux
  ! readelf -lW "$binary" | grep -q INTERP || fail "$arch: the command names a dynamic loader"
  ! readelf -dW "$binary" | grep -Eq '\((NEEDED|RUNPATH|RPATH)\)' || fail "$arch: the command needs shared libraries"
  ! readelf -SW "$binary" | grep -q '\.symtab' || fail "$arch: the command is not stripped"
done
verifies_example "the x86-64 command in an empty environment" env -i "$dist/$name-x86_64-linux"
verifies_example "the aarch64 command under qemu-aarch64" env -i "$(command -v qemu-aarch64)" "$dist/$name-aarch64-linux"

# The Windows zip: exactly its files; the command needs no DLL but the
# system's and verifies the example under Wine; the DLL exports exactly the
# functions of the C header.
zip_listing=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
  "$dist/$name-x86_64-windows.zip")
[ "$zip_listing" = "$(printf '%s\n' LICENSE README.txt bin/upverify.dll bin/upverify.exe include/upverify/upverify.h \
  lib/libupverify.dll.a lib/upverify.lib)" ] || fail "the Windows zip holds: $(tr '\n' ' ' <<<"$zip_listing")"
mkdir "$work/windows"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$dist/$name-x86_64-windows.zip" "$work/windows"
imports=$(x86_64-w64-mingw32-objdump -p "$work/windows/bin/upverify.exe" | sed -n 's/^\tDLL Name: //p' | sort | tr '\n' ' ')
[ "$imports" = "ADVAPI32.dll KERNEL32.dll msvcrt.dll " ] || fail "upverify.exe imports from: $imports"
exports=$(x86_64-w64-mingw32-objdump -p "$work/windows/bin/upverify.dll" |
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[ *[0-9]*\] //p' | sort)
[ "$exports" = "$(grep -o '^[a-z].*[ *]upverify_[a-z_]*(' "$source_dir/include/upverify/upverify.h" |
  grep -o 'upverify_[a-z_]*($' | tr -d '(' | sort)" ] || fail "upverify.dll exports: $(tr '\n' ' ' <<<"$exports")"
wine_env=(HOME="$work/home" WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=)
env "${wine_env[@]}" wineboot --init >/dev/null 2>&1
verifies_example "the Windows command under Wine" env "${wine_env[@]}" wine \
  "$work/windows/bin/upverify.exe"

# The JavaScript package: npm installs it offline in a fresh folder, and
# from there it verifies the example.
mkdir -p "$work/js"
(cd "$work/js" && npm install --offline --no-audit --no-fund --silent "$dist/$name.tgz") >"$work/js.log" 2>&1 ||
  { cat "$work/js.log"; fail "npm install --offline $name.tgz"; }
out=$(cd "$work/js" && node -e 'const r = require("upverify").verifyFiles(...process.argv.slice(1)); console.log(r.ok ? r.trustedComment : r.failure)' \
  "$(cat "$examples/update.pub")" "$examples/update.bin" "$examples/update.bin.sig")
[ "$out" = "$(printf 'timestamp:1767052800\tfile:update.bin\thashed')" ] || fail "the JavaScript package from $name.tgz gives: $out"
echo "ok: $name.tgz installs offline and verifies the example"
