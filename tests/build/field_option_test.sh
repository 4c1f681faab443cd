#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# UPVERIFY_FIELD at configure time: an unknown value is an error that names
# the values there are; on x86-64, auto takes radix64 with radix51 for
# processors without BMI2 and ADX; with a compiler for a 32-bit target
# (i686-linux-gnu-g++, where there is no unsigned __int128 and no x86-64)
# radix51 and radix64 are errors that say why, and auto takes radix25. The
# x86-64 part is skipped with a message on another machine, the cross
# compiler's where it is not installed, and the test then exits with 77
# (Skipped) once the rest has passed.
#
#   field_option_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
failed=0
# shellcheck source=tests/support/skip.sh
. "$source_dir/tests/support/skip.sh"

# configure NAME EXPECTED_STATUS PATTERN [CMAKE ARGUMENTS...]: configures into
# SCRATCH/NAME and checks that cmake exits with EXPECTED_STATUS (0 or
# "fail") and that its output has a line matching PATTERN.
configure() {
  local name=$1 expected=$2 pattern=$3
  shift 3
  local status=0
  cmake -S "$source_dir" -B "$scratch/$name" -G Ninja -DUPVERIFY_TESTS=OFF "$@" >"$scratch/$name.log" 2>&1 || status=$?
  if [[ $expected == fail && $status == 0 ]] || [[ $expected == 0 && $status != 0 ]]; then
    echo "FAILED: $name: cmake exited with $status, expected $expected"
    failed=1
  elif ! grep -q -E "$pattern" "$scratch/$name.log"; then
    echo "FAILED: $name: no line matching '$pattern' in:"
    cat "$scratch/$name.log"
    failed=1
  else
    echo "ok: $name: $(grep -m 1 -E "$pattern" "$scratch/$name.log" | sed 's/^ *//')"
  fi
}

configure bogus fail "UPVERIFY_FIELD is 'bogus', which is none of: auto, radix64, radix51," -DUPVERIFY_FIELD=bogus
configure radix25 0 "Ed25519 field arithmetic: radix25 \(UPVERIFY_FIELD=radix25\)" -DUPVERIFY_FIELD=radix25
if [ "$(uname -m)" = x86_64 ]; then
  configure auto 0 "Ed25519 field arithmetic: radix64, or radix51 on a processor without BMI2 and ADX \(UPVERIFY_FIELD=auto\)"
  configure radix64 0 "Ed25519 field arithmetic: radix64 \(UPVERIFY_FIELD=radix64\)" -DUPVERIFY_FIELD=radix64
else
  skip_part "auto and radix64 on x86-64 (not an x86-64 machine)"
fi

if command -v i686-linux-gnu-g++ >/dev/null && command -v i686-linux-gnu-gcc >/dev/null; then
  cross=(-DCMAKE_C_COMPILER=i686-linux-gnu-gcc -DCMAKE_CXX_COMPILER=i686-linux-gnu-g++)
  configure i686-radix51 fail "UPVERIFY_FIELD=radix51 needs unsigned __int128" "${cross[@]}" -DUPVERIFY_FIELD=radix51
  configure i686-radix64 fail "UPVERIFY_FIELD=radix64 needs an x86-64 target" "${cross[@]}" -DUPVERIFY_FIELD=radix64
  configure i686-auto 0 "Ed25519 field arithmetic: radix25 \(UPVERIFY_FIELD=auto\)" "${cross[@]}"
else
  skip_part "radix51, radix64 and auto on a 32-bit target (i686-linux-gnu-g++ is not installed: apt-get install g++-i686-linux-gnu)"
fi
[ "$failed" = 0 ] || exit 1
finish_skips
