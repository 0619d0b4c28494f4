#!/usr/bin/env bash
# How trees are configured: a Windows tree refuses, at configure time and
# naming the setting, to be made without the native tools or libjpeg; and
# scripts/build.sh gives a tree configured before the options it passes now.
#   check_configure.sh <source tree> <work folder>
set -euo pipefail
source=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A configure that must fail: <name> <expected text> cmake-args...
refused() {
  local name=$1 expected=$2 out
  shift 2
  if out=$(cmake -S "$source" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release \
             -DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchain-i686-w64-mingw32.cmake" "$@" 2>&1); then
    fail "$name: the configure succeeded"
  elif ! tr -s ' \n' '  ' <<<"$out" | grep -qF -- "$expected"; then  # CMake wraps its messages
    fail "$name: the configure failed without saying '$expected':"
    tail -n 20 <<<"$out"
  else
    echo "ok: $name refused, naming $expected"
  fi
}
mkdir -p "$work/tools" "$work/jpeg/include" "$work/jpeg/lib"
refused no-tools 'MORVANE_HOST_BIN_DIR is ""'
refused tools-not-a-folder 'MORVANE_HOST_BIN_DIR is "/no/such/folder"' -DMORVANE_HOST_BIN_DIR=/no/such/folder
refused no-jpeg 'MORVANE_JPEG_ROOT is ""' -DMORVANE_HOST_BIN_DIR="$work/tools"
refused jpeg-without-library "MORVANE_JPEG_ROOT is \"$work/jpeg\"" -DMORVANE_HOST_BIN_DIR="$work/tools" \
  -DMORVANE_JPEG_ROOT="$work/jpeg"

# A native tree configured by build.sh, then given another value of an
# option that build.sh passes: the next build.sh puts its own back.
build=$work/build
option() { sed -n "s/^MORVANE_NODE_MODULES:PATH=//p" "$build/native/CMakeCache.txt"; }
MORVANE_BUILD=$build MORVANE_TARGET=help bash "$source/scripts/build.sh" native >/dev/null
wanted=$(option)
[ "$wanted" = "$build/node/node_modules" ] || fail "build.sh configured MORVANE_NODE_MODULES as '$wanted'"
cmake -S "$source" -B "$build/native" -DMORVANE_NODE_MODULES=/stale/node_modules >/dev/null
[ "$(option)" = /stale/node_modules ] || fail "the stale value did not reach the cache"
MORVANE_BUILD=$build MORVANE_TARGET=help bash "$source/scripts/build.sh" native >/dev/null
if [ "$(option)" = "$wanted" ]; then
  echo "ok: build.sh configured the tree again with its own options"
else
  fail "after build.sh the tree keeps MORVANE_NODE_MODULES=$(option)"
fi
exit $failed
