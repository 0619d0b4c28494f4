#!/usr/bin/env bash
# Makes the release zip as scripts/release.sh makes it, and reads it back.
#   zip_test.sh SOURCE VERSION EXE_32 EXE_64 ZIP
set -euo pipefail
source=$1 version=$2 exe_32=$3 exe_64=$4 zip=$5
[ -f "$exe_64" ] || { echo "FAIL: no 64-bit exe at $exe_64: build the win64 tree (scripts/build.sh win64)"; exit 1; }
python3 "$source/scripts/make_release.py" "$source" "$version" "$exe_32" "$exe_64" "$zip"
python3 "$(dirname "$0")/check_zip.py" "$zip" "$version" "$exe_32" "$exe_64"
