#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Every source, script and build file of the project's own says its licence
# in its first lines (after a #! line): "SPDX-License-Identifier: ISC". Left
# out: documents, data (JSON, the examples), the copied test vectors (their
# own notice is in tests/vectors/), and the Debian copyright and changelog
# templates, which lintian reads as they are. Skipped outside a git checkout.
#
#   licence_lines_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }

left_out='\.(md|json)$|^LICENSE$|^examples/|^tests/vectors/.*\.txt$|^\.gitignore$|^cmake/debian/(changelog|copyright)\.in$'
files=$(git ls-files | grep -v -E "$left_out" || true)
[ -n "$files" ] || { echo "git ls-files lists no file to check"; exit 1; }
missing=0 checked=0
while IFS= read -r file; do
  checked=$((checked + 1))
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: ISC'; then
    echo "no SPDX-License-Identifier: ISC line: $file"
    missing=$((missing + 1))
  fi
done <<<"$files"
[ "$missing" = 0 ] || exit 1
echo "ok: every source, script and build file carries its licence line ($checked files)"
