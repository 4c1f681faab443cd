# SPDX-License-Identifier: ISC
# Sourced by the install and package tests, after they define fail().
#
# hardened FILE: the marks of a hardened build in FILE's headers, as readelf
# shows them: position-independent, every relocation done at start (BIND_NOW)
# and its tables read-only afterwards (GNU_RELRO), a stack that is not
# executable, stack canaries, and the control-flow protection of FILE's
# architecture: on x86 the IBT and SHSTK properties; on 64-bit ARM signed
# return addresses (paciasp, from -mbranch-protection=standard; the BTI
# property is not claimed, as libsodium's archive and the C library's start
# files carry no landing pads); nothing on the others. A static executable
# (no INTERP) links everything in, so its canaries are no import.
hardened() {
  local file=$1 headers dynamic notes symbols machine
  headers=$(readelf -hlW "$file") dynamic=$(readelf -dW "$file") notes=$(readelf -nW "$file")
  machine=$(sed -n 's/^ *Machine: *//p' <<<"$headers")
  grep -q 'Type: *DYN' <<<"$headers" || fail "$file is not position-independent"
  if grep -q 'INTERP' <<<"$headers"; then  # an executable
    grep -q 'Flags:.* PIE' <<<"$dynamic" || fail "$file is not a PIE"
  fi
  grep -q '(FLAGS) *BIND_NOW' <<<"$dynamic" || fail "$file binds lazily (no BIND_NOW)"
  grep -q 'Flags:.*NOW' <<<"$dynamic" || fail "$file lacks the NOW flag"
  grep -q 'GNU_RELRO' <<<"$headers" || fail "$file has no GNU_RELRO segment"
  grep -Eq 'GNU_STACK( +0x[0-9a-f]+){5} RW ' <<<"$headers" || fail "$file has an executable stack"
  case $machine in
    *X86-64* | *80386*)
      grep -q 'x86 feature: IBT, SHSTK' <<<"$notes" || fail "$file lacks the IBT and SHSTK properties" ;;
    *AArch64*)
      aarch64-linux-gnu-objdump -d "$file" | grep -q 'paciasp' || fail "$file signs no return address" ;;
  esac
  if grep -q 'INTERP\|(SONAME)' <<<"$headers$dynamic"; then
    symbols=$(nm -D "$file")
    grep -q ' U __stack_chk_fail' <<<"$symbols" || fail "$file has no stack canaries"
  else
    nm "$file" | grep -q ' __stack_chk_fail$' || fail "$file has no stack canaries"
  fi
  echo "ok: $(basename "$file") is hardened"
}
