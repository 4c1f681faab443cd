#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The release build that the install, package and release tests share: this
# source configured with the preset release (Release, no tests), as the
# README's first command configures it, with the suite's compilers, and
# built, once, in BUILD_DIR. The tests only read it: install installs it,
# packages runs cpack in it, make_dist_source runs its command.
#
#   release_build.sh SOURCE_DIR BUILD_DIR CMAKE CXX CC
set -euo pipefail

source_dir=$1 build=$2 cmake=$3 cxx=$4 cc=$5
rm -rf "$build" && mkdir -p "$build"
"$cmake" -S "$source_dir" -B "$build" --preset release -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
  >"$build.log" 2>&1 && "$cmake" --build "$build" >>"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
echo "ok: built $build with the preset release"
