#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Builds the fully static upverify as the preset release-static does, in a
# directory of its own, and checks it: `file` says static-pie linked, it is a
# PIE, there is no dynamic loader and no shared library needed, the link warns of nothing the
# C library would load at run time, a run opens no file but its arguments
# (no NSS, locale or iconv module, whatever the locale settings say), and it
# passes the command's tests: the cases of tests/vectors/cli.json and the
# common mistakes, run by the test binary against it. On x86-64 it carries
# both field backends: the radix64 instructions are in it, and a valid run
# passes under qemu-x86_64 -cpu Nehalem too, a processor without BMI2 and
# ADX, where it runs radix51. A part whose tool is missing (strace,
# qemu-user) is skipped with a message, and the test exits with 77 (Skipped)
# once the rest has passed.
#
#   static_test.sh SOURCE_DIR WORK_DIR CMAKE TEST_BINARY
set -euo pipefail

source_dir=$1 work=$2 cmake=$3 tests=$4
build=$work/build
examples=$source_dir/examples
key=$(cat "$examples/update.pub")

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/support/skip.sh
. "$source_dir/tests/support/skip.sh"

rm -rf "$work" && mkdir -p "$work"
"$cmake" -S "$source_dir" --preset release-static -B "$build" >/dev/null
"$cmake" --build "$build" --target upverify-cli >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build"; }
binary=$build/upverify

# Linked fully statically as a position-independent executable (a static
# PIE, which relocates itself at start and is loaded at a random address),
# and nothing in it asks for a shared library.
described=$(file "$binary")
grep -q 'static-pie linked' <<<"$described" || fail "file says: $described"
readelf -hW "$binary" | grep -q 'Type: *DYN (Position-Independent Executable file)' ||
  fail "the static binary is no PIE: $(readelf -hW "$binary" | grep 'Type:')"
! readelf -lW "$binary" | grep -q 'INTERP' || fail "the static binary names a dynamic loader"
! readelf -dW "$binary" | grep -q '(NEEDED)' || fail "the static binary needs a shared library"
! grep -q 'statically linked applications requires at runtime' "$work/build.log" ||
  fail "the link warns: $(grep 'statically linked applications' "$work/build.log")"
echo "ok: a static PIE, no loader, no shared library needed, no run-time library"

# A run opens its files and nothing else: no NSS configuration, locale data, message
# catalogue or iconv module, even with a locale asked for in the environment.
if command -v strace >/dev/null; then
  for run in "$examples/update.bin $examples/update.bin.sig" "$examples/update.bin $work/no-such.sig"; do
    # shellcheck disable=SC2086
    env -i LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=de strace -f -qq -e trace=open,openat,openat2,creat -o "$work/strace.log" \
      "$binary" "$key" $run >/dev/null 2>&1 || true
    opened=$(grep -v '^[0-9]* *execve(' "$work/strace.log" | sed -n 's/^[0-9]* *[a-z0-9_]*([^"]*"\([^"]*\)".*/\1/p' | sort -u)
    others=$(comm -23 <(echo "$opened") <(tr ' ' '\n' <<<"$run" | sort -u))
    [ -n "$opened" ] && [ -z "$others" ] || fail "a run opens: $(tr '\n' ' ' <<<"$opened")"
  done
  echo "ok: a run opens only its files"
else
  skip_part "which files a run opens (strace is not installed: apt-get install strace)"
fi

# Both field backends, radix64 with its fallback.
if [ "$(uname -m)" = x86_64 ]; then
  [ "$(objdump -d "$binary" | grep -c 'adcx')" -gt 0 ] || fail "the static binary has no radix64 code (no adcx)"
  if command -v qemu-x86_64 >/dev/null; then
    qemu-x86_64 -cpu Nehalem "$binary" "$key" "$examples/update.bin" "$examples/update.bin.sig" ||
      fail "the static binary does not verify the example on a processor without BMI2 and ADX (status $?)"
    echo "ok: radix64 inside, and the example verifies on an emulated Nehalem (radix51)"
  else
    skip_part "a run on a processor without BMI2 and ADX (qemu-x86_64 is not installed: apt-get install qemu-user)"
  fi
fi

# The command's tests, against this binary.
UPVERIFY_TEST_BINARY=$binary "$tests" --gtest_filter='Vectors/Cli.*:CommonMistakes.*' --gtest_brief=1 \
  >"$work/tests.log" 2>&1 || { cat "$work/tests.log"; fail "the command's tests fail against the static binary"; }
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$work/tests.log")
[ "${passed:-0}" -gt 0 ] || { cat "$work/tests.log"; fail "no command test ran"; }
echo "ok: the command's tests pass against the static binary ($passed)"
finish_skips
