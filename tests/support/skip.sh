# SPDX-License-Identifier: ISC
# The parts a test script could not run, told to CTest. skip_part says which
# part is left out and why; finish_skips, the script's last step, once every
# other part has passed, exits with 77 (the tests' SKIP_RETURN_CODE) if any
# part was left out, so that CTest's summary shows the test as Skipped and
# not as Passed. skip_all leaves out the whole test at once.
skipped_parts=()
skip_part() {  # skip_part WHAT: WHAT was not checked (and why)
  echo "skipped: $*"
  skipped_parts+=("$*")
}
skip_all() {  # skip_all WHY
  echo "skipped: $*"
  exit 77
}
finish_skips() {
  [ ${#skipped_parts[@]} = 0 ] && return 0
  echo "passed, but these parts were skipped:"
  printf '  %s\n' "${skipped_parts[@]}"
  exit 77
}
