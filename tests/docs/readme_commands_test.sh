#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The README's two commands and .ci/run agree: the packages of the README's
# first command are .ci/run's build_packages, those of its second command
# its test_packages, and .ci/run's last line is the README's second command.
#
#   readme_commands_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first two ```sh blocks of the README, one line each.
mapfile -t commands < <(awk '/^```sh$/ { n++; getline; if (n <= 2) print; next }' "$source_dir/README.md")
[ ${#commands[@]} = 2 ] || fail "the README does not start with two one-line commands"
packages_of() { sed -n 's/.*apt-get install -y --no-install-recommends \([^&]*\) &&.*/\1/p' <<<"$1" | xargs -n1 | sort; }
array_of() { sed -n "s/^$1=(\(.*\))$/\1/p" "$source_dir/.ci/run" | xargs -n1 | sort; }

[ -n "$(packages_of "${commands[0]}")" ] || fail "the README's first command installs nothing"
[ "$(packages_of "${commands[0]}")" = "$(array_of build_packages)" ] ||
  fail ".ci/run's build_packages are not the README's first command's: $(packages_of "${commands[0]}" | tr '\n' ' ')"
[ "$(packages_of "${commands[1]}")" = "$(array_of test_packages)" ] ||
  fail ".ci/run's test_packages are not the README's second command's: $(packages_of "${commands[1]}" | tr '\n' ' ')"
[ "$(tail -n 1 "$source_dir/.ci/run")" = "${commands[1]}" ] || fail ".ci/run does not end with the README's second command"
echo "ok: .ci/run installs the README's packages and runs its second command"
