#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Runs every recipe of docs/recipes.md: each fenced block marked
# `recipe=NAME`, in an empty directory of its own with a key pair made by
# `minisign -G -W` (HOME is that directory, so the secret key is in its
# ~/.minisign), the upverify under test first on PATH, and stand-ins for
# `curl` (serving the files of a local directory by their names) and
# `publish`. Each recipe is checked for what it promises, on inputs that
# verify and, for the CI and updater recipes, on a changed artifact. A recipe
# whose tool is missing is skipped with a message; a block of an unknown
# name, or a known recipe missing from the document, fails.
#
#   recipes_test.sh RECIPES_MD UPVERIFY WORK_DIR
set -euo pipefail

recipes=$1 upverify=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
known=(sign-and-verify openssl-wrap powershell-wrap sign-several ci-shell-loop github-actions pipe updater)

rm -rf "$work" && mkdir -p "$work/blocks" "$work/stubs"
command -v minisign >/dev/null || { echo "skipped: every recipe (minisign is not installed: apt-get install minisign)"; exit 0; }

# The marked blocks, one file each.
awk -v dir="$work/blocks" '
  /^```[a-z]+ recipe=[a-z0-9-]+$/ { split($2, kv, "="); out = dir "/" kv[2]; if (seen[out]++) { print "twice: " kv[2]; exit 1 } printf "" > out; next }
  /^```$/ { out = ""; next }
  out != "" { print >> out }
' "$recipes" || fail "a recipe name is used twice"
for block in "$work"/blocks/*; do
  name=$(basename "$block")
  [[ " ${known[*]} " == *" $name "* ]] || fail "docs/recipes.md has a recipe this test does not know: $name"
done
for name in "${known[@]}"; do
  [ -s "$work/blocks/$name" ] || fail "docs/recipes.md lacks the recipe $name"
done

# curl -fsSL [-o FILE] URL: the file of the URL's last component in $SERVER.
cat >"$work/stubs/curl" <<'STUB'
#!/usr/bin/env bash
out=
while [ $# -gt 1 ]; do
  case $1 in -o) out=$2; shift 2 ;; -*) shift ;; *) break ;; esac
done
file=$SERVER/${1##*/}
[ -f "$file" ] || { echo "curl: (22) The requested URL returned error: 404" >&2; exit 22; }
if [ -n "$out" ]; then cp "$file" "$out"; else cat "$file"; fi
STUB
# publish FILE...: stands for an upload step.
printf '#!/bin/sh\necho "published: $*"\n' >"$work/stubs/publish"
chmod +x "$work/stubs/curl" "$work/stubs/publish"
bin_dir=$(cd "$(dirname "$upverify")" && pwd)
[ -x "$bin_dir/upverify" ] || fail "no upverify in $bin_dir"
export PATH=$work/stubs:$bin_dir:$PATH

