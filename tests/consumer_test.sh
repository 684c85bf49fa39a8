#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds a small program against
# the installed library twice, with find_package and with pkg-config; each
# must print what the program quessel prints for the same run.
# Usage: consumer_test.sh BUILD_DIR SOURCE_DIR [COMPILER_FLAGS [PREFIX]]
# (the flags of a sanitized build, which its consumers need as well; PREFIX,
# an installation of the build made before, else one of its own)
set -uo pipefail

build=${1:?usage: consumer_test.sh BUILD_DIR SOURCE_DIR}
src=${2:?usage: consumer_test.sh BUILD_DIR SOURCE_DIR}
flags=${3:-}
for tool in cmake pkg-config c++; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=${4:-}
if [ -z "$prefix" ]; then
  prefix=$tmp/prefix
  cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; echo "FAIL: cmake --install" >&2; exit 1; }
fi

for f in include/msw/trace.h lib/libmsw.a lib/cmake/msw/msw-config.cmake lib/pkgconfig/msw.pc; do
  [ -e "$prefix/$f" ] || { echo "FAIL: $f is not installed" >&2; exit 1; }
done

# The row the program prints for the same parameters.
want_row=$("$build/quessel" -a 0.01 -N 20 | sed -n 2p | cut -f1,2)

cmake -S "$src/tests/consumer" -B "$tmp/cm" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$flags" >"$tmp/cm.log" 2>&1 &&
  cmake --build "$tmp/cm" >>"$tmp/cm.log" 2>&1 || { cat "$tmp/cm.log"; echo "FAIL: find_package(msw) consumer" >&2; exit 1; }

PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH
# shellcheck disable=SC2046
c++ -std=c++20 $flags "$src/tests/consumer/consumer.cpp" -o "$tmp/pc" $(pkg-config --cflags --libs --static msw) 2>"$tmp/pc.log" ||
  { cat "$tmp/pc.log"; echo "FAIL: pkg-config consumer" >&2; exit 1; }

status=0
for c in "$tmp/cm/consumer" "$tmp/pc"; do
  out=$("$c") || { echo "FAIL: $c exited $?" >&2; status=1; continue; }
  row=$(printf '%s' "$out" | cut -d' ' -f4- )
  band=$(printf '%s' "$out" | cut -d' ' -f1-3)
  [ "$row" = "$want_row" ] || { echo "FAIL: $c printed row '$row', quessel '$want_row'" >&2; status=1; }
  [ "$band" = "0.559017 0.750000 0" ] || { echo "FAIL: $c printed band '$band'" >&2; status=1; }
done
[ $status -eq 0 ] && echo "consumer test passed"
exit $status
