#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Runs the C interface test program on a signature made by the signing tool:
# two key pairs from `minisign -G`, a data file signed with the first and its
# trusted comment, then `PROGRAM KEY FILE SIG COMMENT OTHER_KEY`, through the
# emulator in UPVERIFY_EMULATOR (its words, separated by spaces) when there
# is one. Exits 77 (skipped) where minisign is not installed.
#
#   run_c_api_test.sh PROGRAM WORK_DIR [ENVIRONMENT...]
set -euo pipefail

program=$1 work=$2
shift 2
if ! command -v minisign >/dev/null; then
  echo "minisign is not installed (apt-get install minisign): skipped"
  exit 77
fi

rm -rf "$work" && mkdir -p "$work" && cd "$work"
comment=$'version:1042\tfile:update.bin'
minisign -G -W -p key.pub -s key.sec >/dev/null
minisign -G -W -p other.pub -s other.sec >/dev/null
head -c 100000 /dev/urandom >update.bin
minisign -S -s key.sec -m update.bin -t "$comment" >/dev/null
base64 -w0 update.bin.minisig >update.bin.sig
# The same file signed by the other key too, for the programs that rotate keys.
minisign -S -s other.sec -m update.bin -x update.bin.other.minisig -t "$comment (other)" >/dev/null
base64 -w0 update.bin.other.minisig >update.bin.other.sig

read -ra emulator <<<"${UPVERIFY_EMULATOR:-}"
env "$@" "${emulator[@]}" "$program" "$(base64 -w0 key.pub)" update.bin update.bin.sig "$comment" "$(base64 -w0 other.pub)"
