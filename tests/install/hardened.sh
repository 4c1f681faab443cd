# SPDX-License-Identifier: ISC
# Sourced by the install and package tests, after they define fail().
#
# hardened FILE: the marks of a hardened build in FILE's headers, as readelf
# shows them: position-independent, every relocation done at start (BIND_NOW)
# and its tables read-only afterwards (GNU_RELRO), a stack that is not
# executable, stack canaries, and the IBT and SHSTK properties.
hardened() {
  local file=$1 headers dynamic notes symbols
  headers=$(readelf -hlW "$file") dynamic=$(readelf -dW "$file") notes=$(readelf -nW "$file")
  symbols=$(nm -D "$file")
  grep -q 'Type: *DYN' <<<"$headers" || fail "$file is not position-independent"
  if grep -q 'INTERP' <<<"$headers"; then  # an executable
    grep -q 'Flags:.* PIE' <<<"$dynamic" || fail "$file is not a PIE"
  fi
  grep -q '(FLAGS) *BIND_NOW' <<<"$dynamic" || fail "$file binds lazily (no BIND_NOW)"
  grep -q 'Flags:.*NOW' <<<"$dynamic" || fail "$file lacks the NOW flag"
  grep -q 'GNU_RELRO' <<<"$headers" || fail "$file has no GNU_RELRO segment"
  grep -Eq 'GNU_STACK( +0x[0-9a-f]+){5} RW ' <<<"$headers" || fail "$file has an executable stack"
  grep -q 'x86 feature: IBT, SHSTK' <<<"$notes" || fail "$file lacks the IBT and SHSTK properties"
  grep -q ' U __stack_chk_fail' <<<"$symbols" || fail "$file has no stack canaries"
  echo "ok: $(basename "$file") is hardened"
}
