#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# The README's two commands and CI agree: the packages of the README's first
# command are the build list of .ci/packages; its second command, at most
# 200 characters, installs the test list (run with an apt-get that notes
# what it is asked to install and fails, it goes no further); and .ci/run's
# last line is the README's second command.
#
#   readme_commands_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail

source_dir=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first two ```sh blocks of the README, one line each.
mapfile -t commands < <(awk '/^```sh$/ { n++; getline; if (n <= 2) print; next }' "$source_dir/README.md")
[ ${#commands[@]} = 2 ] || fail "the README does not start with two one-line commands"
packages_of() { sed -n 's/.*apt-get install -y --no-install-recommends \([^&]*\) &&.*/\1/p' <<<"$1" | xargs -n1 | sort; }
list_of() { sed -n "s/^$1: //p" "$source_dir/.ci/packages" | xargs -n1 | sort; }

[ -n "$(packages_of "${commands[0]}")" ] || fail "the README's first command installs nothing"
[ "$(packages_of "${commands[0]}")" = "$(list_of build)" ] ||
  fail ".ci/packages' build list is not the README's first command's: $(packages_of "${commands[0]}" | tr '\n' ' ')"
[ ${#commands[1]} -le 200 ] || fail "the README's second command is longer than 200 characters"
rm -rf "$work" && mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/apt-get.args"\nexit 1\n' "$work" >"$work/bin/apt-get"
# (and a cmake that fails too, so that a command that skipped apt-get would
# not run the suite here)
printf '#!/bin/sh\nexit 1\n' >"$work/bin/cmake"
chmod +x "$work/bin/apt-get" "$work/bin/cmake"
if (cd "$source_dir" && PATH="$work/bin:$PATH" bash -c "${commands[1]}") >"$work/second.log" 2>&1; then
  fail "the README's second command went on after apt-get failed"
fi
[ "$(wc -l <"$work/apt-get.args" 2>/dev/null)" = 1 ] || { cat "$work/second.log"; fail "the README's second command does not run apt-get once"; }
installs=$(sed -n 's/^install -y --no-install-recommends //p' "$work/apt-get.args" | xargs -n1 | sort)
[ "$installs" = "$(list_of test)" ] ||
  fail ".ci/packages' test list is not what the README's second command installs: $(cat "$work/apt-get.args")"
[ "$(tail -n 1 "$source_dir/.ci/run")" = "${commands[1]}" ] || fail ".ci/run does not end with the README's second command"
echo "ok: the README's commands install .ci/packages' lists and .ci/run runs the second"
