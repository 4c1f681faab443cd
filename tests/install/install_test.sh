#!/usr/bin/env bash
# SPDX-License-Identifier: ISC
# Installs the release build of this project (Release, no tests: the
# preset release, built by release_build.sh as a user builds it) into a fresh
# prefix, and checks what the prefix offers: the command and the shared
# library, hardened; the licence and the changelog; the public
# headers, alone, as C++23 only, with verdicts that cannot be dropped; the
# shared library's exports, exactly the public functions; the versions; and
# the library through the CMake package (shared and static), through
# upverify.pc (shared, and a static link with --static), and the static
# library inside a caller's shared object; and the Python package installed
# into a venv as python/README.md says, under mypy and in use. The parts
# that need minisign, python3, the venv's packages or mypy are skipped with a
# message without them, and the test then exits with 77 (Skipped) once the
# rest has passed.
#
#   install_test.sh SOURCE_DIR BUILD_DIR WORK_DIR CMAKE CXX PKG_CONFIG CC
set -euo pipefail

source_dir=$1 build=$2 work=$3 cmake=$4 cxx=$5 pkg_config=$6 cc=$7
prefix=$work/prefix
examples=$source_dir/examples programs=$source_dir/tests/install/programs
key=$(cat "$examples/update.pub")

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/support/skip.sh
. "$source_dir/tests/support/skip.sh"

# shellcheck source=tests/install/example.sh
. "$source_dir/tests/install/example.sh"

needs() {  # needs FILE LIBRARY: whether FILE's dynamic section asks for LIBRARY
  local section
  section=$(readelf -d "$1")
  grep -q "(NEEDED).*\[$2" <<<"$section"
}

# shellcheck source=tests/install/hardened.sh
. "$source_dir/tests/install/hardened.sh"

mkdir -p "$work"
rm -rf "$prefix" "$work"/consumer-* "$work"/headers "$work"/pc-* "$work"/programs

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for file in bin/upverify lib/libupverify.a lib/libupverify.so lib/libupverify.so.0 \
            lib/cmake/upverify/upverifyConfig.cmake lib/cmake/upverify/upverifyConfigVersion.cmake \
            lib/pkgconfig/upverify.pc share/man/man1/upverify.1 \
            share/doc/upverify/LICENSE share/doc/upverify/CHANGELOG.md; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
cmp -s "$source_dir/LICENSE" "$prefix/share/doc/upverify/LICENSE" || fail "the installed LICENSE differs"
# The public headers: the interface, its failure values and the version.
headers=$(cd "$prefix/include/upverify" && ls | tr '\n' ' ')
[ "$headers" = "failure.hpp upverify.h upverify.hpp version.hpp " ] || fail "installed headers: $headers"

# The installed command: the C++ runtime and the library linked in.
verifies_example "installed upverify" "$prefix/bin/upverify"
! needs "$prefix/bin/upverify" libupverify || fail "upverify loads libupverify.so"
! needs "$prefix/bin/upverify" libstdc++ || fail "upverify loads libstdc++.so"
hardened "$prefix/bin/upverify"
hardened "$(readlink -f "$prefix/lib/libupverify.so.0")"

