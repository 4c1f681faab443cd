#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# cmake/test_suites.cmake, on a stand-in for the test program that lists four
# suites and ends each run as GoogleTest does: CTest reports the suite that
# passes as passed, the one whose every test was skipped as skipped, and the
# one whose every test failed, and the one with a test skipped and a test
# failed, as failed (a failure reported as skipped would pass the suite).
#
#   test_suites_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$1 scratch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$scratch" && mkdir -p "$scratch/project"

cat >"$scratch/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(suites C)
enable_testing()
include($source_dir/cmake/test_suites.cmake)
add_executable(program program.c)
upverify_add_test_suites(program)
CMAKE
cat >"$scratch/project/program.c" <<'C'
#include <stdio.h>
#include <string.h>

static int ends(const char* filter, const char* suite) {
    return strncmp(filter, "--gtest_filter=", 15) == 0 && strncmp(filter + 15, suite, strlen(suite)) == 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--gtest_list_tests") == 0) {
        puts("Running main() from a stand-in");
        puts("Passes.\n  Test");
        puts("AllSkipped/radix25.  # TypeParam = Radix25\n  Test");
        puts("AllFail.\n  First\n  Second");
        puts("SkippedAndFailed.\n  First\n  Second");
        return 0;
    }
    if (argc != 2) return 2;
    if (ends(argv[1], "Passes.")) {
        puts("[  PASSED  ] 1 test.");
        return 0;
    }
    if (ends(argv[1], "AllSkipped/radix25.")) {
        puts("[  PASSED  ] 0 tests.\n[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] AllSkipped/radix25.Test");
        return 0;
    }
    if (ends(argv[1], "AllFail.")) {
        puts("[  PASSED  ] 0 tests.\n[  FAILED  ] 2 tests, listed below:\n[  FAILED  ] AllFail.First\n"
             "[  FAILED  ] AllFail.Second\n\n 2 FAILED TESTS");
        return 1;
    }
    if (ends(argv[1], "SkippedAndFailed.")) {
        puts("[  PASSED  ] 0 tests.\n[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] SkippedAndFailed.First\n"
             "[  FAILED  ] 1 test, listed below:\n[  FAILED  ] SkippedAndFailed.Second\n\n 1 FAILED TEST");
        return 1;
    }
    return 2;
}
C
cmake -S "$scratch/project" -B "$scratch/build" -G Ninja >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; fail "configure"; }
cmake --build "$scratch/build" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "build"; }
(cd "$scratch/build" && ctest) >"$scratch/ctest.log" 2>&1 || true

status_of() { sed -n "s/^.*Test *#[0-9]*: $1 [ .*]*\([A-Za-z]*\).*/\1/p" "$scratch/ctest.log"; }
for expected in Passes:Passed AllSkipped/radix25:Skipped AllFail:Failed SkippedAndFailed:Failed; do
  suite=${expected%%:*} want=${expected#*:}
  got=$(status_of "${suite//\//\\/}")
  [ "$got" = "$want" ] || { cat "$scratch/ctest.log"; fail "the suite $suite is reported as '$got', not $want"; }
done
[ "$(grep -c 'Test *#' "$scratch/ctest.log")" = 4 ] || { cat "$scratch/ctest.log"; fail "not one test for each of the four suites"; }
echo "ok: a suite passes, is skipped and fails as its tests do"
