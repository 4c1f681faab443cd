#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The README's two commands and CI agree: the packages of the README's first
# command are the build list of .ci/packages, those of its second command the
# test list, and .ci/run's last line is the README's second command.
#
#   readme_commands_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first two ```sh blocks of the README, one line each.
mapfile -t commands < <(awk '/^```sh$/ { n++; getline; if (n <= 2) print; next }' "$source_dir/README.md")
[ ${#commands[@]} = 2 ] || fail "the README does not start with two one-line commands"
packages_of() { sed -n 's/.*apt-get install -y --no-install-recommends \([^&]*\) &&.*/\1/p' <<<"$1" | xargs -n1 | sort; }
list_of() { sed -n "s/^$1: //p" "$source_dir/.ci/packages" | xargs -n1 | sort; }

[ -n "$(packages_of "${commands[0]}")" ] || fail "the README's first command installs nothing"
[ "$(packages_of "${commands[0]}")" = "$(list_of build)" ] ||
  fail ".ci/packages' build list is not the README's first command's: $(packages_of "${commands[0]}" | tr '\n' ' ')"
[ "$(packages_of "${commands[1]}")" = "$(list_of test)" ] ||
  fail ".ci/packages' test list is not the README's second command's: $(packages_of "${commands[1]}" | tr '\n' ' ')"
[ "$(tail -n 1 "$source_dir/.ci/run")" = "${commands[1]}" ] || fail ".ci/run does not end with the README's second command"
echo "ok: .ci/packages lists the README's packages and .ci/run runs its second command"
