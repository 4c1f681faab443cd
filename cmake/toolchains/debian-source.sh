#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Debian's own source of a package, with Debian's patches applied, unpacked
# into DIR/src: for the targets Debian ships no build of the package for
# (Windows, WebAssembly), which build it from this source themselves.
#
#   debian-source.sh PACKAGE DIR      e.g. debian-source.sh libsodium build/cross-windows/libsodium
#
# The version is the one of the host's binary package built from PACKAGE
# (libsodium-dev for libsodium): the installed one, else apt's candidate, so
# that every target builds the same source as the host's library. The
# machine's apt configuration is not changed: the source indexes come from
# the deb-src twin of each archive apt is configured with, in a private
# source list and lists folder under DIR/apt, and `apt-get source` reads
# only those. A DIR/src that already holds this version is left as it is.
set -euo pipefail

package=$1 dir=$2
binary=$package-dev
version=$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)
[ -n "$version" ] || version=$(apt-cache policy "$binary" | sed -n 's/^ *Candidate: //p')
if [ -z "$version" ] || [ "$version" = "(none)" ]; then
  echo "debian-source.sh: apt knows no version of $binary to take the source of" >&2
  exit 1
fi
stamp=$dir/src/.upverify-debian-source
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$package $version" ] && exit 0

apt=$dir/apt
rm -rf "$apt" "$dir/src" && mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/archives/partial"
# The deb-src twin of every archive apt is configured with, in both formats
# of source list.
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$list"
done >"$apt/sources.list.d/twin.list"
for sources in /etc/apt/sources.list.d/*.sources; do
  [ -f "$sources" ] && { sed 's/^Types: deb$/Types: deb-src/' "$sources"; echo; }
done >"$apt/sources.list.d/twin.sources"
options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache::Archives=$apt/archives"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root")
# An archive without source indexes (a third-party one) makes the update
# fail for that archive alone; whether the source was found is what counts.
apt-get "${options[@]}" -qq update || true
(cd "$apt" && apt-get "${options[@]}" -qq source --download-only "$package=$version")
# apt checked the files against the signed archive's index; dpkg-source has
# no keyring for the maintainer's signature, so its warning of that is kept
# out of sight unless unpacking fails.
if ! dpkg-source -x "$apt"/"${package}_${version#*:}".dsc "$dir/src" >"$apt/dpkg-source.log" 2>&1; then
  cat "$apt/dpkg-source.log" >&2
  exit 1
fi
rm -rf "$apt" "$dir/${package}_"*.orig.tar.*
echo "$package $version" >"$stamp"
