#!/usr/bin/env bash
# Builds the exe a user downloads and writes dist/: morvane.exe (32-bit, for
# Windows XP SP3 and later), morvane-x64.exe (64-bit) and SHA256SUMS, once
# both exes have passed their release tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$here/build}
dist=$here/dist
"$here/scripts/setup.sh"
"$here/scripts/build.sh" native
MORVANE_TARGET=morvane "$here/scripts/build.sh" win32 win64

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/win32/CMakeCache.txt")
# The release tests of each tree: stripped, no build time, the manifest and
# version resource, the imports (32-bit), and two more builds giving the
# same bytes.
for tree in win32 win64; do
  ctest --test-dir "$build/$tree" -L release --no-tests=error --output-on-failure >"$build/$tree/release-tests.log" 2>&1 || {
    cat "$build/$tree/release-tests.log" >&2
    echo "release.sh: the $tree exe failed its checks; nothing written" >&2
    exit 1
  }
done

rm -rf "$dist"
mkdir -p "$dist"
cp "$build/win32/app/morvane.exe" "$dist/morvane.exe"
cp "$build/win64/app/morvane.exe" "$dist/morvane-x64.exe"
(cd "$dist" && sha256sum morvane.exe morvane-x64.exe > SHA256SUMS)
echo "Morvane $version written to $dist:"
(cd "$dist" && cat SHA256SUMS)
