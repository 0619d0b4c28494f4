#!/usr/bin/env bash
# Builds the exes a user downloads and writes dist/, once both have passed
# every release test: morvane-VERSION.zip (morvane.exe, 32-bit, for Windows
# XP SP3 and later; morvane-x64.exe, 64-bit; a readme in Chinese; the
# licence; the build record; SHA256SUMS over them), BUILD.txt (the commit and
# the toolchain) and SHA256SUMS over those two. A failed or missing test, or
# a zip that does not read back as it should, leaves dist/ as it was.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${MORVANE_BUILD:-$here/build}
dist=$here/dist
"$here/scripts/setup.sh"
"$here/scripts/build.sh" native
MORVANE_TARGET=morvane "$here/scripts/build.sh" win32 win64

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/win32/CMakeCache.txt")
[ -n "$version" ] || { echo "release.sh: no project version in $build/win32/CMakeCache.txt" >&2; exit 1; }
# The release tests of each tree: stripped, no build time, the manifest and
# version resource, the imports and the unwind tables (32-bit), two more
# builds giving the same bytes, and the zip read back. CTest fails when it
# finds none.
for tree in win32 win64; do
  log=$build/$tree/release-tests.log
  if ! ctest --test-dir "$build/$tree" -L release --no-tests=error --output-on-failure >"$log" 2>&1 ||
     ! grep -q '^100% tests passed' "$log"; then
    cat "$log" >&2
    echo "release.sh: the $tree exe failed its release tests, or none ran; nothing written" >&2
    exit 1
  fi
  echo "release.sh: $tree: $(grep '^100% tests passed' "$log")"
done

# Everything is made beside dist/ first and takes its place only when whole.
stage=$(mktemp -d "$build/dist-XXXXXX")
trap 'rm -rf "$stage"' EXIT
zip=morvane-$version.zip
python3 "$here/scripts/make_release.py" "$here" "$version" "$build/win32/app/morvane.exe" \
  "$build/win64/app/morvane.exe" "$stage/$zip" >/dev/null
python3 "$here/tests/release/check_zip.py" "$stage/$zip" "$version" "$build/win32/app/morvane.exe" \
  "$build/win64/app/morvane.exe" >&2 || { echo "release.sh: the zip does not read back; nothing written" >&2; exit 1; }
python3 - "$stage/$zip" "morvane-$version/BUILD.txt" >"$stage/BUILD.txt" <<'PY'
import sys, zipfile
sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode("utf-8-sig").replace("\r\n", "\n"))
PY
(cd "$stage" && sha256sum "$zip" BUILD.txt >SHA256SUMS)
rm -rf "$dist"
mv "$stage" "$dist"
chmod 755 "$dist"
trap - EXIT
echo "Morvane $version written to $dist:"
(cd "$dist" && cat SHA256SUMS)
