# SPDX-License-Identifier: ISC
# Sourced by the install, package and release tests, after they define fail()
# and set examples to the folder of the shipped example.
#
# verifies_example WHAT COMMAND...: COMMAND, given the example's key, data and
# signature, exits 0 with nothing on either output; given the wrong data
# file, exits 1 with the one failure line.
verifies_example() {
  local what=$1 out status=0 example_key
  shift
  example_key=$(cat "$examples/update.pub")
  out=$("$@" "$example_key" "$examples/update.bin" "$examples/update.bin.sig" 2>&1) || status=$?
  [ "$status" = 0 ] && [ -z "$out" ] || fail "$what: the example does not verify (status $status): $out"
  status=0
  out=$("$@" "$example_key" "$examples/update.bin.minisig" "$examples/update.bin.sig" 2>&1) || status=$?
  [ "$status" = 1 ] && [ "$out" = "Error: InvalidSignature" ] || fail "$what: the wrong file gives $status, $out"
  echo "ok: $what verifies the example"
}