# Every public header compiles on its own, with only the installed include
# directory; the interface refuses anything older than C++23, saying so.
mkdir -p "$work/headers"
for header in "$prefix"/include/upverify/*.hpp; do
  name=$(basename "$header")
  echo "#include <upverify/$name>" > "$work/headers/$name.cpp"
  "$cxx" -std=c++23 -fsyntax-only -I"$prefix/include" "$work/headers/$name.cpp" || fail "$name does not compile alone"
done
echo "ok: each header compiles alone"
if "$cxx" -std=c++20 -fsyntax-only -I"$prefix/include" "$work/headers/upverify.hpp.cpp" 2>"$work/stderr"; then
  fail "upverify.hpp compiles as C++20"
fi
grep -q 'upverify.hpp needs C++23' "$work/stderr" || fail "C++20 stops elsewhere: $(head -3 "$work/stderr")"
echo "ok: C++20 stops at the #error"

# The C++ examples of the README and docs/library.md build against the
# installed header.
for doc in README.md docs/library.md; do
  awk '/^```cpp$/ { n++; keep = 1; next } /^```$/ { keep = 0 } keep { print > (dir "/" name "-" n ".cpp") }' \
    dir="$work/headers" name="$(basename "$doc" .md)" "$source_dir/$doc"
done
for example in "$work"/headers/README-*.cpp "$work"/headers/library-*.cpp; do
  [ -f "$example" ] || fail "no C++ example in the README and docs/library.md: $(basename "$example")"
  "$cxx" -std=c++23 -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" "$example" ||
    fail "the example $(basename "$example") does not build"
done
echo "ok: the C++ examples of the README and docs/library.md build"

# A dropped verdict is a warning, and an error under -Werror=unused-result.
for drop in 1 2 3; do
  if "$cxx" -std=c++23 -fsyntax-only -Werror=unused-result -DDROP=$drop -I"$prefix/include" \
       "$programs/dropped_verdict.cpp" 2>"$work/stderr"; then
    fail "a dropped verdict ($drop) builds with -Werror=unused-result"
  fi
  grep -q "ignoring return value" "$work/stderr" || fail "dropped verdict $drop: $(head -3 "$work/stderr")"
  "$cxx" -std=c++23 -fsyntax-only -DDROP=$drop -I"$prefix/include" "$programs/dropped_verdict.cpp" 2>"$work/stderr"
  grep -q "warning: ignoring return value" "$work/stderr" || fail "dropped verdict $drop gives no warning"
done
echo "ok: dropped verdicts do not build"

# The shared library exports exactly the functions its version script names.
map=$build/src/upverify.map  # as configured from src/upverify.map.in for this build
expected=$( (grep -o '"upverify::[^"]*"' "$map" | tr -d '"'
            sed -n 's/^ *\(upverify_[a-z_]*\);$/\1/p' "$map") | sort)
exported=$(nm -DC --defined-only "$prefix/lib/libupverify.so" | grep -v ' A ' | sed 's/^[0-9a-f]* [A-Za-z] //; s/@@.*//' | sort -u)
[ -n "$expected" ] || fail "no names in upverify.map"
if [ "$exported" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$exported") >&2 || true
  fail "libupverify.so exports other symbols than the public functions (< wanted, > exported)"
fi
echo "ok: exports are exactly the $(echo "$expected" | wc -l) public functions"

# The CMake package: upverify::upverify is the shared library by default, the
# static one on request.
consumer() {  # consumer NAME CMAKE_ARGS...
  local name=$1; shift
  "$cmake" -S "$source_dir/tests/install/consumer" -B "$work/consumer-$name" -G Ninja \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
  "$cmake" --build "$work/consumer-$name" >/dev/null
}
consumer shared
needs "$work/consumer-shared/consumer" libupverify.so.0 || fail "the CMake consumer does not load libupverify.so.0"
verifies_example "CMake package, shared" "$work/consumer-shared/consumer"
consumer static -DUPVERIFY_USE_STATIC_LIBS=ON
! needs "$work/consumer-static/consumer" libupverify || fail "the static CMake consumer loads libupverify.so"
verifies_example "CMake package, static" "$work/consumer-static/consumer"

# upverify.pc: the shared library, then a static link of everything.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
"$cxx" -std=c++23 -o "$work/pc-shared" "$source_dir/tests/install/consumer/main.cpp" \
  $("$pkg_config" --cflags --libs upverify)
verifies_example "pkg-config, shared" env LD_LIBRARY_PATH="$prefix/lib" "$work/pc-shared"
# shellcheck disable=SC2046
"$cxx" -std=c++23 -static -o "$work/pc-static" "$source_dir/tests/install/consumer/main.cpp" \
  $("$pkg_config" --static --cflags --libs upverify)
verifies_example "pkg-config --static" "$work/pc-static"

# What a verification vouches for: the signed comment and the key id.
mkdir -p "$work/programs"
# shellcheck disable=SC2046
"$cxx" -std=c++23 -Wall -Wextra -o "$work/programs/verified" "$programs/verified.cpp" \
  $("$pkg_config" --cflags --libs upverify)
out=$(LD_LIBRARY_PATH="$prefix/lib" "$work/programs/verified" "$key" "$examples/update.bin" "$examples/update.bin.sig")
comment=$(sed -n 's/^trusted comment: //p' "$examples/update.bin.minisig")
[ "$(sed -n 1p <<<"$out")" = "$comment" ] || fail "the trusted comment: $(sed -n 1p <<<"$out")"
[[ "$(sed -n 2p <<<"$out")" =~ ^[0-9a-f]{16}$ ]] || fail "the key id: $(sed -n 2p <<<"$out")"
echo "ok: the verified trusted comment is the signed one"

# One version everywhere: the macros, version(), pkg-config, the CMake package.
version=$(LD_LIBRARY_PATH="$prefix/lib" "$work/programs/verified" --version)
pc_version=$("$pkg_config" --modversion upverify)
cmake_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$prefix/lib/cmake/upverify/upverifyConfigVersion.cmake")
[ "$version" = "$pc_version $pc_version" ] || fail "headers and library say $version, pkg-config $pc_version"
[ "$cmake_version" = "$pc_version" ] || fail "the CMake package says $cmake_version, pkg-config $pc_version"
echo "ok: version $pc_version everywhere"

# The C interface, from a C11 program built strictly against the installed
# header, with the shared library and with the static one, on a signature
# made by the signing tool.
c_flags=(-std=c11 -Wall -Wextra -Werror -pedantic -I"$prefix/include")
"$cc" "${c_flags[@]}" -o "$work/programs/c-shared" "$source_dir/tests/c/c_api_test.c" -L"$prefix/lib" -lupverify
# shellcheck disable=SC2046
"$cc" "${c_flags[@]}" -o "$work/programs/c-static" "$source_dir/tests/c/c_api_test.c" "$prefix/lib/libupverify.a" \
  $("$pkg_config" --static --libs libsodium) -lstdc++ -lm
for variant in shared static; do
  status=0
  "$source_dir/tests/c/run_c_api_test.sh" "$work/programs/c-$variant" "$work/programs/c-$variant-work" \
    LD_LIBRARY_PATH="$prefix/lib" || status=$?
  [ "$status" = 77 ] && { skip_part "the C interface ($variant) (minisign is not installed: apt-get install minisign)"; continue; }
  [ "$status" = 0 ] || fail "the C interface test fails with the $variant library"
  echo "ok: the C interface, $variant, on a signature made by minisign"
done

# The C and Python programs of docs/library.md, on the signature the signing tool made
# for the C interface's test above: each prints the signed trusted comment
# (Python twice, from the file and from the stream).
signed=$work/programs/c-shared-work
if [ -f "$signed/update.bin.sig" ]; then
  signed_args=("$(base64 -w0 "$signed/key.pub")" "$signed/update.bin" "$signed/update.bin.sig")
  comment=$(sed -n 's/^trusted comment: //p' "$signed/update.bin.minisig")
  library_doc=$source_dir/docs/library.md
  awk '/^```c$/ { keep = 1; next } /^```$/ { keep = 0 } keep' "$library_doc" >"$work/programs/check.c"
  # shellcheck disable=SC2046
  "$cc" -std=c11 -Wall -Wextra -Werror -pedantic -o "$work/programs/check" "$work/programs/check.c" \
    $("$pkg_config" --cflags --libs upverify)
  [ "$(LD_LIBRARY_PATH="$prefix/lib" "$work/programs/check" "${signed_args[@]}")" = "$comment" ] ||
    fail "docs/library.md's C program does not print the signed comment"
  echo "ok: docs/library.md's C program on a minisign signature"
  awk '/^```python$/ { keep = 1; next } /^```$/ { keep = 0 } keep' "$library_doc" >"$work/programs/check.py"
  if command -v python3 >/dev/null; then
    out=$(UPVERIFY_LIBRARY="$prefix/lib/libupverify.so.0" PYTHONPATH="$source_dir/python" PYTHONDONTWRITEBYTECODE=1 \
      python3 "$work/programs/check.py" "${signed_args[@]}")
    [ "$out" = "$comment"$'\n'"$comment" ] || fail "docs/library.md's Python program prints: $out"
    echo "ok: docs/library.md's Python program on a minisign signature"
    awk '/^```python$/ { keep = 1; next } /^```$/ { keep = 0 } keep' "$source_dir/README.md" >"$work/programs/readme.py"
    python3 -c 'import ast, sys; ast.parse(open(sys.argv[1]).read())' "$work/programs/readme.py" ||
      fail "the README's Python lines are not Python"
  else
    skip_part "docs/library.md's Python programs (python3 is not installed: apt-get install python3)"
  fi
  # docs/library.md's keyring programs, C++, C and Python: the old key and the
  # new one trusted, each of the two signatures under the key that made it.
  keyring_args=("$(base64 -w0 "$signed/other.pub")" "$(base64 -w0 "$signed/key.pub")" "$signed/update.bin")
  other_comment=$(sed -n 's/^trusted comment: //p' "$signed/update.bin.other.minisig")
  for language in cpp c python; do
    awk -v fence="\`\`\`$language keyring" '$0 == fence { keep = 1; next } /^```$/ { keep = 0 } keep' \
      "$library_doc" >"$work/programs/rotate.$language"
    [ -s "$work/programs/rotate.$language" ] || fail "docs/library.md has no $language keyring program"
  done
  # shellcheck disable=SC2046
  "$cxx" -std=c++23 -Wall -Wextra -Werror -o "$work/programs/rotate-cpp" -x c++ "$work/programs/rotate.cpp" \
    $("$pkg_config" --cflags --libs upverify)
  # shellcheck disable=SC2046
  "$cc" -std=c11 -Wall -Wextra -Werror -pedantic -o "$work/programs/rotate-c" -x c "$work/programs/rotate.c" \
    $("$pkg_config" --cflags --libs upverify)
  rotate_runs=("$work/programs/rotate-cpp" "$work/programs/rotate-c")
  command -v python3 >/dev/null && rotate_runs+=("python3 $work/programs/rotate.python")
  for run in "${rotate_runs[@]}"; do
    for sig in update.bin.sig:"$comment" update.bin.other.sig:"$other_comment"; do
      # shellcheck disable=SC2086
      out=$(UPVERIFY_LIBRARY="$prefix/lib/libupverify.so.0" LD_LIBRARY_PATH="$prefix/lib" \
        PYTHONPATH="$source_dir/python" PYTHONDONTWRITEBYTECODE=1 $run "${keyring_args[@]}" "$signed/${sig%%:*}")
      [ "$out" = "${sig#*:}" ] || fail "docs/library.md's keyring program $run on ${sig%%:*} prints: $out"
    done
  done
  echo "ok: docs/library.md's keyring programs on signatures by two minisign keys"
else
  skip_part "docs/library.md's C and Python programs (minisign is not installed: apt-get install minisign)"
fi

# The Python package installed as python/README.md says: its venv lines run
# one by one as they stand, from a copy of python/, each in a shell of a
# fresh Debian 12 (its PATH, a HOME of its own, nothing else but
# UPVERIFY_LIBRARY naming the installed library); the first installs the
# packages, which here need only be there. Then mypy --strict, on the venv's
# Python, checks an updater's use of the package against the annotations the
# package brings, and refuses a str given as data; and the updater runs.
mapfile -t venv_lines < <(awk '/^```sh venv$/ { keep = 1; next } /^```$/ { keep = 0 } keep' "$source_dir/python/README.md")
apt_line="apt-get install -y --no-install-recommends "
[ ${#venv_lines[@]} -ge 3 ] && [[ ${venv_lines[0]} == "$apt_line"* ]] ||
  fail "python/README.md has no venv block that starts by installing its packages"
missing=$(for package in ${venv_lines[0]#"$apt_line"}; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q ' installed$' || echo "$package"; done)
if [ -n "$missing" ]; then
  skip_part "python/README.md's venv lines (not installed: $missing)"
else
  home=$work/python-home
  rm -rf "$home" && mkdir -p "$home/source"
  cp -r "$source_dir/python" "$home/source/python"
  find "$home/source" -name __pycache__ -prune -exec rm -rf {} +
  for line in "${venv_lines[@]:1}"; do
    out=$(cd "$home/source" && env -i HOME="$home" PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      UPVERIFY_LIBRARY="$prefix/lib/libupverify.so.0" bash -c "$line" 2>&1) || fail "python/README.md's line $line: $out"
  done
  [ "$out" = "$pc_version $pc_version" ] || fail "python/README.md's last line prints: $out"
  echo "ok: python/README.md's venv lines install the package offline"
  venv=$(dirname "$(find "$home" -name pyvenv.cfg)")
  [ -x "$venv/bin/python" ] || fail "python/README.md's lines make no venv under HOME"
  if command -v mypy >/dev/null; then
    mypy_strict() { (cd "$work" && mypy --strict --python-executable "$venv/bin/python" --cache-dir "$work/mypy-cache" "$@"); }
    out=$(mypy_strict "$programs/typed.py" 2>&1) || fail "mypy --strict on an updater's use of the package: $out"
    if out=$(mypy_strict -c 'import upverify; upverify.verify_buffers("key", "data", "signature")' 2>&1); then
      fail "mypy takes a str as data"
    fi
    grep -q 'Argument 2 to "verify_buffers" has incompatible type "str"' <<<"$out" || fail "mypy on a str as data: $out"
    echo "ok: mypy --strict checks an updater's use of the installed package by its annotations"
  else
    skip_part "the Python package's annotations (mypy is not installed: apt-get install mypy)"
  fi
  out=$(UPVERIFY_LIBRARY="$prefix/lib/libupverify.so.0" "$venv/bin/python" "$programs/typed.py" \
    "$key" "$examples/update.bin" "$examples/update.bin.sig")
  expected=$(LD_LIBRARY_PATH="$prefix/lib" "$work/programs/verified" "$key" "$examples/update.bin" "$examples/update.bin.sig" |
    tr '\n' ' ')
  [ "$out" = "$expected$pc_version $pc_version" ] || fail "the installed Python package gives: $out"
  echo "ok: the installed Python package gives the trusted comment and the key id"
fi

# The static library is position-independent: it goes into a caller's shared
# object, which a program then loads.
# shellcheck disable=SC2046
"$cxx" -std=c++23 -fPIC -shared -o "$work/programs/libplugin.so" "$programs/plugin.cpp" -I"$prefix/include" \
  "$prefix/lib/libupverify.a" $("$pkg_config" --libs libsodium) -Wl,--no-undefined
"$cxx" -o "$work/programs/host" "$programs/host.cpp" -L"$work/programs" -lplugin
LD_LIBRARY_PATH="$work/programs" "$work/programs/host" "$key" "$examples/update.bin" "$examples/update.bin.sig" ||
  fail "the plugin does not verify the example"
status=0
LD_LIBRARY_PATH="$work/programs" "$work/programs/host" "$key" "$examples/update.bin.minisig" "$examples/update.bin.sig" ||
  status=$?
[ "$status" = 1 ] || fail "the plugin gives $status for the wrong data file"
echo "ok: libupverify.a inside a shared object"
finish_skips
