#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The source tarball of the release that make_dist_test.sh made (its first
# run's, in DIST_WORK_DIR): it holds exactly the files of the commit it was
# made from (the one its signature's trusted comment names), byte for byte,
# and they build with the README's first command (its package installation
# left out) and verify the example. That build is RELEASE_BUILD, the preset
# release's build of SOURCE_DIR that the install and package tests use too
# (tests/install/release_build.sh), when SOURCE_DIR is that commit (no
# uncommitted change to a tracked file); else the unpacked tarball is built
# here.
#
#   make_dist_source_test.sh SOURCE_DIR DIST_WORK_DIR RELEASE_BUILD WORK_DIR
set -euo pipefail

source_dir=$1 dist_work=$2 release_build=$3 work=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "skipped: $*"; exit 77; }

dist=$dist_work/a/dist
[ -f "$dist/SHA256SUMS.minisig" ] || skip "make_dist made no release in $dist_work"
commit=$(sed -n 's/^trusted comment: upverify [^ ]* commit //p' "$dist/SHA256SUMS.minisig")
[ -n "$commit" ] || fail "the release names no commit"
version=$(git -C "$source_dir" show "$commit:CMakeLists.txt" | sed -n 's/^project(upverify VERSION \([0-9.]*\) .*/\1/p')
name=upverify-$version
clean=no
if [ "$(git -C "$source_dir" rev-parse HEAD)" = "$commit" ] &&
   [ -z "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
  clean=yes
fi
rm -rf "$work" && mkdir -p "$work"

# The source tarball: the commit's files, byte for byte, and it builds as
# the README says.
diff <(git -C "$source_dir" ls-tree -r --name-only "$commit" | sort) \
  <(tar -tzf "$dist/$name.tar.gz" | grep -v '/$' | sed "s|^$name/||" | sort) >"$work/tarball.diff" ||
  { cat "$work/tarball.diff"; fail "the tarball's files are not the commit's"; }
mkdir "$work/unpacked" "$work/commit"
tar -xzf "$dist/$name.tar.gz" -C "$work/unpacked"
git -C "$source_dir" archive --format=tar "$commit" | tar -x -C "$work/commit"
diff -r "$work/commit" "$work/unpacked/$name" >"$work/tarball.diff" ||
  { head -50 "$work/tarball.diff"; fail "the tarball's files differ from the commit's"; }
echo "ok: the tarball holds the commit's files, byte for byte"
first=$(awk '/^```sh$/ { getline; print; exit }' "$work/unpacked/$name/README.md")
build_command=$(sed 's/^.*apt-get install [^&]*&& //' <<<"$first")
# The command builds build/release with the preset release, then runs the
# built command on the example: with the release build of this very commit,
# only its second part is left to run.
[[ $build_command == "cmake --workflow --preset release && ./build/release/upverify "* ]] ||
  fail "the README's first command builds otherwise than with the preset release into build/release: $build_command"
if [ "$clean" = yes ]; then
  mkdir -p "$work/unpacked/$name/build"
  ln -s "$release_build" "$work/unpacked/$name/build/release"
  run_command=${build_command#cmake --workflow --preset release && }
  where="the release build of the commit ($release_build)"
else
  run_command=$build_command
  where="the unpacked source"
fi
(cd "$work/unpacked/$name" && bash -c "$run_command") >"$work/unpacked.log" 2>&1 ||
  { cat "$work/unpacked.log"; fail "$where does not build with: $build_command"; }
[ "$(tail -n 1 "$work/unpacked.log")" = verified ] || { cat "$work/unpacked.log"; fail "the README's first command did not verify"; }
echo "ok: the source builds with the README's first command and verifies the example, in $where"