# setup NAME [signed]: a fresh directory with a key pair, update.bin and
# three artifacts in dist/, signed and wrapped when asked, and the files the
# stand-in server offers.
setup() {
  dir=$work/$1
  mkdir -p "$dir/home" "$dir/dist" "$dir/server" "$dir/app" "$dir/tmp"
  cd "$dir"
  export HOME=$dir/home SERVER=$dir/server APP_DIR=$dir/app TMPDIR=$dir/tmp
  minisign -G -W -p minisign.pub >/dev/null
  printf 'update %s\n' "$1" >update.bin
  for name in a b c; do printf 'artifact %s\n' "$name" >"dist/$name.tar.gz"; done
  if [ "${2:-}" = signed ]; then
    minisign -S -m update.bin dist/*.tar.gz >/dev/null
    for file in update.bin dist/*.tar.gz; do base64 -w0 "$file.minisig" >"$file.sig"; done
    base64 -w0 minisign.pub >update.pub
    cp update.pub "$APP_DIR/"
    cp update.bin update.bin.sig "$SERVER/"
  fi
}
# run NAME [INTERPRETER...]: the recipe's block, its outcome in $status,
# $out and $err.
run() {
  local name=$1; shift
  status=0
  "${@:-bash}" "$work/blocks/$name" >"$dir/out" 2>"$dir/err" </dev/null || status=$?
  out=$(cat "$dir/out") err=$(cat "$dir/err")
}
expect() {  # expect WHAT CONDITION...
  local what=$1; shift
  "$@" || fail "$what (status $status)
--- stdout
$out
--- stderr
$err"
}
has() { grep -qxF -- "$2" <<<"$1"; }
tamper() { printf 'changed\n' >>"$1"; }

# Sign, wrap, verify: from the key pair and the file alone.
setup sign-and-verify
run sign-and-verify
expect "sign-and-verify: verified" test "$status" = 0 -a "$out" = verified
expect "sign-and-verify: update.bin.sig is one line" test "$(wc -l <update.bin.sig)" = 0
echo "ok: sign-and-verify"

# The same wrap with OpenSSL: byte for byte what base64 -w0 writes.
if command -v openssl >/dev/null; then
  setup openssl-wrap signed
  rm update.bin.sig
  run openssl-wrap
  expect "openssl-wrap: verified" test "$status" = 0 -a "$out" = verified
  expect "openssl-wrap: the wrap is base64 -w0's" cmp -s update.bin.sig <(base64 -w0 update.bin.minisig)
  echo "ok: openssl-wrap"
else
  echo "skipped: openssl-wrap (openssl is not installed: apt-get install openssl)"
fi

# The same wrap from PowerShell.
if command -v pwsh >/dev/null; then
  setup powershell-wrap signed
  rm update.bin.sig
  cp "$work/blocks/powershell-wrap" "$work/blocks/powershell-wrap.ps1"  # pwsh -File wants the suffix
  run powershell-wrap.ps1 pwsh -NoProfile -NonInteractive -File
  expect "powershell-wrap: verified" test "$status" = 0 -a "$out" = verified
  expect "powershell-wrap: the wrap is base64 -w0's" cmp -s update.bin.sig <(base64 -w0 update.bin.minisig)
  echo "ok: powershell-wrap"
else
  echo "skipped: powershell-wrap (PowerShell, pwsh, is not installed; Debian has no package of it)"
fi

# Sign several: a .minisig and a .sig beside each artifact, each verifying.
setup sign-several
run sign-several
expect "sign-several: runs" test "$status" = 0
for artifact in dist/*.tar.gz; do
  expect "sign-several: $artifact verifies" upverify "$(base64 -w0 minisign.pub)" "$artifact" "$artifact.sig"
done
echo "ok: sign-several"

# The CI loop: publishes when all verify, refuses when one was changed.
setup ci-shell-loop signed
run ci-shell-loop
expect "ci-shell-loop: publishes" test "$status" = 0 -a \
  "$out" = "published: dist/a.tar.gz dist/b.tar.gz dist/c.tar.gz dist/a.tar.gz.sig dist/b.tar.gz.sig dist/c.tar.gz.sig"
tamper dist/b.tar.gz
run ci-shell-loop
expect "ci-shell-loop: refuses a changed artifact" test "$status" = 1 -a -z "$out"
expect "ci-shell-loop: says why" has "$err" "Error: InvalidSignature"
expect "ci-shell-loop: names it" has "$err" "refusing to publish: dist/b.tar.gz does not verify"
echo "ok: ci-shell-loop"

# The GitHub Actions job: its step "Verify every artifact", as written, run
# as Actions runs a step (bash -e).
awk '
  /^ *- name: / { name = $0; sub(/^ *- name: /, "", name) }
  capture && (match($0, /^ */) && RLENGTH <= indent) && $0 !~ /^ *$/ { capture = 0 }
  capture { if (strip == 0) { match($0, /^ */); strip = RLENGTH } print substr($0, strip + 1) }
  name == "Verify every artifact" && /^ *run: \|$/ { match($0, /^ */); indent = RLENGTH; capture = 1 }
' "$work/blocks/github-actions" >"$work/blocks/github-actions.step"
[ -s "$work/blocks/github-actions.step" ] || fail "github-actions: no step \"Verify every artifact\" with a run block"
setup github-actions signed
export UPVERIFY_KEY; UPVERIFY_KEY=$(cat update.pub)
run github-actions.step bash -e
expect "github-actions: all verify" test "$status" = 0
for artifact in a b c; do expect "github-actions: $artifact" has "$out" "verified: dist/$artifact.tar.gz"; done
tamper dist/b.tar.gz
rm dist/c.tar.gz.sig
run github-actions.step bash -e
expect "github-actions: fails" test "$status" = 1
expect "github-actions: a verifies" has "$out" "verified: dist/a.tar.gz"
expect "github-actions: b is not what the key signed" \
  has "$out" "::error file=dist/b.tar.gz::not what the key signed: Error: InvalidSignature"
expect "github-actions: c could not be checked" has "$out" \
  '::error file=dist/c.tar.gz::could not be checked: Error: Os { code: 2, kind: NotFound, message: "No such file or directory" }'
unset UPVERIFY_KEY
echo "ok: github-actions"

# A download on a pipe.
setup pipe signed
run pipe
expect "pipe: verified" test "$status" = 0 -a "$out" = verified
tamper "$SERVER/update.bin"
run pipe
expect "pipe: a changed download" test "$status" = 1 -a "$err" = "Error: InvalidSignature"
echo "ok: pipe"

# Verify the copy you will use: installs exactly the verified file, and
# nothing when the download was changed; no temporary files stay.
setup updater signed
run updater
expect "updater: installs" test "$status" = 0 -a -z "$out$err"
expect "updater: the verified file" cmp -s "$APP_DIR/app" update.bin
expect "updater: mode 0755" test "$(stat -c %a "$APP_DIR/app")" = 755
expect "updater: no temporary files" test -z "$(ls -A "$TMPDIR")"
rm "$APP_DIR/app"
tamper "$SERVER/update.bin"
run updater
expect "updater: refuses a changed download" test "$status" = 1 -a "$err" = "Error: InvalidSignature"
expect "updater: installs nothing" test ! -e "$APP_DIR/app" -a ! -e "$APP_DIR/app.new"
expect "updater: no temporary files after a refusal" test -z "$(ls -A "$TMPDIR")"
echo "ok: updater"
