#!/usr/bin/env bash
# Configures and builds every tree: native (tools, benchmarks), native with
# sanitizers and fuzzers (tests), and the Windows program for i686 and x86_64.
# Usage: build.sh [native|san|win32|win64]...   (default: all)
# MORVANE_TARGET=name builds only that target of each tree (e.g. morvane).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$here/build}
jobs=${MORVANE_JOBS:-$(nproc)}
only=(${MORVANE_TARGET:+--target "$MORVANE_TARGET"})
trees=("$@")
[ ${#trees[@]} -gt 0 ] || trees=(native san win32 win64)
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)

# Every build configures its tree again with this script's options (about a
# second a tree), so that an option changed here, or a tree moved, reaches a
# tree configured before; options set by hand in a tree's cache stay.
configure() { # dir args...
  local dir=$1; shift
  local generator=()
  [ -f "$dir/CMakeCache.txt" ] || generator=("${gen[@]}")
  cmake -S "$here" -B "$dir" "${generator[@]}" -DMORVANE_WERROR=ON "$@" >/dev/null
}

for t in "${trees[@]}"; do
  case $t in
    native)
      configure "$build/native" -DCMAKE_BUILD_TYPE=Release -DMORVANE_NODE_MODULES="$build/node/node_modules" ;;
    san)
      configure "$build/san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_NODE_MODULES="$build/node/node_modules" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMORVANE_SANITIZE=ON -DMORVANE_FUZZ=ON ;;
    win32|win64)
      [ -f "$build/native/CMakeCache.txt" ] || "$0" native
      # A Windows tree runs the native tree's catalogue builder, and its
      # catalogue is remade when the builder's file changes: the builder is
      # brought up to date first, so that a change to jet/writer/ or tools/
      # reaches the catalogue the program embeds.
      cmake --build "$build/native" -j"$jobs" --target make_catalogue
      if [ "$t" = win32 ]; then triple=i686-w64-mingw32; else triple=x86_64-w64-mingw32; fi
      configure "$build/$t" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-$triple.cmake" \
        -DMORVANE_HOST_BIN_DIR="$build/native/tools" \
        -DMORVANE_JPEG_ROOT="$build/deps/$triple" \
        -DMORVANE_WINEPREFIX="$build/wineprefix" -DMORVANE_NODE_MODULES="$build/node/node_modules" ;;
    *) echo "build.sh: unknown tree $t" >&2; exit 2 ;;
  esac
  echo "build: $t"
  cmake --build "$build/$t" -j"$jobs" "${only[@]}"
done
