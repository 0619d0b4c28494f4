#!/usr/bin/env bash
# Builds the program twice, from two copies of the source tree in folders of
# different names and depths, and expects the same bytes: no folder name and
# no build time reaches the exe. Both take the native tools (the catalogue
# builder) and the prebuilt libraries from the tree's own build.
#   same_bytes.sh SOURCE NATIVE_TREE DEPS win32|win64 WORK_FOLDER
set -euo pipefail
source=$1 native=$2 deps=$3 tree=$4 work=$5
rm -rf "$work"
trap 'rm -rf "$work"' EXIT

built=()
for place in one/morvane second/deeper/morvane-copy; do
  src=$work/$place
  mkdir -p "$src/build"
  tar -C "$source" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -xf - -C "$src"
  ln -s "$native" "$src/build/native"
  ln -s "$deps" "$src/build/deps"
  echo "building the program in $src"
  MORVANE_BUILD=$src/build MORVANE_TARGET=morvane MORVANE_JOBS=${MORVANE_JOBS:-3} \
    bash "$src/scripts/build.sh" "$tree"
  built+=("$src/build/$tree/app/morvane.exe")
done

if cmp -s "${built[0]}" "${built[1]}"; then
  echo "PASS: both builds gave the same $(stat -c %s "${built[0]}") bytes"
  exit 0
fi
echo "FAIL: the two builds differ"
cmp -l "${built[0]}" "${built[1]}" | head -20 || true
exit 1
